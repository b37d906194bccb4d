#pragma once
// The statements that correct or delete a saved roll. A correction stores the roll's new lot, roll counter,
// inspection room and worker, and makes the same lot, room and worker the work order's current ones.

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

// Text values have their quotes doubled. rollCount (roll statement) and wsSerl, nameNo (order statement) go
// in unquoted and must have been checked to be numbers by the caller.
QString rollCorrectionStatement(const RollCorrection& c);
QString orderCorrectionStatement(const RollCorrection& c);

struct RollDeletion {
    QString rollNumber, jobDate, machineCode, shiftCode, orderSerial, lotNumber;
};

// orderSerial goes in unquoted and must have been checked to be a number by the caller.
QString rollDeletionStatement(const RollDeletion& d);

} // namespace rollterm
