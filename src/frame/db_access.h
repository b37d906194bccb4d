#pragma once
// The database access component: a connection provider, one per program, and DbAccess, a query object holding
// one open result set at a time. Result sets are read completely when opened. Success is reported by flags;
// misuse (no connection, no current row) raises AppError for the caller's error trap.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace rollterm {

// Turns the terminal's statement text into the text the engine runs; throws AppError for a construct the
// engine cannot run with the same meaning.
class StatementTranslator {
  public:
    virtual ~StatementTranslator() = default;
    virtual QString translate(const QString& statement) const = 0;
};

struct DatabaseOptions {
    QString driver = QStringLiteral("sqlite"); // sqlite (embedded file) or odbc
    QString file;                              // sqlite: the database file
    QString odbcDriver = QStringLiteral("FreeTDS");
    QString odbcDialect = QStringLiteral("tsql"); // tsql: statements go as written; sqlite: translated
    QString dataSource; // odbc: connect through this data source (server, port, version, database, charset)
    int port = 1433;    // odbc without a data source: the server's TCP port
    QString tdsVersion = QStringLiteral("7.0"); // odbc without a data source: the protocol version
    QString connectOptions;                     // extra ODBC connection string pieces
};

class ConnectionProvider {
  public:
    explicit ConnectionProvider(DatabaseOptions options);
    ~ConnectionProvider();
    ConnectionProvider(const ConnectionProvider&) = delete;
    ConnectionProvider& operator=(const ConnectionProvider&) = delete;

    QString Server, UserId, Password, Database;

    // Opens the connection; returns false when the engine refuses it. Throws AppError when the driver is
    // unknown or missing.
    bool Open();
    QSqlDatabase Connection() const;
    bool isOpen() const;
    QString lastError() const { return lastError_; }
    const StatementTranslator* translator() const { return translator_.get(); }
    const DatabaseOptions& options() const { return options_; }
    // The ODBC connection string without the password, for messages.
    QString describeConnection() const;

    // On the SQLite engines (embedded or through the SQLite ODBC driver) the "server clock" that GETDATE()
    // reads; without one, the engine's own local time. Tests set it to make the server's time part of the
    // fixture.
    void setServerClock(std::function<QDateTime()> clock) { serverClock_ = std::move(clock); }

  private:
    QString odbcConnectionString(bool withPassword) const;

    DatabaseOptions options_;
    QString connectionName_;
    QString lastError_;
    std::unique_ptr<StatementTranslator> translator_;
    std::function<QDateTime()> serverClock_;
};

class DbAccess {
  public:
    DbAccess() = default;

    void SetConnection(ConnectionProvider& provider);
    bool OpenRecordset(const QString& sql, int cursorKind = 1, int lockKind = 3);
    bool IsEof() const;
    int RecordCount() const;
    // Number of columns of the current result set (0 when none is open).
    int FieldCount() const { return open_ ? columns_ : 0; }
    bool MoveFirst();
    bool MoveNext();
    QString FieldValue(int column) const;
    bool CloseRecordset();
    bool Execute(const QString& sql);
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    // Rows changed by the last successful Execute (-1 when the engine does not tell).
    int RowsAffected() const { return rowsAffected_; }
    QString lastError() const { return lastError_; }

    // Sees every statement text exactly as the terminal issues it (before any translation).
    std::function<void(const QString&)> statementObserver;

  private:
    ConnectionProvider& provider() const;
    bool prepare(const QString& sql, QString& out);
    bool serverTransactions() const;
    bool runTransactionStatement(const QString& statement);

    ConnectionProvider* provider_ = nullptr;
    std::vector<QStringList> rows_;
    int current_ = -1;
    int columns_ = 0;
    bool open_ = false;
    int rowsAffected_ = -1;
    QString lastError_;
};

} // namespace rollterm
