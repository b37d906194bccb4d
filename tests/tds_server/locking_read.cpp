/*
 * Checks whether reads carrying the READCOMMITTEDLOCK hint would meet rows other sessions hold.
 * lockingReadOf builds a probe statement that reads the probe table under the hinted table's
 * alias. heldRowsOf snapshots, on the writer's connection, the rows its write changed. readTouches
 * fills a temporary probe table with those rows on the reader's connection and runs the probe
 * there, creating and dropping the table on each call.
 */
#include "locking_read.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace rollterm::tdstest {
namespace {

const QRegularExpression& hintPattern() {
    // Captures the table name, without an optional dbo. prefix, and an optional alias; the
    // lookahead keeps WITH from being read as the alias in "FROM T WITH (...)".
    static const QRegularExpression p(
        QStringLiteral("\\bFROM\\s+(?:dbo\\.)?(?<table>\\w+)(?:\\s+(?:AS\\s+)?(?!WITH\\b)(?<alias>\\w+))?"
                       "\\s+WITH\\s*\\(\\s*READCOMMITTEDLOCK\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    return p;
}

// Removes every hint occurrence together with its leading whitespace, not only the one on the
// captured table.
const QRegularExpression& hintOnly() {
    static const QRegularExpression p(QStringLiteral("\\s+WITH\\s*\\(\\s*READCOMMITTEDLOCK\\s*\\)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return p;
}

// Double quotes inside the name are doubled: a"b becomes "a""b".
QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void bindCell(sqlite3_stmt* s, int at, const Cell& c) {
    switch (c.kind) {
    case Cell::Integer:
        sqlite3_bind_int64(s, at, c.integer);
        break;
    case Cell::Real:
        sqlite3_bind_double(s, at, c.real);
        break;
    case Cell::Text: {
        const QByteArray u = c.text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `u` is destroyed
        // at the end of this case.
        sqlite3_bind_text(s, at, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case Cell::Null:
        sqlite3_bind_null(s, at);
    }
}

Cell cellOf(sqlite3_stmt* s, int c) {
    Cell cell;
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        cell.kind = Cell::Integer;
        cell.integer = sqlite3_column_int64(s, c);
        break;
    case SQLITE_FLOAT:
        cell.kind = Cell::Real;
        cell.real = sqlite3_column_double(s, c);
        break;
    case SQLITE_NULL:
        break;
    default:
        cell.kind = Cell::Text;
        cell.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    }
    return cell;
}

bool run(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

LockingRead lockingReadOf(const QString& statement) {
    LockingRead r;
    const QRegularExpressionMatch m = hintPattern().match(statement);
    if (!m.hasMatch()) return r;
    r.hinted = true;
    r.table = m.captured(u"table");
    // Without an alias the table's own name becomes the alias, so references such as
    // MK_MACHINE.CODE in the rest of the statement still resolve against the probe table.
    const QString alias = m.hasCaptured(u"alias") ? m.captured(u"alias") : r.table;
    r.statement = withoutLockHint(statement);
    // "SELECT * FROM dbo.T t WITH (READCOMMITTEDLOCK) WHERE t.A = 1" gives the probe "SELECT *
    // FROM rollterm_lock_probe AS t WHERE t.A = 1", which is still T-SQL and must be translated.
    r.probe = statement.left(m.capturedStart()) + QStringLiteral("FROM ") + QLatin1String(kLockProbeTable) +
              QStringLiteral(" AS ") + alias + statement.mid(m.capturedEnd());
    return r;
}

QString withoutLockHint(const QString& statement) {
    QString s = statement;
    return s.remove(hintOnly());
}

// Each written row gives one entry, duplicates included. A row that no longer exists, or a failed
// prepare, leaves columns and values empty, and readTouches then inserts no written version for
// it.
std::vector<HeldRow> heldRowsOf(sqlite3* db, const std::vector<WrittenRow>& written) {
    std::vector<HeldRow> rows;
    for (const WrittenRow& w : written) {
        HeldRow h;
        h.table = w.table;
        h.rowid = w.rowid;
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = (u"SELECT * FROM main." + quoted(w.table) + u" WHERE rowid = ?").toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(s, 1, w.rowid);
            if (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    h.columns.push_back(QString::fromUtf8(sqlite3_column_name(s, c)));
                    h.values.push_back(cellOf(s, c));
                }
        }
        sqlite3_finalize(s);
        rows.push_back(std::move(h));
    }
    return rows;
}

bool readTouches(sqlite3* db, const QString& table, const QString& probeSql,
                 const std::vector<HeldRow>& held) {
    // The probe is a temp table on the reader's own connection, so the session's update hook,
    // which records main tables only, never takes these inserts for writes. The function returns
    // false when the table's columns cannot be read or the probe table cannot be made.
    const QString probe = QLatin1String(kLockProbeTable);
    // The probe table has the table's columns; its text columns compare as the schema's do (RTRIM, which the
    // server's connections redefine to ignore case).
    QStringList columns;
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = (u"PRAGMA main.table_info(" + quoted(table) + u")").toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return false;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            const QString type =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))).toUpper();
            // A column with no declared type is treated as text, like CHAR and TEXT columns; other
            // columns keep their declared type.
            const bool text = type.contains(u"CHAR") || type.contains(u"TEXT") || type.isEmpty();
            columns << quoted(name) + u' ' + (text ? QStringLiteral("TEXT COLLATE RTRIM") : type);
        }
        sqlite3_finalize(s);
    }
    if (columns.isEmpty()) return false;
    run(db, u"DROP TABLE IF EXISTS temp." + probe);
    if (!run(db, u"CREATE TEMP TABLE " + probe + u" (" + columns.join(u", ") + u')')) return false;
    bool touches = false;
    for (const HeldRow& h : held) {
        // The row as its session wrote it ...
        if (!h.values.empty()) {
            QStringList names, marks;
            for (const QString& c : h.columns) {
                names << quoted(c);
                marks << QStringLiteral("?");
            }
            sqlite3_stmt* s = nullptr;
            const QByteArray sql = (u"INSERT INTO temp." + probe + u" (" + names.join(u", ") + u") VALUES (" +
                                    marks.join(u", ") + u')')
                                       .toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
                for (size_t i = 0; i < h.values.size(); ++i)
                    bindCell(s, int(i) + 1, h.values[i]);
                // A failing insert is ignored; that row is then simply absent from the probe.
                sqlite3_step(s);
            }
            sqlite3_finalize(s);
        }
        // ... and as the reader's snapshot still holds it (an updated or deleted row).
        run(db, u"INSERT INTO temp." + probe + u" SELECT * FROM main." + quoted(table) + u" WHERE rowid = " +
                    QString::number(h.rowid));
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = probeSql.toUtf8();
    // One row is enough: the read touches a held row when the probe's first step yields any row.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) == SQLITE_OK)
        touches = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    run(db, u"DROP TABLE temp." + probe);
    return touches;
}

} // namespace rollterm::tdstest
