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

DbResult<bool> rollStoredAsWritten(DbAccess& db, const RollRecord& roll) {
    const DbStatus read = db.Query(statements::storedRoll().bind({{u"rollNumber", roll.rollNumber}}));
    if (!read) return read.error();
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
