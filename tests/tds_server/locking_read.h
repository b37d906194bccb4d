#pragma once
// The server's side of the row locks: which rows a session's write holds (read from its own connection after
// each write), and whether a read under the `READCOMMITTEDLOCK` hint would touch one of the rows other
// sessions hold (the read run once more, on the reader's connection, against those rows alone).

#include "row_locks.h"

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace rollterm::tdstest {

// A read naming one table with the hint: `FROM T [[AS] alias] WITH (READCOMMITTEDLOCK)`.
struct LockingRead {
    bool hinted = false;
    QString table;
    QString statement; // the statement without its hint, as it runs
    QString probe;     // the statement reading the probe table of held rows in place of the table
};
LockingRead lockingReadOf(const QString& statement);

// The statement without a lock hint (for compiling a batch); unchanged when it has none.
QString withoutLockHint(const QString& statement);

// A row changed by a write ("main" tables only), as the update hook reports it.
struct WrittenRow {
    QString table;
    int64_t rowid = 0;
};
// The rows as `db` (the writing session's connection) sees them now: their values, or none when deleted.
std::vector<HeldRow> heldRowsOf(sqlite3* db, const std::vector<WrittenRow>& written);

// Whether `probeSql` (a SQLite statement reading the probe table "rollterm_lock_probe") gives a row when the
// probe holds the held rows as their sessions wrote them and as the reader's snapshot holds them.
bool readTouches(sqlite3* db, const QString& table, const QString& probeSql,
                 const std::vector<HeldRow>& held);

inline constexpr const char* kLockProbeTable = "rollterm_lock_probe";

} // namespace rollterm::tdstest
