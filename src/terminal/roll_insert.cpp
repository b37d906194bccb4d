/*
 * Binds a roll's record into the catalogue's insert. The two weights are doubles turned into text
 * by formatShortest: the billed weight goes under "weight" and the scale's reading under "realKg".
 * All other fields pass as they are.
 */
#include "terminal/roll_insert.h"

#include "frame/number_text.h"
#include "statements/plant_statements.h"

namespace rollterm {

BoundStatement rollInsert(const RollRecord& r) {
    return statements::rollInsert().bind({{u"jobDate", r.jobDate},
                                          {u"machine", r.machineCode},
                                          {u"orderSerial", r.orderSerial},
                                          {u"shift", r.shiftCode},
                                          {u"rollNumber", r.rollNumber},
                                          {u"lot", r.lotNumber},
                                          {u"rpm", r.rpm},
                                          {u"rollCount", r.rollCount},
                                          {u"weight", formatShortest(r.billedWeight)},
                                          {u"realKg", formatShortest(r.scaleWeight)},
                                          {u"room", r.inspectionRoom},
                                          {u"worker", r.workerCode}});
}

} // namespace rollterm
