#pragma once
// After a correction, a deletion or an order closing whose commit lost its answer: the rows the write
// touched, as this terminal wrote them and as they were before, for the check on a reopened connection, and
// what the operator is told for each outcome.

#include "frame/stored_check.h"
#include "terminal/order_closing_rules.h"
#include "terminal/roll_correction_statements.h"

namespace rollterm {

// A roll as the shift list showed it when it was opened for correction or deletion.
struct ListedRoll {
    QString rollNumber, jobDate, machineCode, shiftCode, orderSerial;
    QString lotNumber, rollCount, inspectionRoom, workerCode, weight;
};

// The roll row (its new lot, counter, room and worker; the rest as listed) and the work order's row (the same
// room, lot and worker).
std::vector<CheckedRow> correctionCheck(const RollCorrection& c, const ListedRoll& listed);
// The roll row gone; before, as listed.
std::vector<CheckedRow> deletionCheck(const ListedRoll& listed);
// The work order's row marked closed.
std::vector<CheckedRow> closingCheck(const OrderKey& k);

OutcomeBoxes correctionOutcomeBoxes(const QString& rollNumber);
OutcomeBoxes deletionOutcomeBoxes(const QString& rollNumber);
OutcomeBoxes closingOutcomeBoxes();

} // namespace rollterm
