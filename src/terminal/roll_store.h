#pragma once
// Storing a new roll inside the save transaction under a roll number no other roll holds. Two terminals may
// serve one machine: the number shown when the order was taken up can have been used by the other one since.
// Then the roll is stored under the next free number of its machine and production date.

#include "frame/db_access.h"
#include "frame/message_service.h"
#include "terminal/roll_insert.h"

namespace rollterm {

enum class RollStored { Stored, NumbersUsedUp };

// Inserts `roll` (inside the caller's transaction). When its number is taken (the unique index on ROLL_NUM
// refuses the insert), `roll.rollNumber` becomes the next free one (the same machine name and date part, the
// sequence after the machine's highest of the production date). NumbersUsedUp when the machine's 99 numbers
// of the date are gone. Throws AppError when the highest stored number does not end in two digits.
DbResult<RollStored> storeRollUnderFreeNumber(DbAccess& db, RollRecord& roll);

// Whether a roll of that number is stored.
DbResult<bool> rollNumberStored(DbAccess& db, const QString& rollNumber);

// Whether `roll` itself is stored: a row under its number that carries every value this terminal wrote for it
// (machine, production date, shift, order, lot, counter, RPM, billed and scale weight, inspection room,
// worker). False when no row holds the number, or when the row there holds other values: then it is another
// terminal's roll, saved under the same number while this terminal's link was down.
DbResult<bool> rollStoredAsWritten(DbAccess& db, const RollRecord& roll);

enum class RollFate { Stored, NotStored, StillHeld };

// What became of a save whose commit lost the link, read under a lock that waits at most `lockTimeoutMs` for
// the row (SQL Server: the READCOMMITTEDLOCK hint under SET LOCK_TIMEOUT). Stored: the row carries every
// value this terminal wrote; NotStored: no row, or another terminal's row under that number; StillHeld: the
// old session's transaction still holds the row (error 1222), so it may still commit or roll back. Used on
// the plant's SQL Server only (on the embedded engine a commit cannot lose a link).
DbResult<RollFate> rollFateByLockingRead(DbAccess& db, const RollRecord& roll, int lockTimeoutMs);

// The machine's highest roll number of a production date ("" when none).
DbResult<QString> highestRollNumber(DbAccess& db, const QString& machineCode, const QString& jobDate);

namespace texts {
// The machine's roll numbers of the production date are used up (99 rolls).
inline MessageBox rollNumbersUsedUp() {
    return {QStringLiteral("Warning"),
            bilingual(QStringLiteral(
                          "이 호기의 금일 단번(99)을 모두 사용하였습니다.  관리자에게 문의 하십시오.     "),
                      QStringLiteral("No roll number left for this machine today (99 rolls).     ")),
            BoxIcon::Warning, BoxButtons::Ok};
}
} // namespace texts

} // namespace rollterm
