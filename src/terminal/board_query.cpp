#include "terminal/board_query.h"

#include "frame/number_text.h"

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

QString boardQuery(const QString& productionDate, const QString& shiftCaption, const QString& sectionCode,
                   const QString& machineCode) {
    const QString crlf = u"\r\n"_s;
    QString q;
    q.reserve(3000);
    q += u" SELECT A.NAME_NO, "_s;
    q +=
        u" '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(H.STYLE_NO, '') + ' ' + ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' + ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE Y.WS_NAME + ' - ' +  ISNULL(C.GUBUN_NAME, '')  END SNAME, "_s;
    q +=
        u" CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(G.ORDER_KG, 0) ELSE  ISNULL(B.ORDER_KG, 0) END AS ORDER_KG, "_s +
        crlf;
    q += u" A.LOT_NO, "_s + u" isnull(X.WEIGHT, 0) as weight, "_s +
         u" E.FT_CODE, A.MACH_CODE, Z.STYLE_NO, A.COM_CODE, "_s;
    q +=
        u" CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME + '(' + I.CLASS_NAME  + ')' ELSE Y.WS_NAME END AS WS_NAME, A.NAME_NO, "_s;
    q += u" B.DAY_GUBUN, A.SERL, B.TG_CODE, A.CHIM_SU, B.TGT_RPM, B.RPM, B.THIS_COUNT, "_s;
    q += u" A.UNITCOUNT, A.ROLL_KG, B.ROLL_CNT, A.WORK_TIME, A.CHG_RATE, B.ORDER_DATE, "_s;
    q += u" B.ORDER_ID, B.WORK_ID, B.MACH_STATUS, D.EMP_KNAME, E.MACH_NAME, F.SNAME, "_s + crlf;
    q +=
        u" C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, '')) as Title, "_s;
    q +=
        u" ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(10),  DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) + ' KG]' AS SNAME1 "_s +
        crlf;
    q += u", A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') AS BODY_GUBUN From MK_ROLL_ORDER A "_s;
    q += u" LEFT OUTER JOIN MK_DAY_ORDER B ON "_s + u" A.MACH_CODE = B.MACH_CODE And A.PO_NO = B.PO_NO "_s +
         u" AND A.COM_CODE = B.COM_CODE AND A.WS_SERL = B.WS_SERL "_s +
         u" AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL "_s;
    q += u" AND B.ORDER_DATE = '"_s + sqlQuoted(productionDate.trimmed()) + u"' "_s;
    q += (shiftCaption == u"(Day)" ? u" AND B.DAY_GUBUN = 'D' "_s : u" AND B.DAY_GUBUN = 'N' "_s) + crlf;
    q += u" INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE "_s;
    q +=
        u" LEFT OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND A.WS_SERL = Y.WS_SERL "_s;
    q += u" LEFT OUTER JOIN MK_WS_PATTERN C "_s + u" ON A.PO_NO = C.PO_NO AND A.COM_CODE = C.COM_CODE "_s +
         u" AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO "_s;
    q +=
        u" LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT "_s +
        u"         From MK_DAYMAKE_MAIN "_s +
        u"         GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE AND B.MACH_CODE = X.MACH_CODE "_s +
        u"   AND B.ORD_SERL = X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN"_s;
    q += u" LEFT OUTER JOIN TCFUSER D ON B.WORK_ID = D.EMP_CODE "_s +
         u" LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE "_s +
         u" LEFT OUTER JOIN TSL15 F ON A.COM_CODE = F.CODE "_s;
    q +=
        u" LEFT OUTER JOIN SMP_REQ G ON A.SMP_NO = G.SMP_NO AND A.BODY_GUBUN = G.BODY_GUBUN AND A.NAME_NO = G.SERL"_s +
        crlf;
    q +=
        u" LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO"_s +
        u" LEFT OUTER JOIN TCF011 I ON I.UPMUGU_CODE = '30' AND I.BULRU_CODE = '20' AND I.CLASS_CODE = G.BODY_GUBUN "_s +
        crlf;
    q +=
        u" LEFT OUTER JOIN SMP_PATTERN J ON A.SMP_NO = J.SMP_NO AND A.BODY_GUBUN = J.BODY_GUBUN AND A.NAME_NO = J.SERL "_s +
        crlf;
    q += u" WHERE E.FT_CODE = '"_s + sqlQuoted(sectionCode) + u"' AND A.MACH_CODE =  '"_s +
         sqlQuoted(machineCode.trimmed()) + u"' "_s;
    q += u" AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y') "_s;
    q += u" ORDER BY A.INS_DATE "_s + crlf;
    return q;
}

} // namespace rollterm
