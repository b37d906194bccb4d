#include "terminal/roll_store.h"

#include "frame/log_categories.h"
#include "frame/number_text.h"
#include "terminal/roll_number.h"

#include <optional>

namespace rollterm {
namespace {

QString rollNumberCountQuery(const QString& rollNumber) {
    return QStringLiteral(" SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '") + sqlQuoted(rollNumber) +
           QStringLiteral("' ");
}

// The number after the machine's highest of the production date, keeping the number's machine and date part.
std::optional<std::optional<QString>> nextFreeNumber(DbAccess& db, const RollRecord& roll) {
    if (!db.OpenRecordset(nextRollNumberQuery(roll.machineCode, roll.jobDate), 1, 3)) return std::nullopt;
    const QString highest = db.IsEof() ? QString() : db.FieldValue(0);
    db.CloseRecordset();
    const std::optional<QString> sequence = nextRollSequence(highest);
    if (!sequence) return std::optional<QString>{};
    return std::optional<QString>{roll.rollNumber.chopped(2) + *sequence};
}

} // namespace

std::optional<bool> rollNumberStored(DbAccess& db, const QString& rollNumber) {
    if (!db.OpenRecordset(rollNumberCountQuery(rollNumber), 1, 3) || db.IsEof()) return std::nullopt;
    const bool stored = db.FieldValue(0).toInt() > 0;
    db.CloseRecordset();
    return stored;
}

RollStoreResult storeRollUnderFreeNumber(DbAccess& db, RollRecord& roll) {
    const QString shown = roll.rollNumber;
    // The unique roll number index makes the insert itself the check that the number is free: a number taken
    // by another terminal is refused, and the roll goes in under the next free one. A few rounds, since the
    // other terminal may take that one too in the meantime.
    for (int round = 0; round < 5; ++round) {
        if (db.Execute(rollInsertStatement(roll))) return RollStoreResult::Stored;
        const std::optional<bool> taken = rollNumberStored(db, roll.rollNumber);
        if (!taken || !*taken) return RollStoreResult::Failed;
        const auto next = nextFreeNumber(db, roll);
        if (!next) return RollStoreResult::Failed;
        if (!*next) return RollStoreResult::NumbersUsedUp;
        qCInfo(lcTerminal).noquote() << "roll number" << roll.rollNumber
                                     << "was taken by another terminal; saving as" << **next;
        roll.rollNumber = **next;
    }
    qCWarning(lcTerminal).noquote() << "no free roll number found for" << shown;
    return RollStoreResult::Failed;
}

} // namespace rollterm
