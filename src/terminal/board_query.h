#pragma once
// The work-order board query: a machine's open orders for a production date and shift, 37 columns, in the
// order the orders were placed. The hidden order grid SS holds its rows (grid column k = result column k -
// 1).

#include "frame/statement_value.h"

#include <QString>

namespace rollterm {

// shiftCaption is the caption of LBLDN: exactly "(Day)" selects the day shift, anything else the night shift.
BoundStatement boardQuery(const QString& productionDate, const QString& shiftCaption,
                          const QString& sectionCode, const QString& machineCode);

// Columns of the hidden order grid SS (1-based), as the later steps read them.
namespace ss {
inline constexpr int SNAME = 2, ORDER_KG = 3, LOT_NO = 4, WEIGHT = 5, MACH_CODE = 7, STYLE_NO = 8,
                     COM_CODE = 9, WS_NAME = 10, NAME_NO = 11, DAY_GUBUN = 12, SERL = 13, CHIM_SU = 15,
                     RPM = 17, THIS_COUNT = 18, ROLL_KG = 20, ORDER_DATE = 24, WORK_ID = 26, EMP_KNAME = 28,
                     MACH_NAME = 29, CUSTOMER_SNAME = 30, GUBUN_NAME = 31, TITLE = 32, SNAME1 = 33,
                     PO_NO = 34, WS_SERL = 35, SMP_NO = 36, BODY_GUBUN = 37;
}

} // namespace rollterm
