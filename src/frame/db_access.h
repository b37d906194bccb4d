#pragma once
// The database access component: a connection provider, one per program, and DbAccess, a query object holding
// one open result set at a time. Result sets are read completely when opened, each value repeated from the row
// above held once (ResultRows). The catalogue's statements
// report a DbStatus; texts run as they stand report by flags (the reason of a failure goes to the log and to
// lastError()). Misuse (no connection, no current row) raises AppError for the caller's error trap. A
// connection found lost is reopened before the next statement.

#include "frame/db_result.h"
#include "frame/driver_socket.h"
#include "frame/result_rows.h"
#include "frame/statement_value.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rollterm {

class StatementCache;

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
    QString tdsVersion = QStringLiteral("7.4");     // odbc without a data source: the protocol version
    QString encryption = QStringLiteral("request"); // odbc without a data source: request, require, off
    QString connectOptions;                         // extra ODBC connection string pieces
    // The longest a statement may wait for the server before it fails (ODBC); 0 waits without bound.
    int statementTimeoutSeconds = 30;
    // sqlite: make the file when it does not exist (the demo generator and tests). A terminal never does: a
    // missing plant database is an installation fault, not an empty plant.
    bool createFile = false;
};

// Puts a value into an ODBC connection string as {value}, with every "}" doubled, so that ";", "=" or braces
// in a password or a name cannot end the value early.
QString odbcBraced(const QString& value);

// Puts a value into a connection string for the FreeTDS driver so that FreeTDS reads it back unchanged. FreeTDS
// 1.3 (Debian 12) takes a braced value literally up to the first "};" and does not undo doubled braces, FreeTDS
// 1.4 and later do: a value with a "}" therefore goes without braces where it can (no ";", no leading "{"),
// which every version reads alike; a value without "}" goes in braces.
QString freeTdsValue(const QString& value);

class ConnectionProvider {
  public:
    explicit ConnectionProvider(DatabaseOptions options);
    ~ConnectionProvider();
    ConnectionProvider(const ConnectionProvider&) = delete;
    ConnectionProvider& operator=(const ConnectionProvider&) = delete;

    QString Server, UserId, Password, Database;

    // Opens the connection; returns false when the engine refuses it. Throws AppError when the driver is
    // unknown or missing, or when the embedded database file does not exist (and createFile is off).
    bool Open();
    // Before a statement: reopens the connection when it was found lost or is closed (logged). False when it
    // cannot be reopened; lastError() says why.
    bool reopenIfLost();
    // A statement failed because the link to the server is gone: the next statement reopens it first. (Over
    // ODBC the connection's socket closes with a reset, so that nothing still queued on it, a COMMIT the kernel
    // is still trying to deliver, can reach the server later.)
    void markLost(const QString& reason);
    bool isLost() const { return lost_; }
    // Embedded engine: whether the plant file at its path is still the file the connection has open. A file
    // removed or replaced under the running terminal (a restored copy, a mistaken move) is not written into:
    // the rows would be lost with the unlinked file, or split between two plants. False (logged, with the
    // file named, and in lastError()) until the same file is back or the terminal restarts.
    bool plantFileUnchanged();
    // A driver message with the password, if it appears, masked; for the log and messages.
    QString masked(const QString& text) const;
    QSqlDatabase Connection() const;
    bool isOpen() const;
    QString lastError() const { return lastError_; }
    const StatementTranslator* translator() const { return translator_.get(); }
    // On the embedded engine: the statements kept prepared (nullptr otherwise).
    StatementCache* statementCache() const { return cache_.get(); }
    const DatabaseOptions& options() const { return options_; }
    // The ODBC connection string without the password, for messages.
    QString describeConnection() const;

    // On the SQLite engines (embedded or through the SQLite ODBC driver) the "server clock" that GETDATE()
    // reads; without one, the engine's own local time. Tests set it to make the server's time part of the
    // fixture.
    void setServerClock(std::function<QDateTime()> clock) { serverClock_ = std::move(clock); }

  private:
    QString odbcConnectionString(bool withPassword) const;
    void rememberPlantFile();
    // The text for Qt's ODBC driver, which may put "DSN=" before it.
    QString qtOdbcDatabaseName(const QString& text) const;

