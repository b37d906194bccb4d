#include "terminal/roll_insert.h"

#include "frame/number_text.h"

namespace rollterm {

QString rollInsertStatement(const RollRecord& r) {
    return QStringLiteral("INSERT INTO MK_DAYMAKE ") +
           QStringLiteral(
               " (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, WEIGHT, "
               "REAL_KG, IPT_CODE, ") +
           QStringLiteral(" MANAGER , INS_DATE, INS_SCODE) ") + QStringLiteral("\r\n") +
           QStringLiteral(" VALUES ( '") + sqlQuoted(r.jobDate) + QStringLiteral("', '") +
           sqlQuoted(r.machineCode) + QStringLiteral("', ") + r.orderSerial + QStringLiteral(", '") +
           sqlQuoted(r.shiftCode) + QStringLiteral("', '") + sqlQuoted(r.rollNumber) +
           QStringLiteral("', '") + sqlQuoted(r.lotNumber) + QStringLiteral("', ") + r.rpm +
           QStringLiteral(", ") + r.rollCount + QStringLiteral(", ") + formatShortest(r.billedWeight) +
           QStringLiteral(", ") + formatShortest(r.scaleWeight) + QStringLiteral(", ") +
           QStringLiteral(" '") + sqlQuoted(r.inspectionRoom) + QStringLiteral("', '") +
           sqlQuoted(r.workerCode) + QStringLiteral("', GETDATE(), '") + sqlQuoted(r.workerCode) +
           QStringLiteral("')");
}

} // namespace rollterm
