#include "terminal/roll_store.h"

#include "frame/log_categories.h"
#include "statements/plant_statements.h"
#include "terminal/roll_number.h"

#include "frame/number_text.h"

#include <cmath>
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

// Whether the open result's first row carries every value this terminal wrote for `roll`; closes the result.
// No row: false.
bool rowCarriesRoll(DbAccess& db, const RollRecord& roll) {
    if (db.IsEof()) {
        db.CloseRecordset();
        return false;
    }
    QStringList differing;
    const auto text = [&](int column, const char* name, const QString& written) {
        if (db.FieldValue(column).trimmed() != written.trimmed()) differing << QLatin1String(name);
    };
    // Numbers come back in the engine's own form ("24.5", "1500.0", "12.399999"): compared as numbers. A
    // weight within half a gram of the written one is the written weight.
    const auto number = [&](int column, const char* name, double written, double within = 1e-9) {
        bool ok = false;
        const double stored = db.FieldValue(column).toDouble(&ok);
        if (!ok || std::abs(stored - written) > within) differing << QLatin1String(name);
    };
    text(0, "JOB_DATE", roll.jobDate);
    text(1, "MACH_CODE", roll.machineCode);
    number(2, "ORD_SERL", roll.orderSerial.toDouble());
    text(3, "DAY_GUBUN", roll.shiftCode);
    text(4, "LOT_NO", roll.lotNumber);
    number(5, "RPM", roll.rpm.toDouble());
    number(6, "THIS_COUNT", roll.rollCount.toDouble());
    number(7, "WEIGHT", formatShortest(roll.billedWeight).toDouble(), 0.0005);
    number(8, "REAL_KG", formatShortest(roll.scaleWeight).toDouble(), 0.0005);
    text(9, "IPT_CODE", roll.inspectionRoom);
    text(10, "MANAGER", roll.workerCode);
    db.CloseRecordset();
    if (!differing.isEmpty())
        qCWarning(lcTerminal).noquote() << "roll number" << roll.rollNumber
                                        << "is stored with other values (" << differing.join(u", ")
                                        << "): another terminal's roll, not this one";
    return differing.isEmpty();
}

} // namespace

DbResult<bool> rollStoredAsWritten(DbAccess& db, const RollRecord& roll) {
    const DbStatus read = db.Query(statements::storedRoll().bind({{u"rollNumber", roll.rollNumber}}));
    if (!read) return read.error();
    return rowCarriesRoll(db, roll);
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
    const DbStatus bound = db.Run(statements::lockTimeout().bind({{u"ms", QString::number(lockTimeoutMs)}}));
    if (!bound) return bound.error();
    const DbStatus read = db.Query(statements::storedRollLocked().bind({{u"rollNumber", roll.rollNumber}}));
    const bool held = !read && db.lastFailureLockTimeout();
    const bool stored = read && rowCarriesRoll(db, roll);
    // The session's lock timeout back to the server's default (wait for a lock without bound), so that the
    // plant's other statements on this connection wait as they always have.
    const DbStatus reset = db.Run(statements::lockTimeout().bind({{u"ms", QStringLiteral("-1")}}));
    if (!read && !held) return read.error();
    if (!reset && db.connectionProvider())
        // A session left with the short bound is given up: the next statement runs on a new one.
        db.connectionProvider()->markLost(QStringLiteral("the lock timeout could not be set back: ") +
                                          reset.error().reason);
    if (held) return RollFate::StillHeld;
    return stored ? RollFate::Stored : RollFate::NotStored;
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
