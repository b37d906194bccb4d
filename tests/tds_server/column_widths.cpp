/*
 * Makes a SQLite database refuse text wider than a column's declared CHAR, VARCHAR, NCHAR or
 * NVARCHAR width. enforceColumnWidths registers rollterm_fits with the database name as its user
 * data. It then reads each user table's column types, builds one fits call per sized text column,
 * and installs temporary BEFORE INSERT and BEFORE UPDATE triggers that select those calls. A value
 * that does not fit raises the truncation error and aborts the statement. The error's wording
 * follows truncationErrorNumber for kServerMajorVersion. Because the triggers are TEMP, they last
 * only for this connection.
 */
#include "column_widths.h"

#include "login_handler.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

#include <sqlite3.h>

namespace rollterm::tdstest {
namespace {

// The prefix shared by both forms of the message; isTruncationMessage matches on it alone.
constexpr char kTruncated[] = "String or binary data would be truncated";

// The width a text takes in a column: bytes of the Korean code page, or UTF-16 units.
int widthOf(const QString& text, bool unicode) {
    // Unicode width counts UTF-16 units, so a character outside the BMP counts 2. Otherwise ASCII
    // counts 1 byte and anything else counts 2: "가a" is 3.
    if (unicode) return int(text.size());
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

// The longest start of `text` within `width`.
QString cutTo(const QString& text, int width, bool unicode) {
    QString out;
    for (const QChar c : text) {
        // The whole candidate is measured again at each step: "가가a" at width 3, non-Unicode, gives
        // "가".
        if (widthOf(out + c, unicode) > width) break;
        out += c;
    }
    return out;
}

// rollterm_fits(table, column, value, width, unicode): NULL when the value fits, the server's error when not.
void fits(sqlite3_context* context, int, sqlite3_value** argv) {
    // NULL, numeric and blob values are never checked.
    if (sqlite3_value_type(argv[2]) != SQLITE_TEXT) {
        sqlite3_result_null(context);
        return;
    }
    const auto textOf = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    const QString value = textOf(argv[2]);
    const int width = sqlite3_value_int(argv[3]);
    const bool unicode = sqlite3_value_int(argv[4]) != 0;
    QString kept = value;
    // Trailing blanks do not count: 'ab  ' fits width 2. The error message still cuts the
    // untrimmed value.
    while (kept.endsWith(u' '))
        kept.chop(1);
    if (widthOf(kept, unicode) <= width) {
        sqlite3_result_null(context);
        return;
    }
    // The name copy allocated in enforceColumnWidths; SQLite owns it and deletes it through the
    // destructor given there.
    const auto* database = static_cast<const QString*>(sqlite3_user_data(context));
    // With 2628, table D, table T, column C, width 3 and value "abcdef", the message reads "... in
    // table 'D.dbo.T', column 'C'. Truncated value: 'abc'." With 8152, only the bare sentence is
    // given.
    const QString message =
        truncationErrorNumber(kServerMajorVersion) == 2628
            ? QStringLiteral("%1 in table '%2.dbo.%3', column '%4'. Truncated value: '%5'.")
                  .arg(QString::fromLatin1(kTruncated), *database, textOf(argv[0]), textOf(argv[1]),
                       cutTo(value, width, unicode))
            : QString::fromLatin1(kTruncated) + u'.';
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

QStringList names(sqlite3* db, const char* sql) {
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    // A query that cannot be prepared yields an empty list, so no triggers are made.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
}

} // namespace

std::optional<TextWidth> declaredTextWidth(const QString& declaredType) {
    // "nvarchar(20)" gives {20, unicode}. "CHAR(10) NOT NULL" matches on its start. "VARCHAR(MAX)"
    // and "TEXT" give nullopt.
    static const QRegularExpression sized(QStringLiteral("^(N?)(?:VAR)?CHAR\\s*\\(\\s*([0-9]+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = sized.match(declaredType.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return TextWidth{m.captured(2).toInt(), !m.captured(1).isEmpty()};
}

int truncationErrorNumber(int majorVersion) {
    // Major version 15 and later uses 2628; earlier versions use 8152.
    return majorVersion >= 15 ? 2628 : 8152;
}

bool isTruncationMessage(const QString& message) {
    return message.startsWith(QLatin1StringView(kTruncated));
}

void enforceColumnWidths(sqlite3* db, const QString& database) {
    // Five UTF-8 arguments, matching the calls the triggers build.
    sqlite3_create_function_v2(db, "rollterm_fits", 5, SQLITE_UTF8, new QString(database), &fits, nullptr,
                               nullptr, [](void* p) { delete static_cast<QString*>(p); });
    for (const QString& table :
         names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
        QStringList checks, changed;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray info = "SELECT name, type FROM pragma_table_info('" + table.toUtf8() + "')";
        // A table whose column list cannot be read gets no triggers.
        if (sqlite3_prepare_v2(db, info.constData(), -1, &stmt, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString column =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            const std::optional<TextWidth> width = declaredTextWidth(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
            if (!width) continue;
            // For example: rollterm_fits('T', 'C', NEW."C", 20, 1).
            checks << QStringLiteral("rollterm_fits('%1', '%2', NEW.\"%2\", %3, %4)")
                          .arg(table, column, QString::number(width->characters),
                               width->unicode ? u"1" : u"0");
            // An UPDATE is checked only for the columns it changes.
            changed << QStringLiteral("CASE WHEN NEW.\"%1\" IS NOT OLD.\"%1\" THEN %2 END")
                           .arg(column, checks.last());
        }
        sqlite3_finalize(stmt);
        // Tables without sized text columns get no triggers.
        if (checks.isEmpty()) continue;
        const std::pair<const char*, const QStringList*> events[] = {{"INSERT", &checks},
                                                                     {"UPDATE", &changed}};
        for (const auto& [event, each] : events) {
            // One trigger per table and event. All the checks share one SELECT, so the first
            // failing call aborts the whole write.
            const QString trigger =
                QStringLiteral("CREATE TEMP TRIGGER \"rollterm_width_%1_%2\" BEFORE %2 ON "
                               "\"%1\" BEGIN SELECT %3; END")
                    .arg(table, QString::fromLatin1(event), each->join(u", "));
            // A trigger already present under the same name makes this CREATE fail, and the
            // existing trigger stays.
            sqlite3_exec(db, trigger.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
}

} // namespace rollterm::tdstest
