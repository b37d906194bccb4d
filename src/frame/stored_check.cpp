/*
 * Reads back the rows a write touched after its commit lost its answer, and sorts what they now
 * hold into one of four outcomes without sending the write again. checkRows works in two passes:
 * it first queries every row and keeps what it found, stopping at the first failed read with the
 * outcome left Unknown, and only then compares each row's existence and columns with the written
 * and before values. checkStoredUnderLock runs those reads between a statement that bounds the
 * lock wait and one that lifts it. checkAfterLostCommit picks the locked or plain path and logs
 * the result, and tellStoredAfterLostCommit then shows the outcome's box.
 */
#include "frame/stored_check.h"

#include "frame/log_categories.h"

#include <cmath>

namespace rollterm {
namespace {

// Log form of a value, trimmed and put in single quotes: " L-01 " becomes 'L-01'.
QString quoted(const QString& v) {
    return u'\'' + v.trimmed() + u'\'';
}

struct RowRead {
    bool exists = false;
    QStringList values;
};

} // namespace

// Compares with `expected`, which callers fill with either the written or the before value. With
// within 0.01, stored "12.399999" and expected "12.4" differ by about 0.000001 and count as equal.
// In numeric mode a text that does not parse on either side is never equal, even when both texts
// match.
bool sameStoredValue(const CheckedColumn& c, const QString& stored, const QString& expected) {
    if (c.within < 0) return stored.trimmed() == expected.trimmed();
    // Numbers come back in the engine's own form ("24.5", "1500.0", "12.399999"): compared as numbers.
    bool storedOk = false, expectedOk = false;
    const double s = stored.toDouble(&storedOk), e = expected.toDouble(&expectedOk);
    return storedOk && expectedOk && std::abs(s - e) <= c.within;
}

namespace {

// All reads come before any comparison. A failed read therefore returns at once, with only that
// row's reason in `differences` and the outcome at its Unknown default; rows read earlier are
// dropped.
StoredCheck checkRows(DbAccess& db, const std::vector<CheckedRow>& rows, bool locked) {
    StoredCheck check;
    std::vector<RowRead> read;
    for (const CheckedRow& row : rows) {
        const DbStatus r = db.Query(locked ? row.lockedRead : row.read);
        if (!r) {
            // `held` is set only for a locked read whose failure the driver reports as a lock
            // timeout; any other failure is a plain read error.
            check.held = locked && db.lastFailureLockTimeout();
            check.differences = {row.what + (check.held ? QStringLiteral(" is still held by another session: ")
                                                        : QStringLiteral(" could not be read: ")) +
                                 r.error().reason};
            check.failure = r.error();
            return check;
        }
        RowRead got;
        // No record means the row is absent; only the current record's fields are taken.
        got.exists = !db.IsEof();
        if (got.exists)
            for (int i = 0; i < static_cast<int>(row.columns.size()); ++i) {
                // A column with `at` set reads that field, otherwise its position among the row's
                // columns: with `at` values -1, -1, 4 the fields read are 0, 1 and 4.
                const int at = row.columns[static_cast<size_t>(i)].at;
                got.values << db.FieldValue(at >= 0 ? at : i);
            }
        // Each recordset is closed before the next row's query runs on the same connection.
        db.CloseRecordset();
        read.push_back(got);
    }
    // Each flag is cleared by the first mismatch and never set again. With no rows, or only absent
    // rows that may be absent, both stay true and the outcome is AsWritten.
    bool asWritten = true, asBefore = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CheckedRow& row = rows[i];
        const RowRead& got = read[i];
        // An absent row that may be absent counts for neither outcome and adds no difference.
        if (!got.exists && row.mayBeAbsent) continue;
        if (got.exists != row.writtenExists) {
            asWritten = false;
            check.differences << row.what + (got.exists ? QStringLiteral(" is still stored")
                                                        : QStringLiteral(" is not stored"));
        }
        // Existence that differs from the before state only rules out NotStored; it adds no
        // difference of its own.
        if (got.exists != row.beforeExists) asBefore = false;
        if (!got.exists) continue;
        for (size_t c = 0; c < row.columns.size(); ++c) {
            const CheckedColumn& col = row.columns[c];
            const QString& stored = got.values[static_cast<int>(c)];
            // A row the write deletes but that is still there is compared with its before values
            // only.
            const bool notWritten = row.writtenExists && !sameStoredValue(col, stored, col.written);
            // Where the old value is not known, any value may be the old one.
            const bool notBefore =
                row.beforeExists && col.before && !sameStoredValue(col, stored, *col.before);
            if (notWritten) asWritten = false;
            if (notBefore) asBefore = false;
            // A value matching both is not listed. One matching only its old value is listed, e.g.
            // LOT_NO 'L-01' (written 'L-09', before 'L-01') for a write not stored.
            if (!notWritten && !notBefore) continue;
            QStringList expected;
            if (row.writtenExists) expected << QStringLiteral("written ") + quoted(col.written);
            if (col.before) expected << QStringLiteral("before ") + quoted(*col.before);
            check.differences << row.what + u' ' + col.name + u' ' + quoted(stored) + QStringLiteral(" (") +
                                     expected.join(u", ") + u')';
        }
    }
    // AsWritten wins when both hold, as for a write that stored what the rows already held; when
    // neither holds the outcome is ChangedElsewhere.
    check.outcome = asWritten  ? StoredOutcome::AsWritten
                    : asBefore ? StoredOutcome::NotStored
                               : StoredOutcome::ChangedElsewhere;
    return check;
}

} // namespace

