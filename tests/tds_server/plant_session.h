#pragma once
// One client session of the test server on the SQLite plant file: its own SQLite connection (so each session
// has its own transaction, as on SQL Server), the session and transaction statements the ODBC driver sends,
// and the terminal's statements through the T-SQL dialect adapter. Answers are written as reply tokens.

#include "locking_read.h"
#include "row_locks.h"
#include "tds_wire.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace rollterm::tdstest {

// The rows of one statement, kept rather than sent (a server cursor holds them until they are fetched).
struct ResultSet {
    std::vector<Column> columns; // empty: the statement gave no rows
    std::vector<std::vector<Cell>> rows;
    uint64_t changed = 0; // rows changed, or for a query the rows found
};

class PlantSession {
  public:
    // `database` is the name the server gives the plant file in its messages.
    PlantSession(const QString& plantFile, const QString& database, std::function<QDateTime()> serverClock);
    ~PlantSession();
    PlantSession(const PlantSession&) = delete;
    PlantSession& operator=(const PlantSession&) = delete;

    // Runs one SQL batch (one or more statements separated by ';') and writes its whole answer, each
    // statement's DONE carrying "more" but the last.
    void runBatch(const QString& text, TokenWriter& w);
    // Runs a statement written for the plant file itself (no dialect translation), answered as a batch.
    void runSqlite(const QString& sql, TokenWriter& w);
    // Runs one statement of the terminal's dialect and keeps what it gives; false when it failed, its
    // error then written.
    bool query(const QString& text, ResultSet& result, TokenWriter& w);
    // The session set-up and transaction statements of a batch (`SET ...`, `BEGIN TRAN`, ...) run here.
    static bool isSessionControl(const QString& text);
    // Transaction-manager requests of TDS 7.2 and later.
    void beginTransaction(TokenWriter& w);
    void endTransaction(bool commit, bool beginAnother, TokenWriter& w);
    // Answers the batch with SQL Server's error `number` instead of running it; a deadlock victim's
    // transaction is rolled back, as the server does.
    void failWith(int number, const QString& text, TokenWriter& w);

    bool inTransaction() const;
    // Called before a commit (false) and after it (true), whatever asked for it: a transaction-manager
    // request or a COMMIT statement. It may throw to drop the link at that point.
    void setCommitHook(std::function<void(bool committed)> hook) { commitHook_ = std::move(hook); }
    // The server's row locks, this session's number among them, and what ends a wait for a lock early (a
    // cancel from the client, a server that stops). Without them no row is ever locked.
    void useRowLocks(std::shared_ptr<RowLocks> locks, int session, std::function<bool()> cancelled);

  private:
    bool runControl(const QString& text, TokenWriter& w, bool last);
    void runStatement(const QString& text, TokenWriter& w, bool translate = true, bool more = false);
    bool execute(const QString& text, bool translate, bool more, ResultSet& result, TokenWriter& w);
    bool compiles(const QString& statement, TokenWriter& w);
    void refuseSyntax(const QString& why, TokenWriter& w, bool more);
    void exec(const char* sql);
    void begin(TokenWriter& w);
    void finish(bool commit, TokenWriter& w);
    void sqliteError(TokenWriter& w, bool more);
    // A read under the lock hint waits for the rows other sessions hold; false when it was answered instead
    // (1222 at the session's lock timeout, or cancelled). `text` loses its hint.
    bool waitForLockedRows(QString& text, TokenWriter& w, bool more);
    // The rows the last write changed are held until the transaction ends; outside one they are not.
    void holdWrittenRows();
    void releaseRows();

    sqlite3* db_ = nullptr;
    std::function<QDateTime()> clock_;
    bool implicitTransactions_ = false;
    bool noCount_ = false;
    quint64 transactionId_ = 0;
    std::function<void(bool)> commitHook_;
    std::shared_ptr<RowLocks> locks_;
    int session_ = 0;
    std::function<bool()> cancelled_;
    int lockTimeoutMs_ = -1; // SET LOCK_TIMEOUT; -1 waits without bound, as SQL Server's default
    std::vector<WrittenRow> written_;
};

} // namespace rollterm::tdstest
