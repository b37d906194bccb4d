#pragma once
// The statements that correct or delete a saved roll. A correction stores the roll's new lot, roll counter,
// inspection room and worker, and makes the same lot, room and worker the work order's current ones.

#include "frame/statement_value.h"

#include <QString>

namespace rollterm {

struct RollCorrection {
    QString inspectionRoom; // "01".."04"
    QString lotNumber, rollCount, workerCode;
    // The roll's key.
    QString rollNumber, jobDate, machineCode, shiftCode, orderSerial;
    // The work order's key (the machine code above is part of it).
    QString poNo, comCode, wsSerl, nameNo, smpNo, bodyGubun;
};

// The catalogue's statements with the correction's values: rollCount (roll statement) and wsSerl, nameNo
// (order statement) are numbers.
BoundStatement rollCorrectionStatement(const RollCorrection& c);
BoundStatement orderCorrectionStatement(const RollCorrection& c);

struct RollDeletion {
    QString rollNumber, jobDate, machineCode, shiftCode, orderSerial, lotNumber;
};

// orderSerial is a number.
BoundStatement rollDeletionStatement(const RollDeletion& d);

} // namespace rollterm