StoredCheck checkStored(DbAccess& db, const std::vector<CheckedRow>& rows) {
    return checkRows(db, rows, false);
}

StoredCheck checkStoredUnderLock(DbAccess& db, const std::vector<CheckedRow>& rows, const LockBound& lock) {
    // When the bound cannot be set, no row is read and no reset runs: the outcome stays Unknown
    // with `held` false.
    if (const DbStatus bound = db.Run(lock.set); !bound) {
        StoredCheck check;
        check.differences = {QStringLiteral("the lock timeout could not be set: ") + bound.error().reason};
        check.failure = bound.error();
        return check;
    }
    // The reset runs whatever checkRows returned, a failed or timed-out read included.
    const StoredCheck check = checkRows(db, rows, true);
    // Back to the server's default, so that the plant's other statements on this connection wait for locks as
    // they always have.
    const DbStatus reset = db.Run(lock.reset);
    // A failed reset leaves the returned check as it is; the connection is marked lost only when a
    // provider is attached.
    if (!reset && db.connectionProvider())
        db.connectionProvider()->markLost(QStringLiteral("the lock timeout could not be set back: ") +
                                          reset.error().reason);
    return check;
}

// Exact, case-sensitive matches on both option texts.
bool readsUnderLock(const DatabaseOptions& o) {
    return o.driver == u"odbc" && o.odbcDialect == u"tsql";
}

// Unknown, and any value outside the four, ends at "unknown".
const char* outcomeName(StoredOutcome o) {
    switch (o) {
    case StoredOutcome::AsWritten:
        return "stored as written";
    case StoredOutcome::NotStored:
        return "not stored";
    case StoredOutcome::ChangedElsewhere:
        return "changed elsewhere";
    case StoredOutcome::Unknown:
        break;
    }
    return "unknown";
}

// As in outcomeName, Unknown and any other value fall through to the `unknown` box.
const MessageBox& OutcomeBoxes::of(StoredOutcome o) const {
    switch (o) {
    case StoredOutcome::AsWritten:
        return asWritten;
    case StoredOutcome::NotStored:
        return notStored;
    case StoredOutcome::ChangedElsewhere:
        return changedElsewhere;
    case StoredOutcome::Unknown:
        break;
    }
    return unknown;
}

StoredCheck checkAfterLostCommit(DbAccess& db, const QString& action, const std::vector<CheckedRow>& rows,
                                 const std::optional<LockBound>& lock) {
    const StoredCheck check = lock ? checkStoredUnderLock(db, rows, *lock) : checkStored(db, rows);
    if (check.outcome == StoredOutcome::AsWritten) {
        qCWarning(lcDb).noquote() << action << "after the lost connection: stored as written";
    } else {
        QStringList written;
        // Every written value is listed only for Unknown, where no read showed what the database
        // holds. For the other outcomes the differences already name each value not as written.
        if (check.outcome == StoredOutcome::Unknown)
            for (const CheckedRow& row : rows) {
                QStringList values;
                for (const CheckedColumn& c : row.columns)
                    values << c.name + u' ' + quoted(c.written);
                const QString v = values.join(u", ");
                // A row the write deletes is logged as "<what> deleted (<columns>)"; any other row
                // as "<what> <columns>", e.g. work order PO-1 STATUS 'C'.
                written << (row.writtenExists ? QString(row.what + u' ' + v)
                                              : QString(row.what + QStringLiteral(" deleted (") + v + u')'));
            }
        qCWarning(lcDb).noquote() << action << "after the lost connection:" << outcomeName(check.outcome)
                                  << "(" << check.differences.join(u"; ") << ")"
                                  << (written.isEmpty()
                                          ? QString()
                                          : QStringLiteral("; written: ") + written.join(u"; "));
    }
    return check;
}

StoredOutcome tellStoredAfterLostCommit(DbAccess& db, MessageService& messages, const QString& action,
                                        const std::vector<CheckedRow>& rows, const OutcomeBoxes& boxes,
                                        const std::optional<LockBound>& lock) {
    // Only the outcome is kept; the differences have already gone to the log.
    const StoredOutcome outcome = checkAfterLostCommit(db, action, rows, lock).outcome;
    messages.show(boxes.of(outcome));
    return outcome;
}

} // namespace rollterm
