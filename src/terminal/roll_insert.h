#pragma once
// The statement that stores one knitted roll in MK_DAYMAKE.

#include "frame/statement_value.h"

#include <QString>

namespace rollterm {

struct RollRecord {
    QString jobDate, machineCode, orderSerial, shiftCode, rollNumber, lotNumber, rpm, rollCount;
    float billedWeight = 0, scaleWeight = 0;
    QString inspectionRoom; // "01".."04"
    QString workerCode;
};

// The catalogue's roll insert with the roll's values; orderSerial, rpm and rollCount are numbers.
BoundStatement rollInsert(const RollRecord& r);

} // namespace rollterm
