#pragma once
// The database access component: a connection provider, one per program, and DbAccess, a query object holding
// one open result set at a time. Result sets are read completely when opened, each value repeated from the row
// above held once (ResultRows). Every statement and transaction step reports a DbStatus (the reason of a
// failure also goes to the log). Misuse (no connection, no current row) raises AppError for the caller's
// error trap. A connection found lost is reopened before the next statement.

#include "frame/database_wait.h"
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
#include <mutex>
#include <optional>
#include <vector>

namespace rollterm {

class DatabaseThread;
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
    // odbc without a data source: the CA file (PEM) the server's certificate must be signed by. Set, every
    // link is encrypted and the certificate must name the server; FreeTDS takes it from a configuration file
    // the connection writes into `serverFileDir` (see freetds_server_file.h).
    QString caFile;
    QString serverFileDir;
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

    // From here on the connection lives on a database thread of its own (call before Open): every step runs
    // there while the calling thread waits without blocking its events (see DatabaseThread). Without it,
    // everything runs on the calling thread.
    void runOnOwnThread();
    // Runs `job` where the connection lives: on its database thread, or at once. Code that touches the
    // connection itself (Connection(), a QSqlQuery on it) goes through here when the connection has a thread.
    void onDatabaseThread(const std::function<void()>& job);
    DatabaseThread* databaseThread() const { return thread_.get(); }
    // A call from the user-interface thread is waiting for the database.
    bool callWaiting() const;
    // The routine whose database calls follow, for the waiting cover (see DatabaseWaitAction).
    QString waitAction() const { return waitAction_; }
    void setWaitAction(const QString& action) { waitAction_ = action; }
    // Counts the openings of the connection: a transaction begun on one opening cannot go on on the next.
    int connectionGeneration() const { return generation_; }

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
    bool openHere();
    QString odbcConnectionString(bool withPassword) const;
    // A FreeTDS connection that checks the server's certificate against a CA file.
    bool verifiesCertificate() const;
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
    // Set and cleared on the database thread; read by the waiting thread to end a wait past the bound.
    std::optional<DriverSocket> socket_;
    mutable std::mutex socketMutex_;
    void setSocket(std::optional<DriverSocket> socket);
    // A statement has had no answer for longer than its bound allows: its wait ends now (see stopReading).
    void endStalledWait();
    std::unique_ptr<StatementTranslator> translator_;
    std::unique_ptr<StatementCache> cache_;
    std::function<QDateTime()> serverClock_;
    QString waitAction_;
    int generation_ = 0;
    std::unique_ptr<DatabaseThread> thread_;
};

// Names the routine whose database calls follow, for the waiting cover, until it goes out of scope.
class DatabaseWaitAction {
  public:
    DatabaseWaitAction(ConnectionProvider* provider, const QString& action)
        : provider_(provider), before_(provider ? provider->waitAction() : QString()) {
        if (provider_) provider_->setWaitAction(action);
    }
    ~DatabaseWaitAction() {
        if (provider_) provider_->setWaitAction(before_);
    }
    DatabaseWaitAction(const DatabaseWaitAction&) = delete;
    DatabaseWaitAction& operator=(const DatabaseWaitAction&) = delete;

  private:
    ConnectionProvider* provider_;
    QString before_;
};

class DbAccess {
  public:
    DbAccess() = default;

    void SetConnection(ConnectionProvider& provider);
    // A statement text as it stands (set-up, tests, benches): the terminal's routines use the catalogue.
    [[nodiscard]] DbStatus OpenRecordset(const QString& sql, int cursorKind = 1, int lockKind = 3);
    bool IsEof() const;
    int RecordCount() const;
    // Number of columns of the current result set (0 when none is open).
    int FieldCount() const { return open_ ? columns_ : 0; }
    bool MoveFirst();
    bool MoveNext();
    QString FieldValue(int column) const;
    bool CloseRecordset();
    [[nodiscard]] DbStatus Execute(const QString& sql);
    [[nodiscard]] DbStatus BeginTrans();
    // A commit whose answer never came reports LostLink: runWrite() reads it as an outcome unknown.
    [[nodiscard]] DbStatus CommitTrans();
    [[nodiscard]] DbStatus RollbackTrans();

    // One of the plant's statements from the catalogue. On the embedded engine it is prepared once by its
    // name and its values are bound; elsewhere its text goes with the values written in. A value the engine
    // cannot take as written is refused before the statement is sent. Query opens its rows as OpenRecordset
    // does.
    [[nodiscard]] DbStatus Query(const BoundStatement& statement);
    [[nodiscard]] DbStatus Run(const BoundStatement& statement);
    // The last failure as the database layer's error (refused or lost link).
    DbError lastFailure() const;

    // Rows changed by the last successful Execute (-1 when the engine does not tell).
    int RowsAffected() const { return rowsAffected_; }
    // The reason of the last failure, as the log has it.
    QString lastError() const { return lastError_; }
    // The last statement failed because a lock it waited for was not granted within the session's lock
    // timeout (SQL Server's error 1222): another session's open transaction holds what it reads.
    bool lastFailureLockTimeout() const;
    bool inTransaction() const { return inTransaction_; }
    ConnectionProvider* connectionProvider() const { return provider_; }

    // Sees every statement text exactly as the terminal issues it (before any translation); on the database
    // thread when the connection has one, while the caller waits.
    std::function<void(const QString&)> statementObserver;
    // Runs just before a commit is sent. Tests drop the link to the server there, where a plant meets it
    // only by bad luck.
    std::function<void()> beforeCommit;

  private:
    // The steps behind OpenRecordset ... RollbackTrans: false on a failure, recorded by fail().
    bool openText(const QString& sql);
    bool executeText(const QString& sql);
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    DbStatus statusOf(bool ok) const { return ok ? DbStatus(Done{}) : DbStatus(lastFailure()); }

    ConnectionProvider& provider() const;
    // Runs one step where the connection lives (its database thread), the caller waiting for it. A step of
    // this object asked for while another of its steps waits (from a timer) is refused: both would share
    // the one result set.
    bool step(const std::function<bool()>& body);
    bool runBoundHere(const BoundStatement& statement, bool rows);
    bool runTextHere(const QString& what, const QString& sql, bool rows);
    bool beginHere();
    bool commitHere();
    bool rollbackHere();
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
    int transactionGeneration_ = 0; // the connection's opening the transaction began on
    bool stepping_ = false;
};

} // namespace rollterm
