#pragma once
// Statements on the embedded SQLite engine without per-statement overhead. Each of the plant's statements
// comes from the catalogue as its fixed text and its values: the text, with stand-ins where the values go, is
// translated by the dialect adapter and prepared once under the statement's name, and each run binds the
// values to that prepared statement and reads its rows straight from the engine. No value is ever taken out
// of a statement's text again. A statement the adapter cannot carry its values through (a procedure call
// instantiated from its routine's template) is translated and run with its values written in.
//
// Any other text (set-up statements, tests) is translated and prepared as it stands, and kept by its whole
// text, so that only the very same text can meet the same preparation.

#include "frame/result_rows.h"
#include "frame/statement_value.h"
#include "frame/tsql_dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rollterm {

class StatementCache {
  public:
    // db must be an open embedded SQLite connection; it must outlive the cache.
    StatementCache(const QSqlDatabase& db, ServerClock serverClock);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The engine's handle of an embedded SQLite connection, nullptr for any other connection.
    static sqlite3* handleOf(const QSqlDatabase& db);

    // Runs one of the plant's statements with its values bound. rows (when given) receives the result rows as
    // texts: NULL as a null text, numbers as the Qt SQLite driver gives them as text. False with the engine's
    // or the adapter's message in error. The values must have been checked (StatementValue::fault()).
    bool run(const BoundStatement& statement, ResultRows* rows, int* columns, int* rowsAffected,
             QString& error);
    // Runs a statement text as it stands (translated by the adapter).
    bool run(const QString& statement, ResultRows* rows, int* columns, int* rowsAffected,
             QString& error);

    // The translated text the engine keeps prepared for a statement of the catalogue, values as "?" (for
    // tests): empty when the statement is run with its values written in.
    QString preparedText(const BoundStatement& statement);
    // Number of statements kept prepared.
    int preparedCount() const;

    struct Prepared;

  private:
    bool connectionStillOurs();
    Prepared* preparedFor(const BoundStatement& statement);
    Prepared* preparedFor(const QString& text, QString& error);
    bool execute(sqlite3_stmt* stmt, ResultRows* rows, int* columns, int* rowsAffected,
                 QString& error);
    void bindTime(const Prepared& p, QString& time);

    QSqlDatabase connection_;
    sqlite3* db_;
    ServerClock clock_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rollterm
