#pragma once
// After a write whose commit lost its answer: what the database holds now, told from the values this terminal
// wrote and the values the rows held before. The write is never sent again; a fresh read of the rows it
// touched decides whether it is stored as this terminal wrote it, not stored (the old values still there),
// changed by someone else (neither), or cannot be checked now (the link is still down).

#include "frame/db_access.h"
#include "frame/message_service.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace rollterm {

enum class StoredOutcome { AsWritten, NotStored, ChangedElsewhere, Unknown };

// One column of a row the write touched.
struct CheckedColumn {
    QString name;
    QString written;               // what this terminal wrote (or, for a row it did not change, what it read)
    std::optional<QString> before; // what the row held before the write; unknown: anything not as written
    double within = -1;            // >= 0: compared as numbers, equal within this
    int at = -1;                   // the column of the read; -1: its place among the row's columns
};

// One row the write touched, read back by `read` (its columns in the order of `columns`; no row: the row is
// not there).
struct CheckedRow {
    QString what; // for the log: "roll 12-26121101", "work order PO-1"
    BoundStatement read;
    BoundStatement lockedRead; // the same read under a lock (see checkStoredUnderLock)
    std::vector<CheckedColumn> columns;
    bool writtenExists = true; // false: the write deletes the row
    bool beforeExists = true;  // false: the write inserts the row
    bool mayBeAbsent = false;  // a row the write may have found missing: when absent it decides nothing
};

struct StoredCheck {
    StoredOutcome outcome = StoredOutcome::Unknown;
    // Every value not as written: "roll 12-26121101 LOT_NO 'L-01' (written 'L-09')"; or why it could not be
    // checked.
    QStringList differences;
    DbError failure;   // why a row could not be read (Unknown only)
    bool held = false; // Unknown because another session's open transaction holds a row (lock timeout)
};

// Whether a value read back is the value in `c.written` (texts trimmed, numbers within `c.within`).
bool sameStoredValue(const CheckedColumn& c, const QString& stored, const QString& expected);

// Reads every row and decides. Stored as written when every row holds what this terminal wrote (also when
// that was what it held before); not stored when every row holds what it held before (a value whose old one
// is not known may be anything); otherwise changed by someone else. Unknown when a row cannot be read.
StoredCheck checkStored(DbAccess& db, const std::vector<CheckedRow>& rows);

// The statements that bound a session's wait for a lock (SQL Server: SET LOCK_TIMEOUT) to a short time for a
// check's reads, and back to the server's default (no bound) afterwards.
struct LockBound {
    BoundStatement set, reset;
};

// Whether the connection's server holds the rows of an open transaction against a locking read (the plant's
// SQL Server); the embedded engine does not, and a commit there cannot lose its answer.
bool readsUnderLock(const DatabaseOptions& o);

// checkStored with each row read by its `lockedRead`, under `lock`: such a read is granted only once no other
// session's open transaction holds the row. A write whose commit lost its answer held every row it touched
// from its statement on, so a granted read sees the rows as they will stay: that transaction has ended for
// good. Refused at the lock timeout, the outcome is Unknown and `held` is set: the old session may still
// commit or roll back. A session whose lock timeout cannot be set back is given up (the next statement runs
// on a new one), so the plant's other statements never run under the short bound.
StoredCheck checkStoredUnderLock(DbAccess& db, const std::vector<CheckedRow>& rows, const LockBound& lock);

// "stored as written", "not stored", "changed elsewhere", "unknown" (for the log).
const char* outcomeName(StoredOutcome o);

// What the operator is told for each outcome, in the order of StoredOutcome.
struct OutcomeBoxes {
    MessageBox asWritten, notStored, changedElsewhere, unknown;
    const MessageBox& of(StoredOutcome o) const;
};

// After `action`'s commit lost its answer: checks the rows on a reopened connection (under `lock` where given)
// and logs the outcome with the values that differ (and, when it cannot be checked, every value written, so
// nothing the operator entered is lost). Nothing is sent again.
StoredCheck checkAfterLostCommit(DbAccess& db, const QString& action, const std::vector<CheckedRow>& rows,
                                 const std::optional<LockBound>& lock);

// checkAfterLostCommit, then the outcome's box for the operator; returns the outcome.
StoredOutcome tellStoredAfterLostCommit(DbAccess& db, MessageService& messages, const QString& action,
                                        const std::vector<CheckedRow>& rows, const OutcomeBoxes& boxes,
                                        const std::optional<LockBound>& lock);

} // namespace rollterm
