#include "terminal/roll_store.h"

#include "frame/log_categories.h"
#include "frame/stored_check.h"
#include "statements/plant_statements.h"
#include "terminal/roll_number.h"

#include "frame/number_text.h"

#include <optional>

namespace rollterm {

DbResult<QString> highestRollNumber(DbAccess& db, const QString& machineCode, const QString& jobDate) {
    const DbStatus read =
        db.Query(statements::highestRollNumber().bind({{u"machine", machineCode}, {u"jobDate", jobDate}}));
    if (!read) return read.error();
    const QString highest = db.IsEof() ? QString() : db.FieldValue(0);
    db.CloseRecordset();
    return highest;
}

DbResult<bool> rollNumberStored(DbAccess& db, const QString& rollNumber) {
    const DbStatus read = db.Query(statements::rollNumberCount().bind({{u"rollNumber", rollNumber}}));
    if (!read) return read.error();
    if (db.IsEof()) return refused(QStringLiteral("the roll number count gave no row"));
    const bool stored = db.FieldValue(0).toInt() > 0;
    db.CloseRecordset();
    return stored;
}

namespace {

// The roll's row as this terminal wrote it (the columns in the order of "stored roll").
CheckedRow rollAsWritten(const RollRecord& roll) {
    const auto text = [](const char* name, const QString& written) {
        return CheckedColumn{QLatin1String(name), written, std::nullopt, -1};
    };
    // Numbers are compared as numbers; a weight within half a gram of the written one is the written weight.
    const auto number = [](const char* name, const QString& written, double within = 1e-9) {
        return CheckedColumn{QLatin1String(name), written, std::nullopt, within};
    };
    CheckedRow row;
    row.what = QStringLiteral("roll number ") + roll.rollNumber;
    row.read = statements::storedRoll().bind({{u"rollNumber", roll.rollNumber}});
    row.lockedRead = statements::storedRollLocked().bind({{u"rollNumber", roll.rollNumber}});
    row.beforeExists = false;
    row.columns = {text("JOB_DATE", roll.jobDate),
                   text("MACH_CODE", roll.machineCode),
                   number("ORD_SERL", roll.orderSerial),
                   text("DAY_GUBUN", roll.shiftCode),
                   text("LOT_NO", roll.lotNumber),
                   number("RPM", roll.rpm),
                   number("THIS_COUNT", roll.rollCount),
                   number("WEIGHT", formatShortest(roll.billedWeight), 0.0005),
                   number("REAL_KG", formatShortest(roll.scaleWeight), 0.0005),
                   text("IPT_CODE", roll.inspectionRoom),
                   text("MANAGER", roll.workerCode)};
    return row;
}

void logOtherRoll(const RollRecord& roll, const StoredCheck& check) {
    if (check.outcome == StoredOutcome::ChangedElsewhere)
        qCWarning(lcTerminal).noquote()
            << "roll number" << roll.rollNumber << "is stored with other values ("
            << check.differences.join(u", ") << "): another terminal's roll, not this one";
}

} // namespace

DbResult<bool> rollStoredAsWritten(DbAccess& db, const RollRecord& roll) {
    const StoredCheck check = checkStored(db, {rollAsWritten(roll)});
    if (check.outcome == StoredOutcome::Unknown) return check.failure;
    logOtherRoll(roll, check);
    return check.outcome == StoredOutcome::AsWritten;
}

DbResult<RollFate> rollFateByLockingRead(DbAccess& db, const RollRecord& roll, int lockTimeoutMs) {
    // Why the answer is sound: the terminal sent COMMIT only after the server had answered the roll's INSERT,
    // so from that INSERT on, the old session's transaction holds the row's key lock, and it holds it until
    // that transaction commits or is rolled back (by the terminal, or by the server when it ends the session
    // of a peer gone). A read under a lock (not from row versions) is granted only once that lock is gone:
    // then the old transaction has ended for good, and what the row holds is final. Refused within the short
    // lock timeout (error 1222), the old session still holds the row: nothing is decided, and the operator is
    // never held for longer than that timeout. Another session's open write of the same number (another
    // terminal saving) answers 1222 the same way and is decided later.
    const StoredCheck check =
        checkStoredUnderLock(db, {rollAsWritten(roll)}, statements::lockBound(lockTimeoutMs));
    if (check.held) return RollFate::StillHeld;
    if (check.outcome == StoredOutcome::Unknown) return check.failure;
    logOtherRoll(roll, check);
    return check.outcome == StoredOutcome::AsWritten ? RollFate::Stored : RollFate::NotStored;
}

DbResult<RollStored> storeRollUnderFreeNumber(DbAccess& db, RollRecord& roll) {
    const QString shown = roll.rollNumber;
    // The unique roll number index makes the insert itself the check that the number is free: a number taken
    // by another terminal is refused, and the roll goes in under the next free one. A few rounds, since the
    // other terminal may take that one too in the meantime.
    for (int round = 0; round < 5; ++round) {
        const DbStatus inserted = db.Run(rollInsert(roll));
        if (inserted) return RollStored::Stored;
        if (inserted.error().isBadValue() || inserted.kind() != DbErrorKind::Refused) return inserted.error();
        const DbResult<bool> taken = rollNumberStored(db, roll.rollNumber);
        if (!taken) return taken.error();
        if (!*taken) return inserted.error();
        const DbResult<QString> highest = highestRollNumber(db, roll.machineCode, roll.jobDate);
        if (!highest) return highest.error();
        const std::optional<QString> sequence = nextRollSequence(*highest);
        if (!sequence) return RollStored::NumbersUsedUp;
        const QString next = roll.rollNumber.chopped(2) + *sequence;
        qCInfo(lcTerminal).noquote() << "roll number" << roll.rollNumber
                                     << "was taken by another terminal; saving as" << next;
        roll.rollNumber = next;
    }
    qCWarning(lcTerminal).noquote() << "no free roll number found for" << shown;
    return refused(QStringLiteral("no free roll number found for ") + shown);
}

} // namespace rollterm
