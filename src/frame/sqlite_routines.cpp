/*
 * Builds a table of SQLite routine templates, once, from the compiled-in SQL text, and fills in a
 * template's parameters when it is called. Each "-- @routine " line starts a routine: its header
 * gives the name and parameters, and the lines up to the next marker give its template.
 * parseRoutine joins the template into one body and splits it at each @NAME into texts and
 * paramAt. instantiate interleaves those texts with the caller's arguments. findSqliteRoutine
 * looks a routine up by its upper-case name.
 */
#include "frame/sqlite_routines.h"

#include "plant_sql_text.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <map>

namespace rollterm {
namespace {

// Parses "NAME(P1 text, P2 number, ...)" and the template lines that follow it.
SqliteRoutine parseRoutine(const QString& header, const QStringList& lines) {
    SqliteRoutine r;
    const int open = header.indexOf(u'(');
    const int close = header.lastIndexOf(u')');
    r.name = header.left(open).trimmed().toUpper();
    // Takes what lies between the first '(' and the last ')', so "MAKE_JAN(A text, B number)"
    // gives "A text" and " B number".
    const QStringList params = header.mid(open + 1, close - open - 1).split(u',', Qt::SkipEmptyParts);
    for (const QString& p : params) {
        const QStringList parts = p.simplified().split(u' ');
        // A type counts as number only when it is spelled exactly "number" in lower case; any
        // other type word, or none, makes a text parameter.
        r.params.push_back({parts.value(0).toUpper(), parts.value(1) == u"number"});
    }
    QString body;
    for (const QString& line : lines)
        if (!line.trimmed().startsWith(u"--") && !line.trimmed().isEmpty()) body += line.trimmed() + u' ';
    body = body.trimmed();

    static const QRegularExpression param(QStringLiteral("@([A-Za-z_][A-Za-z0-9_]*)"));
    int last = 0;
    for (auto it = param.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1).toUpper();
        int index = -1;
        // If a parameter name is declared twice, the last declaration wins.
        for (int i = 0; i < static_cast<int>(r.params.size()); ++i)
            if (r.params[i].name == name) index = i;
        Q_ASSERT_X(index >= 0, "plant_routines.sql", "a template names an undeclared parameter");
        // For the body "SELECT @A, @B" this gives texts "SELECT ", ", " and "", with paramAt 0 and
        // 1.
        r.texts.push_back(body.mid(last, m.capturedStart() - last));
        r.paramAt.push_back(index);
        last = m.capturedEnd();
    }
    r.texts.push_back(body.mid(last));
    return r;
}

const std::map<QString, SqliteRoutine>& routines() {
    static const std::map<QString, SqliteRoutine> all = [] {
        std::map<QString, SqliteRoutine> m;
        const QString marker = QStringLiteral("-- @routine ");
        QString header;
        QStringList lines;
        auto flush = [&] {
            if (header.isEmpty()) return;
            SqliteRoutine r = parseRoutine(header, lines);
            // emplace keeps an existing entry, so with a duplicate routine name the first
            // definition stays.
            m.emplace(r.name, std::move(r));
        };
        for (const QString& line : QString::fromUtf8(kPlantRoutinesSql).split(u'\n')) {
            if (line.startsWith(marker)) {
                // Lines before the first marker are collected but dropped: flush ignores an empty
                // header, and lines.clear() then discards them.
                flush();
                header = line.mid(marker.size()).trimmed();
                lines.clear();
            } else {
                lines << line;
            }
        }
        flush();
        return m;
    }();
    return all;
}

} // namespace

QString SqliteRoutine::instantiate(const std::vector<QString>& args) const {
    QString out = texts[0];
    for (size_t i = 0; i < paramAt.size(); ++i)
        out += args[paramAt[i]] + texts[i + 1];
    return out;
}

const SqliteRoutine* findSqliteRoutine(const QString& name) {
    QString key = name.toUpper();
    // "dbo.make_jan" becomes "MAKE_JAN".
    if (key.startsWith(u"DBO.")) key = key.mid(4);
    const auto& all = routines();
    auto it = all.find(key);
    return it == all.end() ? nullptr : &it->second;
}

void prepareSqliteConnection(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

} // namespace rollterm
