/*
 * Binds the values of a roll correction or deletion into the catalogue's statements by placeholder
 * name. Nothing here runs or checks them: callers test the unquoted numbers beforehand and pass
 * the bound statements to refusedForBadValue afterwards. A correction needs two statements, one
 * for the roll and one for its work order, and callers run them together in a single write.
 */
#include "terminal/roll_correction_statements.h"

#include "statements/plant_statements.h"

namespace rollterm {

BoundStatement rollCorrectionStatement(const RollCorrection& c) {
    return statements::rollCorrection().bind({{u"room", c.inspectionRoom},
                                              {u"lot", c.lotNumber},
                                              {u"rollCount", c.rollCount},
                                              {u"worker", c.workerCode},
                                              {u"rollNumber", c.rollNumber},
                                              {u"jobDate", c.jobDate},
                                              {u"machine", c.machineCode},
                                              {u"shift", c.shiftCode},
                                              {u"orderSerial", c.orderSerial}});
}

// Binds no roll counter or roll key, only the order's key together with the lot, room and worker
// it takes over; the machine code comes from the roll's row.
BoundStatement orderCorrectionStatement(const RollCorrection& c) {
    return statements::orderCorrection().bind({{u"room", c.inspectionRoom},
                                               {u"lot", c.lotNumber},
                                               {u"worker", c.workerCode},
                                               {u"machine", c.machineCode},
                                               {u"po", c.poNo},
                                               {u"com", c.comCode},
                                               {u"wsSerl", c.wsSerl},
                                               {u"nameNo", c.nameNo},
                                               {u"smpNo", c.smpNo},
                                               {u"bodyGubun", c.bodyGubun}});
}

BoundStatement rollDeletionStatement(const RollDeletion& d) {
    // The lot is bound here alongside the roll's five key fields.
    return statements::rollDeletion().bind({{u"rollNumber", d.rollNumber},
                                            {u"jobDate", d.jobDate},
                                            {u"machine", d.machineCode},
                                            {u"shift", d.shiftCode},
                                            {u"orderSerial", d.orderSerial},
                                            {u"lot", d.lotNumber}});
}

} // namespace rollterm
