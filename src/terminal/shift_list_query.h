#pragma once
// The shift production list: the statement that lists a machine's rolls of one production date and shift, the
// 29 columns of the list grid SS1 (one per statement column, in select order), and which shift comes before
// the one on screen.

#include "frame/statement_value.h"
#include "frame/view_elements.h"

#include <QString>

#include <array>

namespace rollterm {

// The catalogue's shift list with its values; the shift code is "D" or "N".
BoundStatement shiftListQuery(const QString& productionDate, const QString& shiftCode,
                              const QString& sectionCode, const QString& machineCode);

// Columns of the list grid SS1 (1-based), as correction, deletion, relabelling and the pickers read them.
namespace ss1 {
inline constexpr int ROLL_NUM = 1, DAY_GUBUN = 2, DNNAME = 3, SNAME = 4, ORDER_KG = 5, MAKE_KG = 6,
                     FT_CODE = 7, MACH_CODE = 8, MACH_NAME = 9, STYLE_NO = 10, COM_CODE = 11,
                     CUSTOMER_SNAME = 12, WS_NAME = 13, NAME_NO = 14, GUBUN_NAME = 15, INS_SCODE = 16,
                     EMP_KNAME = 17, ORD_SERL = 18, IPT_CODE = 19, JOB_DATE = 20, LOT_NO = 21, RPM = 22,
                     THIS_COUNT = 23, WEIGHT = 24, CHIM_SU = 25, PO_NO = 26, WS_SERL = 27, SMP_NO = 28,
                     BODY_GUBUN = 29;
inline constexpr int kColumnCount = 29;
} // namespace ss1

struct ShiftListColumn {
    const char16_t* header;
    bool shown;
    double width; // grid character units; 0 = the grid's default width
    int decimals; // >= 0: a number shown with that many decimals
};

// The fixed design of SS1: headers, the seven shown columns with their widths, the number formats.
const std::array<ShiftListColumn, ss1::kColumnCount>& shiftListColumns();
void applyShiftListColumns(Grid& grid);

struct ShiftKey {
    QString productionDate; // "YYYY/MM/DD"
    QString shiftCode;      // "D" or "N"
};

// The shift before the one shown: after a day shift the night shift of the day before, after a night shift
// the day shift of the same production date. dateCaption is LBLDATE, shiftCaption LBLDN. Throws AppError when
// the production date cannot be read as a date.
ShiftKey shiftBefore(const QString& dateCaption, const QString& shiftCaption);

// Totals under the list: "#,##0" rolls and "#,###,##0.00" kilograms followed by "  (Kg)".
QString rollCountText(int rolls);
QString totalWeightText(double kilograms);

} // namespace rollterm
