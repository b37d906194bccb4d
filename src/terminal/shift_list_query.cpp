#include "terminal/shift_list_query.h"

#include "frame/app_error.h"
#include "frame/number_text.h"

#include <QDate>

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

QString shiftListQuery(const QString& productionDate, const QString& shiftCode, const QString& sectionCode,
                       const QString& machineCode) {
    const QString crlf = u"\r\n"_s;
    QString q;
    q.reserve(2600);
    q += u" SET NOCOUNT ON "_s + u"\n"_s;
    q += u" SELECT "_s;
    q += u" A.ROLL_NUM, "_s;
    q += u" A.DAY_GUBUN, "_s;
    q += u" CASE WHEN A.DAY_GUBUN = 'N' THEN '(Night)' ELSE '(Day)' END AS DNNAME, "_s;
    q +=
        u" '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END + ' - ' +  ISNULL(C.GUBUN_NAME, '') AS SNAME, "_s;
    q += u" D.ORDER_KG, "_s + crlf;
    q += u" X.WEIGHT, "_s;
    q += u" E.FT_CODE, A.MACH_CODE, "_s;
    q += u" E.MACH_NAME + ' 호기' AS MACH_NAME, "_s;
    q +=
        u" Z.STYLE_NO, D.COM_CODE, F.SNAME, CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END AS WS_NAME, D.NAME_NO, C.GUBUN_NAME, "_s;
    q += u" A.INS_SCODE, B.EMP_KNAME , A.ORD_SERL, A.IPT_CODE, A.JOB_DATE, A.LOT_NO, "_s;
    q += u" A.RPM, A.THIS_COUNT, A.Weight, D.CHIM_SU, D.PO_NO, D.WS_SERL, D.SMP_NO, D.BODY_GUBUN "_s;
    q += u" From MK_DAYMAKE A "_s;
    q += u" LEFT OUTER JOIN MK_DAY_ORDER  D ON A.MACH_CODE = D.MACH_CODE "_s;
    q += u" AND A.DAY_GUBUN = D.DAY_GUBUN  AND A.ORD_SERL = D.ORD_SERL AND A.JOB_DATE = D.ORDER_DATE "_s;
    q += u" INNER JOIN MK_JSTYLE Z ON D.PO_NO = Z.PO_NO AND D.COM_CODE = Z.COM_CODE "_s;
    q +=
        u" LEFT OUTER JOIN MK_WORKSHEET Y ON D.PO_NO = Y.PO_NO AND D.COM_CODE = Y.COM_CODE AND D.WS_SERL = Y.WS_SERL "_s;
    q += u" INNER JOIN MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE AND A.MACH_CODE = X.MACH_CODE "_s;
    q += u"   AND A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO"_s;
    q +=
        u" LEFT OUTER JOIN SMP_REQ G ON D.SMP_NO = G.SMP_NO AND D.BODY_GUBUN = G.BODY_GUBUN AND D.WS_SERL = G.SERL"_s +
        crlf;
    q += u" LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO"_s;
    q += u" LEFT OUTER JOIN TCFUSER B ON A.INS_SCODE = B.EMP_CODE "_s;
    q += u" LEFT OUTER JOIN MK_WS_PATTERN C ON D.PO_NO = C.PO_NO "_s;
    q += u" AND D.COM_CODE = C.COM_CODE AND D.WS_SERL = C.WS_SERL AND D.NAME_NO = C.NAME_NO "_s;
    q += u" LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE "_s;
    q += u" LEFT OUTER JOIN TSL15 F ON D.COM_CODE = F.CODE "_s;
    q += u" WHERE A.JOB_DATE = '"_s + sqlQuoted(productionDate.trimmed()) + u"' AND A.DAY_GUBUN = '"_s +
         sqlQuoted(shiftCode) + u"' "_s;
    q += u" AND E.FT_CODE = '"_s + sqlQuoted(sectionCode) + u"' "_s;
    q += u" AND A.MACH_CODE = '"_s + sqlQuoted(machineCode) + u"' "_s;
    return q;
}

const std::array<ShiftListColumn, ss1::kColumnCount>& shiftListColumns() {
    static const std::array<ShiftListColumn, ss1::kColumnCount> columns{{
        {u"        단번         (Roll No)", true, 12.5, -1},
        {u"GUBUN", false, 0, -1},
        {u"주/야", false, 0, -1},
        {u"SNAME", false, 0, -1},
        {u"ORDER_KG", false, 0, -1},
        {u"MAKE_KG", false, 0, -1},
        {u"생산팀코드", false, 0, -1},
        {u"호기코드", false, 0, -1},
        {u"호기명", false, 0, -1},
        {u"STYLE_NO", false, 0, -1},
        {u"거래처코드", false, 0, -1},
        {u"거래처명", false, 0, -1},
        {u"작지명", false, 0, -1},
        {u"콤보코드", false, 0, -1},
        {u"          콤보명          (Combo)", true, 14.83, -1},
        {u"작업자코드", false, 0, -1},
        {u"     작업자     (Worker)", true, 10.5, -1},
        {u"SERL", false, 0, -1},
        {u"IPT_CODE", false, 0, -1},
        {u"작업일", false, 0, -1},
        {u"LOT NO", true, 0, -1},
        {u"RPM", true, 5.75, 1},
        {u"COUNT", true, 6.5, 1},
        {u" 중량 (Kg)   (Weight    (Kg))", true, 8.25, 2},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
    }};
    return columns;
}

void applyShiftListColumns(Grid& grid) {
    grid.setColumnCount(ss1::kColumnCount);
    const auto& design = shiftListColumns();
    for (int c = 0; c < ss1::kColumnCount; ++c) {
        Grid::Column& col = grid.columns[static_cast<std::size_t>(c)];
        col.header = QString::fromUtf16(design[c].header);
        col.hidden = !design[c].shown;
        col.width = design[c].width;
        col.decimals = design[c].decimals;
        col.thousands = false;
        col.align = design[c].decimals >= 0 ? Align::Right : Align::Left;
    }
}

ShiftKey shiftBefore(const QString& dateCaption, const QString& shiftCaption) {
    const QString shown = dateCaption.trimmed();
    const QDate date = QDate::fromString(shown, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid()) throw AppError(QStringLiteral("생산일을 날짜로 읽을 수 없습니다: '%1'").arg(shown));
    if (shiftCaption == u"(Day)")
        return {date.addDays(-1).toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("N")};
    return {shown, QStringLiteral("D")};
}

QString rollCountText(int rolls) {
    return formatFixed(rolls, 0, true);
}

QString totalWeightText(double kilograms) {
    return formatFixed(kilograms, 2, true) + QStringLiteral("  (Kg)");
}

} // namespace rollterm
