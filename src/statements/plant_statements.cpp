/*
 * Holds the plant database statements as templates. Each getter builds its template once, on first
 * call, into a function-local static that pairs a label with SQL text holding named placeholders,
 * and returns it by reference. Shared fragments let a plain read and its locking variant differ
 * only in the table hint placed between the column list and the key. The board keeps one template
 * per shift. lockBound pairs a lock-timeout setting with its reset, and rowCountsOn undoes the SET
 * NOCOUNT ON that the shift list sends.
 */
#include "statements/plant_statements.h"

namespace rollterm::statements {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString crlf = u"\r\n"_s;
// The values of a stored roll that tell this terminal's roll from another terminal's under the same number.
const QString storedRollValues = u" SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, "_s
                                 u"WEIGHT, REAL_KG, IPT_CODE, MANAGER FROM MK_DAYMAKE"_s;
// The reads that check what a write whose commit lost its answer left behind, and the hint that makes one wait
// for another session's open write of its rows.
const QString listedRollValues = u" SELECT JOB_DATE, MACH_CODE, DAY_GUBUN, ORD_SERL, LOT_NO, THIS_COUNT, IPT_CODE, "_s
                                 u"INS_SCODE, WEIGHT FROM MK_DAYMAKE"_s;
// Reads back exactly the columns that orderCorrection and orderClosing set, under the same
// seven-column key those writes use.
const QString orderStateValues = u" SELECT IPT_CODE, LOT_NO, WORK_ID, HIDE_YN FROM MK_ROLL_ORDER"_s;
const QString orderStateKey = u" "_s
                              u" WHERE MACH_CODE = {t:machine} AND PO_NO = {t:po} AND COM_CODE = {t:com} "_s
                              u" AND WS_SERL = {n:wsSerl} AND NAME_NO = {n:nameNo} AND SMP_NO = {t:smpNo} "_s
                              u" AND BODY_GUBUN = {t:bodyGubun} "_s;
// The memo read uses memoUpdate's key, with wsSerl bound as text there too, whereas the order key
// binds it as a number.
const QString storedMemoValue = u" SELECT SOYO_MEMO FROM MK_WS_STYLE"_s;
const QString storedMemoKey = u" WHERE PO_NO = {t:po} AND COM_CODE = {t:com} AND WS_SERL = {t:wsSerl} AND STEP = "_s
                              u"{n:step} "_s;
// SQL Server's READCOMMITTEDLOCK makes the read wait for another session's uncommitted write
// instead of reading a row version. The hint must follow the table name, so each column fragment
// ends with its FROM table.
const QString lockingRead = u" WITH (READCOMMITTEDLOCK)"_s;
} // namespace

// Lists the rows with USE_YN 'Y' for the bound section, ordered by name.
const StatementTemplate& machineList() {
    static const StatementTemplate t(
        u"machine list"_s, u" SELECT "_s + crlf + u" MACH_CODE, MACH_NAME AS MACH_NAME "_s + crlf +
                               u" From MK_MACHINE "_s + crlf + u" WHERE USE_YN = 'Y' "_s + crlf +
                               u" AND FT_CODE = {t:section} "_s + crlf + u" ORDER BY MACH_NAME "_s + crlf);
    return t;
}

