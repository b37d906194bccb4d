#pragma once
// Statements on the embedded SQLite engine without per-statement overhead. The terminal builds its statements
// as text with the values written in as literals, so most taps send a statement the engine has seen before
// with other values. Here the literals are lifted out of the text; what remains (the statement's shape) is
// translated by the dialect adapter and prepared once, and each run binds the literals' values to that
// prepared statement and reads its rows straight from the engine.
//
// A shape is only reused where that cannot change the meaning: each literal is bound with the type it has as
// written (a text literal as text, a number as an integer or a real, as the engine reads it), numbers that
// shape the statement (column positions after ORDER BY and GROUP BY, type lengths, CONVERT styles) stay in
// the text, and a shape whose translation does not carry every lifted literal through exactly once is not
// kept. Such statements, and procedure calls, are translated and run one by one.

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

    // Runs one statement of the terminal. rows (when given) receives the result rows as texts: NULL as a null
    // text, numbers as the Qt SQLite driver gives them as text. False with the engine's or the adapter's
    // message in error.
    bool run(const QString& statement, std::vector<QStringList>* rows, int* columns, int* rowsAffected,
             QString& error);

    // The translated text the engine runs for a statement's shape, literals as "?" (for tests): empty when
    // the statement is not kept as a shape.
    QString shapeText(const QString& statement);
    // Number of shapes kept.
    int shapeCount() const;

    struct Shape;

  private:
    bool connectionStillOurs();
    Shape* shapeOf(const QString& statement, std::vector<QString>& literals, QString& error);
    bool execute(sqlite3_stmt* stmt, std::vector<QStringList>* rows, int* columns, int* rowsAffected,
                 QString& error);

    QSqlDatabase connection_;
    sqlite3* db_;
    ServerClock clock_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rollterm
