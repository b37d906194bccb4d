/*
 * Turns the compiled-in SQLite schema script into single statements by cutting each line at its
 * first "--" and splitting what is left at ';'. It then either runs them in order on a connection
 * or reads the table names from them, re-splitting the script on each call.
 */
#include "frame/db_tables.h"

#include "plant_sql_text.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace rollterm {

QString plantSchemaSql() {
    return QString::fromUtf8(kPlantSchemaSql);
}

QStringList plantSchemaStatements() {
    QString text;
    for (const QString& line : plantSchemaSql().split(u'\n')) {
        // Only whole-line comments and comments after the code of a line; no text literal holds "--".
        const int comment = line.indexOf(QStringLiteral("--"));
        // The newline is kept so that words of a statement spread over several lines stay apart
        // once a comment is cut off.
        text += (comment >= 0 ? line.left(comment) : line) + u'\n';
    }
    QStringList statements;
    for (const QString& s : text.split(u';'))
        if (!s.trimmed().isEmpty()) statements << s.trimmed();
    return statements;
}

bool createPlantTables(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    for (const QString& statement : plantSchemaStatements()) {
        if (!q.exec(statement)) {
            // The statements before the failed one stay run. The first 80 characters show in the
            // message which one the engine refused.
            if (error) *error = q.lastError().text() + u" [" + statement.left(80) + u']';
            return false;
        }
    }
    return true;
}

QStringList plantTableNames() {
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\w+)"));
    QStringList names;
    for (const QString& s : plantSchemaStatements())
        if (const auto m = table.match(s); m.hasMatch()) names << m.captured(1).toUpper();
    return names;
}

} // namespace rollterm