namespace {

// The shift test sits in the LEFT JOIN's ON clause rather than in WHERE. A roll order with no day
// order for that date and shift therefore still appears, with the B columns null.
QString boardText(bool dayShift) {
    QString q;
    q += u" SELECT A.NAME_NO, "_s;
    q +=
        u" '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(H.STYLE_NO, '') + ' ' + ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' + ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE Y.WS_NAME + ' - ' +  ISNULL(C.GUBUN_NAME, '')  END SNAME, "_s;
    // The ordered weight comes from the sample request or from the day order, and is 0 when that
    // row is missing.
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
    // MAKE_JAN is called twice with the same arguments: once raw as Title, and once converted to
    // at most ten characters inside SNAME1.
    q +=
        u" C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, '')) as Title, "_s;
    q +=
        u" ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(10),  DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) + ' KG]' AS SNAME1 "_s +
        crlf;
    q += u", A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') AS BODY_GUBUN From MK_ROLL_ORDER A "_s;
    q += u" LEFT OUTER JOIN MK_DAY_ORDER B ON "_s + u" A.MACH_CODE = B.MACH_CODE And A.PO_NO = B.PO_NO "_s +
         u" AND A.COM_CODE = B.COM_CODE AND A.WS_SERL = B.WS_SERL "_s +
         u" AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL "_s;
    q += u" AND B.ORDER_DATE = {d:date} "_s;
    q += (dayShift ? u" AND B.DAY_GUBUN = 'D' "_s : u" AND B.DAY_GUBUN = 'N' "_s) + crlf;
    q += u" INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE "_s;
    q +=
        u" LEFT OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND A.WS_SERL = Y.WS_SERL "_s;
    q += u" LEFT OUTER JOIN MK_WS_PATTERN C "_s + u" ON A.PO_NO = C.PO_NO AND A.COM_CODE = C.COM_CODE "_s +
         u" AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO "_s;
    // Grouping yields at most one summed weight per date, machine, serial and shift, so a board
    // row is not repeated for each stored roll.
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
    // E is outer-joined, but filtering on E.FT_CODE drops orders whose machine has no MK_MACHINE
    // row.
    q += u" WHERE E.FT_CODE = {t:section} AND A.MACH_CODE =  {t:machine} "_s;
    // Together the three tests keep each row whose HIDE_YN is not 'Y'. The IS NULL test is needed
    // because NULL <> 'Y' is not true. orderClosing sets 'Y' to take a row off the board.
    q += u" AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y') "_s;
    q += u" ORDER BY A.INS_DATE "_s + crlf;
    return q;
}

} // namespace

// Each static is built on its own first use, so the two shifts never share text.
const StatementTemplate& board(bool dayShift) {
    static const StatementTemplate day(u"board (day)"_s, boardText(true));
    static const StatementTemplate night(u"board (night)"_s, boardText(false));
    return dayShift ? day : night;
}

// MAX yields one row holding NULL when the machine has no roll on that date.
const StatementTemplate& highestRollNumber() {
    static const StatementTemplate t(u"highest roll number"_s,
                                     u" SELECT MAX(ROLL_NUM) "_s + crlf + u" FROM MK_DAYMAKE "_s + crlf +
                                         u" WHERE MACH_CODE = {t:machine} "_s + crlf +
                                         u" AND JOB_DATE = {d:jobDate} "_s + crlf);
    return t;
}

// COUNT(*) yields one row even with no match, holding 0.
const StatementTemplate& rollNumberCount() {
    static const StatementTemplate t(u"roll number count"_s,
                                     u" SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = {t:rollNumber} "_s);
    return t;
}

const StatementTemplate& storedRoll() {
    static const StatementTemplate t(u"stored roll"_s, storedRollValues + u" WHERE ROLL_NUM = {t:rollNumber} "_s);
    return t;
}

// INS_DATE comes from the server clock. The worker is bound twice, to MANAGER and to INS_SCODE.
const StatementTemplate& rollInsert() {
    static const StatementTemplate t(
        u"roll insert"_s,
        u"INSERT INTO MK_DAYMAKE "_s +
            u" (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, "_s +
            u" MANAGER , INS_DATE, INS_SCODE) "_s + crlf +
            u" VALUES ( {d:jobDate}, {t:machine}, {n:orderSerial}, {t:shift}, {t:rollNumber}, {t:lot}, {n:rpm}, "_s +
            u"{n:rollCount}, {n:weight}, {n:realKg},  {t:room}, {t:worker}, GETDATE(), {t:worker})"_s);
    return t;
}

// Only the room, lot, roll count and INS_SCODE change; the weight stays as stored. The five-column
// key must match the inserted row.
const StatementTemplate& rollCorrection() {
    static const StatementTemplate t(
        u"roll correction"_s,
        u" UPDATE MK_DAYMAKE SET "_s + crlf + u" IPT_CODE = {t:room}, "_s + crlf + u" LOT_NO = {t:lot}, "_s +
            crlf + u" THIS_COUNT = {n:rollCount}, "_s + crlf + u" INS_SCODE = {t:worker} "_s + crlf +
            u" WHERE ROLL_NUM = {t:rollNumber} AND JOB_DATE = {d:jobDate} AND MACH_CODE = {t:machine}"_s +
            u" AND DAY_GUBUN = {t:shift} AND ORD_SERL = {t:orderSerial}"_s + crlf);
    return t;
}

