#pragma once
// The statement that stores one knitted roll in MK_DAYMAKE.

#include <QString>

namespace rollterm {

struct RollRecord {
    QString jobDate, machineCode, orderSerial, shiftCode, rollNumber, lotNumber, rpm, rollCount;
    float billedWeight = 0, scaleWeight = 0;
    QString inspectionRoom; // "01".."04"
    QString workerCode;
};

// Text values have their quotes doubled; orderSerial, rpm and rollCount go in unquoted and must have been
// checked to be numbers by the caller.
QString rollInsertStatement(const RollRecord& r);

} // namespace rollterm