    DatabaseOptions options_;
    QString connectionName_;
    QString lastError_;
    bool lost_ = false;
    bool everOpened_ = false;
    // The embedded plant file the connection opened: its device and inode (none over ODBC).
    struct FileIdentity {
        unsigned long long device = 0, inode = 0;
    };
    std::optional<FileIdentity> openFile_;
    // The ODBC connection's TCP socket, set to close with a reset (none: not found, or the embedded engine).
    std::optional<DriverSocket> socket_;
    std::unique_ptr<StatementTranslator> translator_;
    std::unique_ptr<StatementCache> cache_;
    std::function<QDateTime()> serverClock_;
};

class DbAccess {
  public:
    DbAccess() = default;

    void SetConnection(ConnectionProvider& provider);
    [[nodiscard]] bool OpenRecordset(const QString& sql, int cursorKind = 1, int lockKind = 3);
    bool IsEof() const;
    int RecordCount() const;
    // Number of columns of the current result set (0 when none is open).
    int FieldCount() const { return open_ ? columns_ : 0; }
    bool MoveFirst();
    bool MoveNext();
    QString FieldValue(int column) const;
    bool CloseRecordset();
    [[nodiscard]] bool Execute(const QString& sql);
    [[nodiscard]] bool BeginTrans();
    [[nodiscard]] bool CommitTrans();
    [[nodiscard]] bool RollbackTrans();

    // One of the plant's statements from the catalogue. On the embedded engine it is prepared once by its
    // name and its values are bound; elsewhere its text goes with the values written in. A value the engine
    // cannot take as written is refused before the statement is sent. Query opens its rows as OpenRecordset
    // does.
    [[nodiscard]] DbStatus Query(const BoundStatement& statement);
    [[nodiscard]] DbStatus Run(const BoundStatement& statement);
    // The last failure as the database layer's error (refused or lost link).
    DbError lastFailure() const;
    // A step's flag as a result: Done, or the last failure.
    DbStatus statusOf(bool ok) const { return ok ? DbStatus(Done{}) : DbStatus(lastFailure()); }

    // Rows changed by the last successful Execute (-1 when the engine does not tell).
    int RowsAffected() const { return rowsAffected_; }
    QString lastError() const { return lastError_; }
    // The last failure was the link to the server going away (not a statement the server refused).
    bool lastFailureLostConnection() const { return lastLost_; }
    // The last statement failed because a lock it waited for was not granted within the session's lock
    // timeout (SQL Server's error 1222): another session's open transaction holds what it reads.
    bool lastFailureLockTimeout() const;
    bool inTransaction() const { return inTransaction_; }
    ConnectionProvider* connectionProvider() const { return provider_; }

    // Sees every statement text exactly as the terminal issues it (before any translation).
    std::function<void(const QString&)> statementObserver;
    // Runs just before a commit is sent. Tests drop the link to the server there, where a plant meets it
    // only by bad luck.
    std::function<void()> beforeCommit;

  private:
    ConnectionProvider& provider() const;
    bool prepare(const QString& sql, QString& out);
    // Reopens a lost connection first (never inside a transaction); false, with the reason, when it cannot.
    bool connectionReady(const QString& sql);
    // Runs a statement text on the embedded engine through its kept preparations; a failure goes through
    // fail().
    bool runCached(StatementCache& cache, const QString& what, const QString& sql, bool rows);
    bool runBound(const BoundStatement& statement, bool rows);
    // Sends a text the connection's engine or translator runs (not the embedded engine's prepared path).
    bool runText(const QString& what, const QString& sql, bool rows);
    bool serverTransactions() const;
    bool runTransactionStatement(const QString& what, const QString& statement, bool isCommit = false);
    // Records a failed step: its reason (driver message, password masked) in lastError() and the log, and
    // whether it means the connection is lost.
    bool fail(const QString& what, const QString& reason, bool connectionLost, const QString& sql = {});
    bool transactionFailed(const QString& what, QSqlDatabase& db);

    ConnectionProvider* provider_ = nullptr;
    ResultRows rows_;
    int current_ = -1;
    int columns_ = 0;
    bool open_ = false;
    int rowsAffected_ = -1;
    QString lastError_;
    bool lastLost_ = false;
    QString lastBadValue_;
    QString lastServerErrors_; // the native error numbers of the last failed statement ("1222;...")
    bool inTransaction_ = false;
};

} // namespace rollterm