const StatementTemplate& orderCorrection() {
    static const StatementTemplate t(
        u"order correction"_s, u" UPDATE MK_ROLL_ORDER SET "_s + crlf + u" IPT_CODE = {t:room}, "_s + crlf +
                                   u" LOT_NO = {t:lot}, "_s + crlf + u" WORK_ID = {t:worker} "_s + crlf +
                                   u" WHERE MACH_CODE = {t:machine} "_s + crlf + u" AND PO_NO = {t:po} "_s +
                                   crlf + u" AND COM_CODE = {t:com} "_s + crlf +
                                   u" AND WS_SERL = {n:wsSerl} "_s + crlf + u" AND NAME_NO = {n:nameNo} "_s +
                                   crlf + u" AND SMP_NO = {t:smpNo} "_s + crlf +
                                   u" AND BODY_GUBUN = {t:bodyGubun} "_s + crlf);
    return t;
}

// The key includes LOT_NO, so a row whose lot was corrected since it was read deletes nothing.
const StatementTemplate& rollDeletion() {
    static const StatementTemplate t(
        u"roll deletion"_s,
        u" DELETE FROM MK_DAYMAKE "_s + crlf +
            u" WHERE ROLL_NUM = {t:rollNumber} AND JOB_DATE = {d:jobDate} AND MACH_CODE = {t:machine}"_s +
            u" AND DAY_GUBUN = {t:shift} AND ORD_SERL = {n:orderSerial} AND LOT_NO = {t:lot}"_s + crlf);
    return t;
}

// SET NOCOUNT ON suppresses the row-count messages, so the batch's first result is the select. The
// setting stays on the session until rowCountsOn.
const StatementTemplate& shiftList() {
    static const StatementTemplate t(u"shift list"_s, [] {
        QString q;
        q += u" SET NOCOUNT ON "_s + u"\n"_s;
        q += u" SELECT "_s;
        q += u" A.ROLL_NUM, "_s;
        q += u" A.DAY_GUBUN, "_s;
        // Any DAY_GUBUN other than 'N', NULL included, is labelled Day.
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
        // The inner join, which matches on lot as well, leaves out rolls without a matching
        // MK_DAYMAKE_MAIN row.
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
        q += u" WHERE A.JOB_DATE = {d:date} AND A.DAY_GUBUN = {t:shift} "_s;
        q += u" AND E.FT_CODE = {t:section} "_s;
        q += u" AND A.MACH_CODE = {t:machine} "_s;
        return q;
    }());
    return t;
}

// Style 120 gives "yyyy-mm-dd hh:mi:ss", 19 characters, which fits VARCHAR(20).
const StatementTemplate& serverTime() {
    static const StatementTemplate t(u"server time"_s, u"SELECT CONVERT(VARCHAR(20), GETDATE(), 120) "_s);
    return t;
}

// Hides the order from the board's HIDE_YN filter; the key is the same as the one orderState
// reads.
const StatementTemplate& orderClosing() {
    static const StatementTemplate t(
        u"order closing"_s, u" UPDATE MK_ROLL_ORDER SET "_s + crlf + u" HIDE_YN = 'Y' "_s + crlf +
                                u" WHERE "_s + crlf + u" MACH_CODE = {t:machine} "_s + crlf +
                                u" AND PO_NO = {t:po} "_s + crlf + u" AND COM_CODE = {t:com} "_s + crlf +
                                u" AND WS_SERL = {n:wsSerl} "_s + crlf + u" AND NAME_NO = {n:nameNo} "_s +
                                crlf + u" AND SMP_NO = {t:smpNo} "_s + crlf +
                                u" AND BODY_GUBUN = {t:bodyGubun} "_s + crlf);
    return t;
}

// The procedure's arguments are positional in the order com, po, wsSerl, nameNo, date, so
// reordering them changes their meaning.
const StatementTemplate& lotList() {
    static const StatementTemplate t(
        u"lot list"_s, u" EXEC CHK_LOT_NO_IPHA_MULTI "_s + crlf + u"{t:com}, "_s + crlf + u"{t:po}, "_s +
                           crlf + u"{t:wsSerl}, "_s + crlf + u"{t:nameNo}, "_s + crlf + u"{d:date}"_s);
    return t;
}

// Lists employees with USE_OX '0' in the bound team.
const StatementTemplate& workerList() {
    static const StatementTemplate t(
        u"worker list"_s, u" SELECT TEAM_CODE, EMP_CODE, EMP_KNAME "_s + crlf + u" FROM TCFUSER A "_s + crlf +
                              u" WHERE USE_OX = '0' AND TEAM_CODE = {t:team} "_s + crlf +
                              u" ORDER BY TEAM_CODE, EMP_KNAME "_s);
    return t;
}

