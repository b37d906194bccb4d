#pragma once
// The row locks of the server's sessions, as SQL Server takes them for the plant's writes: a session's open
// transaction holds every row it inserted, updated or deleted until it commits or rolls back (or its session
// ends). A read under a lock (`WITH (READCOMMITTEDLOCK)`) waits while another session holds a row the read
// would touch; a plain read is answered from the last committed version (the SQLite file in WAL mode), as a
// database that reads row versions answers it. See README.md for the model's limits.

#include "tds_wire.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace rollterm::tdstest {

// One row a session's open transaction holds: its table and rowid, and (when the row still exists for that
// session) its values as the session wrote them, by column.
struct HeldRow {
    int session = 0;
    QString table;
    int64_t rowid = 0;
    std::vector<QString> columns;
    std::vector<Cell> values; // empty for a deleted row
};

class RowLocks {
  public:
    // The rows `session` holds from now on (added to those it held).
    void hold(int session, std::vector<HeldRow> rows);
    // Everything `session` held is released (a commit, a rollback, the session's end); waiting reads look
    // again.
    void release(int session);

    enum class Wait { Granted, TimedOut, Cancelled };
    // Waits until no other session holds a row of `table` that `touches` says the read would touch (it is
    // given the rows other sessions hold there). timeoutMs < 0 waits without bound. `cancelled` is asked
    // every few milliseconds (a client that sent a cancel, a server that stops).
    Wait waitFor(int session, const QString& table,
                 const std::function<bool(const std::vector<HeldRow>&)>& touches, int timeoutMs,
                 const std::function<bool()>& cancelled);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<HeldRow> rows_;
};

} // namespace rollterm::tdstest