const StatementTemplate& rollLabel() {
    // lf is built on each call but is used only while the static is initialised on the first call.
    const QString lf = u"\n"_s;
    static const StatementTemplate t(
        u"roll label"_s,
        u"select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, g.MACH_NAME, a.WEIGHT, b.CHIM_SU"_s +
            lf + u" from mk_daymake a "_s + lf + u"  left outer join mk_day_order b"_s + lf +
            u"  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE = b.MACH_CODE "_s +
            u"       and a.ORD_SERL = b.ORD_SERL and a.DAY_GUBUN = b.DAY_GUBUN"_s + lf +
            u"  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO"_s + lf +
            u"  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO "_s +
            u"       and b.WS_SERL = d.WS_SERL"_s + lf +
            u"  left outer join MK_WS_PATTERN e on b.COM_CODE = e.COM_CODE and b.PO_NO = e.PO_NO "_s +
            u"       and b.WS_SERL = e.WS_SERL and b.NAME_NO = e.NAME_NO"_s + lf +
            u"  left outer join tsl15 f on b.COM_CODE = f.CODE"_s + lf +
            u"  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE"_s + lf +
            u"  where a.ROLL_NUM = {t:rollNumber} "_s);
    return t;
}

const StatementTemplate& memoUpdate() {
    static const StatementTemplate t(
        u"memo update"_s, u" UPDATE MK_WS_STYLE SET "_s + crlf + u" SOYO_MEMO = {t:memo} "_s + crlf +
                              u" WHERE PO_NO = {t:po} "_s + crlf + u" AND COM_CODE = {t:com} "_s + crlf +
                              u" AND WS_SERL = {t:wsSerl} "_s + crlf + u" AND STEP = {n:step} "_s + crlf);
    return t;
}

// Reads the columns listed above for one roll number; the locked variant below waits for open
// writes to the row.
const StatementTemplate& listedRoll() {
    static const StatementTemplate t(u"listed roll"_s, listedRollValues + u" WHERE ROLL_NUM = {t:rollNumber} "_s);
    return t;
}

const StatementTemplate& listedRollLocked() {
    static const StatementTemplate t(u"listed roll (locking read)"_s,
                                     listedRollValues + lockingRead + u" WHERE ROLL_NUM = {t:rollNumber} "_s);
    return t;
}

const StatementTemplate& orderState() {
    static const StatementTemplate t(u"order state"_s, orderStateValues + orderStateKey);
    return t;
}

const StatementTemplate& orderStateLocked() {
    static const StatementTemplate t(u"order state (locking read)"_s,
                                     orderStateValues + lockingRead + orderStateKey);
    return t;
}

const StatementTemplate& storedMemo() {
    static const StatementTemplate t(u"stored memo"_s, storedMemoValue + storedMemoKey);
    return t;
}

const StatementTemplate& storedMemoLocked() {
    static const StatementTemplate t(u"stored memo (locking read)"_s,
                                     storedMemoValue + lockingRead + storedMemoKey);
    return t;
}

// SQL Server's LOCK_TIMEOUT is in milliseconds; -1 waits without limit.
const StatementTemplate& lockTimeout() {
    static const StatementTemplate t(u"lock timeout"_s, u"SET LOCK_TIMEOUT {n:ms}"_s);
    return t;
}

// lockBound(5000) gives the setting bound to 5000 and a reset bound to -1. Sending the reset
// afterwards lets the session's later statements wait without limit again.
LockBound lockBound(int ms) {
    return {lockTimeout().bind({{u"ms", QString::number(ms)}}), lockTimeout().bind({{u"ms", QStringLiteral("-1")}})};
}

const StatementTemplate& storedRollLocked() {
    static const StatementTemplate t(u"stored roll (locking read)"_s,
                                     storedRollValues + lockingRead + u" WHERE ROLL_NUM = {t:rollNumber} "_s);
    return t;
}

// Turns row counts back on after shiftList's SET NOCOUNT ON, which otherwise holds for the rest of
// the session.
const StatementTemplate& rowCountsOn() {
    static const StatementTemplate t(u"row counts on"_s, u"SET NOCOUNT OFF"_s);
    return t;
}

} // namespace rollterm::statements
