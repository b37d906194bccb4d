/*
 * Builds the fixed table of catalogue samples. Each sample pairs a name, a statement from the
 * plant or requirement catalogue bound to fixed values, the exact SQL text that binding must
 * produce, and a flag. The flag is false for every sample whose text inserts, updates or deletes
 * rows, and true for the reads and procedure calls. A few conditions are bound first and reused,
 * alone or combined through joined, by the look-up and finder samples, so one condition text is
 * checked inside several statements. The whole list is built anew on each call.
 */
#include "catalogue_samples.h"

#include "statements/plant_statements.h"
#include "statements/requirement_statements.h"

namespace rollterm::testing {

namespace cat = rollterm::statements;

// The texts are written out here, once: they are the texts SQL Server has always received from the terminal
// for these values, blanks and line breaks included.
std::vector<CatalogueSample> catalogueSamples() {
    // One date is bound into every date-dependent sample and is also passed straight to
    // styleCondition. It appears in the expected texts exactly as written, slashes included and
    // inside quotes, so binding does no date conversion. The lot list and both requirement calls
    // pass it as the first procedure argument. None of the expected texts is built from this
    // variable, so changing it means rewriting the literal in each of them.
    const QString date = QStringLiteral("2026/12/11");
    // Machine code bound under the name machine; every sample that binds it shows it quoted after
    // MACH_CODE =. The machine list binds only the section, which ends up as FT_CODE = '03', and
    // does not use it. Order closing and order state bind it together with the same order key.
    // Closing writes HIDE_YN = 'Y', and the board text keeps only rows whose HIDE_YN is null, 'N'
    // or not 'Y', so in these texts a closed order drops off the board.
    const QString m = QStringLiteral("M0301");
    // A code and name table is given as table, code column and name column, in that order, as the
    // look-up text select BUY_CODE, BUY_NAME from MK_BUYER shows. The names are copied into the
    // SQL with their case unchanged: the customer samples pass tsl15, code and sname in one place
    // and TSL15, CODE and sname in another, and the expected texts keep both spellings. A look-up
    // matches on the name column; the finders with both flags true sort by the name column first,
    // so buyers come out ordered by BUY_NAME, BUY_CODE.
    const cat::CodeNameTable buyers{QStringLiteral("MK_BUYER"), QStringLiteral("BUY_CODE"),
                                    QStringLiteral("BUY_NAME")};
    // Styles use PO_NO as the code and STYLE_NO as the name. A style look-up therefore matches on
    // STYLE_NO and selects PO_NO, STYLE_NO, and the style finder orders by STYLE_NO, PO_NO. Every
    // style sample is combined with one of the styleCondition results below, which carry the
    // customer, group and progress tests. The look-up and finder texts only add the table and
    // column names, the match and the ordering around that condition.
    const cat::CodeNameTable styles{QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"),
                                    QStringLiteral("STYLE_NO")};
    // A condition with no placeholders, bound with an empty map; its text is SELL_COM = 'Y' AND
    // TRANS_GUBUN = 'Y'. The customer look-up appends it after and, the plain customer finder puts
    // it alone in parentheses after WHERE, and the searched customer finder joins it with
    // customerBegins. A change to this condition therefore shows up in three expected texts at
    // once.
    const BoundStatement selling = cat::sellingCustomers().bind({});
    // styleCondition returns a statement that is already bound, so its values come in as arguments
    // rather than through bind. With a customer, a textile group and InProgress, the text is
    // COM_CODE = '0001', then PO_NO IN a subquery on MK_WORKSHEET with TG_CODE = '10', then
    // IS_MAKE = 'Y' with MAKE_DATE on or before the date or null. The grouped style look-up sample
    // shows this text appended after and.
    const BoundStatement inProgress = cat::styleCondition(QStringLiteral("0001"), QStringLiteral("10"),
                                                          cat::StyleProgress::InProgress, date);
    // With the textile group left empty, no TG_CODE subquery is written at all, so an empty group
    // drops that test instead of matching an empty code. NotInProgress reverses the progress test:
    // IS_MAKE = 'N', or IS_MAKE = 'Y' with MAKE_DATE after the date. The same condition feeds one
    // style look-up and, joined with styleBegins, the style finder, where its trailing line break
    // stays in front of the added AND.
    const BoundStatement notInProgress =
        cat::styleCondition(QStringLiteral("0001"), QString(), cat::StyleProgress::NotInProgress, date);
    // With no customer, no group and StyleProgress::Any, the text is only COM_CODE = '' followed
    // by a blank. An empty customer is still written as an empty quoted code, unlike the empty
    // group above, and Any adds no IS_MAKE or MAKE_DATE test. The date argument therefore leaves
    // no trace in this text, and the look-up built on it matches on STYLE_NO plus that empty code
    // alone.
    const BoundStatement noCustomer =
        cat::styleCondition(QString(), QString(), cat::StyleProgress::Any, date);
    // The pattern carries its own trailing percent sign; binding adds none. Its apostrophe is
    // doubled when bound, so the buyer finder text reads BUY_NAME LIKE 'O''N%'. The same doubling
    // appears for the buyer value B'01 in the second requirement call, which shows that a quote
    // inside any bound value comes out escaped rather than ending the literal early.
    const BoundStatement buyerBegins = cat::buyerNameBegins().bind({{u"pattern", QStringLiteral("O'N%")}});
    // A pattern of non-ASCII text. The expected text of the searched customer finder keeps its
    // characters unchanged after SNAME LIKE, joined behind the selling condition. That finder's
    // own search term is a single non-ASCII character too, and it comes out wrapped in percent
    // signs on both sides, once for the code column and once for the name column.
    const BoundStatement customerBegins =
        cat::customerNameBegins().bind({{u"pattern", QStringLiteral("대한%")}});
    // Bound to ST%, it becomes STYLE_NO LIKE 'ST%' followed by a blank and a line break. It is
    // used only joined after notInProgress in the style finder, where the expected WHERE clause
    // shows both parts inside one pair of parentheses. That finder passes an empty search, and its
    // text gains no extra LIKE test on the code and name columns.
    const BoundStatement styleBegins = cat::styleNumberBegins().bind({{u"pattern", QStringLiteral("ST%")}});
    // Several pairs show how bind places values. A value may be quoted in one statement and bare
    // in another: the order serial 1 is '1' in the roll correction but 1 in the roll deletion. One
    // name can fill two places, as worker fills both MANAGER and INS_SCODE in the roll insert. An
    // empty QString binds as '', as smpNo and bodyGubun do in the order samples. board(true) and
    // board(false) differ only in DAY_GUBUN 'D' against 'N'. In the finders, both flags true wrap
    // the search in percent signs, while both false only append one.
    return {
        {"machine list", cat::machineList().bind({{u"section", QStringLiteral("03")}}),
         QStringLiteral(" SELECT \r\n MACH_CODE, MACH_NAME AS MACH_NAME \r\n"
                        " From MK_MACHINE \r\n WHERE USE_YN = 'Y' \r\n"
                        " AND FT_CODE = '03' \r\n ORDER BY MACH_NAME \r\n"),
         true},
        {"board (day)",
         cat::board(true).bind({{u"date", date}, {u"section", QStringLiteral("03")}, {u"machine", m}}),
         QStringLiteral(
             " SELECT A.NAME_NO,  '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN "
             "ISNULL(H.STYLE_NO, '') + ' ' + ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' "
             "+ ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE Y.WS_NAME + ' - ' +  ISNULL(C.GUBUN_NAME, "
             "'')  END SNAME,  CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(G.ORDER_KG, 0) ELSE "
             " ISNULL(B.ORDER_KG, 0) END AS ORDER_KG, \r\n"
             " A.LOT_NO,  isnull(X.WEIGHT, 0) as weight,  E.FT_CODE, A.MACH_CODE, Z.STYLE_NO, "
             "A.COM_CODE,  CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME + '(' + I.CLASS_NAME "
             " + ')' ELSE Y.WS_NAME END AS WS_NAME, A.NAME_NO,  B.DAY_GUBUN, A.SERL, B.TG_CODE, "
             "A.CHIM_SU, B.TGT_RPM, B.RPM, B.THIS_COUNT,  A.UNITCOUNT, A.ROLL_KG, B.ROLL_CNT, "
             "A.WORK_TIME, A.CHG_RATE, B.ORDER_DATE,  B.ORDER_ID, B.WORK_ID, B.MACH_STATUS, "
             "D.EMP_KNAME, E.MACH_NAME, F.SNAME, \r\n C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, "
             "A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, '')) "
             "as Title,  ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(10),  DBO.MAKE_JAN(A.COM_CODE, "
             "A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) "
             "+ ' KG]' AS SNAME1 \r\n, A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') "
             "AS BODY_GUBUN From MK_ROLL_ORDER A  LEFT OUTER JOIN MK_DAY_ORDER B ON  A.MACH_CODE "
             "= B.MACH_CODE And A.PO_NO = B.PO_NO  AND A.COM_CODE = B.COM_CODE AND A.WS_SERL "
             "= B.WS_SERL  AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL  AND B.ORDER_DATE "
             "= '2026/12/11'  AND B.DAY_GUBUN = 'D' \r\n"
             " INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE  LEFT "
             "OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND "
             "A.WS_SERL = Y.WS_SERL  LEFT OUTER JOIN MK_WS_PATTERN C  ON A.PO_NO = C.PO_NO AND "
             "A.COM_CODE = C.COM_CODE  AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO  "
             "LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) "
             "AS WEIGHT          From MK_DAYMAKE_MAIN          GROUP BY JOB_DATE, MACH_CODE, "
             "ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE AND B.MACH_CODE = X.MACH_CODE "
             "   AND B.ORD_SERL = X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN LEFT OUTER JOIN TCFUSER "
             "D ON B.WORK_ID = D.EMP_CODE  LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE "
             " LEFT OUTER JOIN TSL15 F ON A.COM_CODE = F.CODE  LEFT OUTER JOIN SMP_REQ G ON "
             "A.SMP_NO = G.SMP_NO AND A.BODY_GUBUN = G.BODY_GUBUN AND A.NAME_NO = G.SERL\r\n"
             " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO LEFT OUTER JOIN TCF011 I ON "
             "I.UPMUGU_CODE = '30' AND I.BULRU_CODE = '20' AND I.CLASS_CODE = G.BODY_GUBUN \r\n"
             " LEFT OUTER JOIN SMP_PATTERN J ON A.SMP_NO = J.SMP_NO AND A.BODY_GUBUN = J.BODY_GUBUN "
             "AND A.NAME_NO = J.SERL \r\n WHERE E.FT_CODE = '03' AND A.MACH_CODE =  'M0301' "
             " AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y')  ORDER BY A.INS_DATE "
             "\r\n"),
         true},
        {"board (night)",
         cat::board(false).bind({{u"date", date}, {u"section", QStringLiteral("03")}, {u"machine", m}}),
         QStringLiteral(
             " SELECT A.NAME_NO,  '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN "
             "ISNULL(H.STYLE_NO, '') + ' ' + ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' "
             "+ ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE Y.WS_NAME + ' - ' +  ISNULL(C.GUBUN_NAME, "
             "'')  END SNAME,  CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(G.ORDER_KG, 0) ELSE "
             " ISNULL(B.ORDER_KG, 0) END AS ORDER_KG, \r\n"
             " A.LOT_NO,  isnull(X.WEIGHT, 0) as weight,  E.FT_CODE, A.MACH_CODE, Z.STYLE_NO, "
             "A.COM_CODE,  CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME + '(' + I.CLASS_NAME "
             " + ')' ELSE Y.WS_NAME END AS WS_NAME, A.NAME_NO,  B.DAY_GUBUN, A.SERL, B.TG_CODE, "
             "A.CHIM_SU, B.TGT_RPM, B.RPM, B.THIS_COUNT,  A.UNITCOUNT, A.ROLL_KG, B.ROLL_CNT, "
             "A.WORK_TIME, A.CHG_RATE, B.ORDER_DATE,  B.ORDER_ID, B.WORK_ID, B.MACH_STATUS, "
             "D.EMP_KNAME, E.MACH_NAME, F.SNAME, \r\n C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, "
             "A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, '')) "
             "as Title,  ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(10),  DBO.MAKE_JAN(A.COM_CODE, "
             "A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) "
             "+ ' KG]' AS SNAME1 \r\n, A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') "
             "AS BODY_GUBUN From MK_ROLL_ORDER A  LEFT OUTER JOIN MK_DAY_ORDER B ON  A.MACH_CODE "
             "= B.MACH_CODE And A.PO_NO = B.PO_NO  AND A.COM_CODE = B.COM_CODE AND A.WS_SERL "
             "= B.WS_SERL  AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL  AND B.ORDER_DATE "
             "= '2026/12/11'  AND B.DAY_GUBUN = 'N' \r\n"
             " INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE  LEFT "
             "OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND "
             "A.WS_SERL = Y.WS_SERL  LEFT OUTER JOIN MK_WS_PATTERN C  ON A.PO_NO = C.PO_NO AND "
             "A.COM_CODE = C.COM_CODE  AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO  "
             "LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) "
             "AS WEIGHT          From MK_DAYMAKE_MAIN          GROUP BY JOB_DATE, MACH_CODE, "
             "ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE AND B.MACH_CODE = X.MACH_CODE "
             "   AND B.ORD_SERL = X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN LEFT OUTER JOIN TCFUSER "
             "D ON B.WORK_ID = D.EMP_CODE  LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE "
             " LEFT OUTER JOIN TSL15 F ON A.COM_CODE = F.CODE  LEFT OUTER JOIN SMP_REQ G ON "
             "A.SMP_NO = G.SMP_NO AND A.BODY_GUBUN = G.BODY_GUBUN AND A.NAME_NO = G.SERL\r\n"
             " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO LEFT OUTER JOIN TCF011 I ON "
             "I.UPMUGU_CODE = '30' AND I.BULRU_CODE = '20' AND I.CLASS_CODE = G.BODY_GUBUN \r\n"
             " LEFT OUTER JOIN SMP_PATTERN J ON A.SMP_NO = J.SMP_NO AND A.BODY_GUBUN = J.BODY_GUBUN "
             "AND A.NAME_NO = J.SERL \r\n WHERE E.FT_CODE = '03' AND A.MACH_CODE =  'M0301' "
             " AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y')  ORDER BY A.INS_DATE "
             "\r\n"),
         true},
        {"highest roll number", cat::highestRollNumber().bind({{u"machine", m}, {u"jobDate", date}}),
         QStringLiteral(" SELECT MAX(ROLL_NUM) \r\n FROM MK_DAYMAKE \r\n"
                        " WHERE MACH_CODE = 'M0301' \r\n AND JOB_DATE = '2026/12/11' \r\n"),
         true},
        {"stored roll", cat::storedRoll().bind({{u"rollNumber", QStringLiteral("A01-26121101")}}),
         QStringLiteral(" SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, "
                        "REAL_KG, IPT_CODE, MANAGER FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121101' "),
         true},
        {"roll insert",
         cat::rollInsert().bind({{u"jobDate", date},
                                 {u"machine", m},
                                 {u"orderSerial", QStringLiteral("1")},
                                 {u"shift", QStringLiteral("D")},
                                 {u"rollNumber", QStringLiteral("A01-26121199")},
                                 {u"lot", QStringLiteral("L-1")},
                                 {u"rpm", QStringLiteral("24.5")},
                                 {u"rollCount", QStringLiteral("1500")},
                                 {u"weight", QStringLiteral("12.4")},
                                 {u"realKg", QStringLiteral("12.31")},
                                 {u"room", QStringLiteral("03")},
                                 {u"worker", QStringLiteral("E001")}}),
         QStringLiteral(
             "INSERT INTO MK_DAYMAKE  (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, "
             "RPM, THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE,  MANAGER , INS_DATE, INS_SCODE) \r\n"
             " VALUES ( '2026/12/11', 'M0301', 1, 'D', 'A01-26121199', 'L-1', 24.5, 1500, 12.4, "
             "12.31,  '03', 'E001', GETDATE(), 'E001')"),
         false},
        {"roll correction",
         cat::rollCorrection().bind({{u"room", QStringLiteral("02")},
                                     {u"lot", QStringLiteral("L-2")},
                                     {u"rollCount", QStringLiteral("77")},
                                     {u"worker", QStringLiteral("E002")},
                                     {u"rollNumber", QStringLiteral("A01-26121101")},
                                     {u"jobDate", date},
                                     {u"machine", m},
                                     {u"shift", QStringLiteral("D")},
                                     {u"orderSerial", QStringLiteral("1")}}),
         QStringLiteral(
             " UPDATE MK_DAYMAKE SET \r\n IPT_CODE = '02', \r\n"
             " LOT_NO = 'L-2', \r\n THIS_COUNT = 77, \r\n"
             " INS_SCODE = 'E002' \r\n WHERE ROLL_NUM = 'A01-26121101' AND JOB_DATE = '2026/12/11' "
             "AND MACH_CODE = 'M0301' AND DAY_GUBUN = 'D' AND ORD_SERL = '1'\r\n"),
         false},
        {"order correction",
         cat::orderCorrection().bind({{u"room", QStringLiteral("02")},
                                      {u"lot", QStringLiteral("L-2")},
                                      {u"worker", QStringLiteral("E002")},
                                      {u"machine", m},
                                      {u"po", QStringLiteral("PO1")},
                                      {u"com", QStringLiteral("0001")},
                                      {u"wsSerl", QStringLiteral("1")},
                                      {u"nameNo", QStringLiteral("2")},
                                      {u"smpNo", QString()},
                                      {u"bodyGubun", QString()}}),
         QStringLiteral(" UPDATE MK_ROLL_ORDER SET \r\n IPT_CODE = '02', \r\n"
                        " LOT_NO = 'L-2', \r\n WORK_ID = 'E002' \r\n"
                        " WHERE MACH_CODE = 'M0301' \r\n AND PO_NO = 'PO1' \r\n"
                        " AND COM_CODE = '0001' \r\n AND WS_SERL = 1 \r\n"
                        " AND NAME_NO = 2 \r\n AND SMP_NO = '' \r\n"
                        " AND BODY_GUBUN = '' \r\n"),
         false},
        {"roll deletion",
         cat::rollDeletion().bind({{u"rollNumber", QStringLiteral("A01-26121101")},
                                   {u"jobDate", date},
                                   {u"machine", m},
                                   {u"shift", QStringLiteral("D")},
                                   {u"orderSerial", QStringLiteral("1")},
                                   {u"lot", QStringLiteral("L-1")}}),
         QStringLiteral(
             " DELETE FROM MK_DAYMAKE \r\n WHERE ROLL_NUM = 'A01-26121101' AND JOB_DATE = '2026/12/11' "
             "AND MACH_CODE = 'M0301' AND DAY_GUBUN = 'D' AND ORD_SERL = 1 AND LOT_NO = 'L-1'\r\n"),
         false},
        {"shift list",
         cat::shiftList().bind({{u"date", date},
                                {u"shift", QStringLiteral("D")},
                                {u"section", QStringLiteral("03")},
                                {u"machine", m}}),
         QStringLiteral(
             " SET NOCOUNT ON \n SELECT  A.ROLL_NUM,  A.DAY_GUBUN,  CASE WHEN A.DAY_GUBUN = "
             "'N' THEN '(Night)' ELSE '(Day)' END AS DNNAME,  '[' + Z.STYLE_NO + '] ' + CASE "
             "WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END + ' - ' +  ISNULL(C.GUBUN_NAME, "
             "'') AS SNAME,  D.ORDER_KG, \r\n X.WEIGHT,  E.FT_CODE, A.MACH_CODE,  E.MACH_NAME "
             "+ ' 호기' AS MACH_NAME,  Z.STYLE_NO, D.COM_CODE, F.SNAME, CASE WHEN Z.STYLE_NO = "
             "'샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END AS WS_NAME, D.NAME_NO, C.GUBUN_NAME,  "
             "A.INS_SCODE, B.EMP_KNAME , A.ORD_SERL, A.IPT_CODE, A.JOB_DATE, A.LOT_NO,  A.RPM, "
             "A.THIS_COUNT, A.Weight, D.CHIM_SU, D.PO_NO, D.WS_SERL, D.SMP_NO, D.BODY_GUBUN "
             " From MK_DAYMAKE A  LEFT OUTER JOIN MK_DAY_ORDER  D ON A.MACH_CODE = D.MACH_CODE "
             " AND A.DAY_GUBUN = D.DAY_GUBUN  AND A.ORD_SERL = D.ORD_SERL AND A.JOB_DATE = D.ORDER_DATE "
             " INNER JOIN MK_JSTYLE Z ON D.PO_NO = Z.PO_NO AND D.COM_CODE = Z.COM_CODE  LEFT "
             "OUTER JOIN MK_WORKSHEET Y ON D.PO_NO = Y.PO_NO AND D.COM_CODE = Y.COM_CODE AND "
             "D.WS_SERL = Y.WS_SERL  INNER JOIN MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE "
             "AND A.MACH_CODE = X.MACH_CODE    AND A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = "
             "X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO LEFT OUTER JOIN SMP_REQ G ON D.SMP_NO = G.SMP_NO "
             "AND D.BODY_GUBUN = G.BODY_GUBUN AND D.WS_SERL = G.SERL\r\n"
             " LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO LEFT OUTER JOIN TCFUSER B ON "
             "A.INS_SCODE = B.EMP_CODE  LEFT OUTER JOIN MK_WS_PATTERN C ON D.PO_NO = C.PO_NO "
             " AND D.COM_CODE = C.COM_CODE AND D.WS_SERL = C.WS_SERL AND D.NAME_NO = C.NAME_NO "
             " LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE  LEFT OUTER JOIN TSL15 "
             "F ON D.COM_CODE = F.CODE  WHERE A.JOB_DATE = '2026/12/11' AND A.DAY_GUBUN = 'D' "
             " AND E.FT_CODE = '03'  AND A.MACH_CODE = 'M0301' "),
         true},
        {"server time", cat::serverTime().bind({}),
         QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) "), true},
        {"order closing",
         cat::orderClosing().bind({{u"machine", m},
                                   {u"po", QStringLiteral("PO1")},
                                   {u"com", QStringLiteral("0001")},
                                   {u"wsSerl", QStringLiteral("1")},
                                   {u"nameNo", QStringLiteral("1")},
                                   {u"smpNo", QString()},
                                   {u"bodyGubun", QString()}}),
         QStringLiteral(" UPDATE MK_ROLL_ORDER SET \r\n HIDE_YN = 'Y' \r\n"
                        " WHERE \r\n MACH_CODE = 'M0301' \r\n AND PO_NO = 'PO1' \r\n"
                        " AND COM_CODE = '0001' \r\n AND WS_SERL = 1 \r\n"
                        " AND NAME_NO = 1 \r\n AND SMP_NO = '' \r\n"
                        " AND BODY_GUBUN = '' \r\n"),
         false},
        {"lot list",
         cat::lotList().bind({{u"com", QStringLiteral("0001")},
                              {u"po", QStringLiteral("PO1")},
                              {u"wsSerl", QStringLiteral("1")},
                              {u"nameNo", QStringLiteral("1")},
                              {u"date", date}}),
         QStringLiteral(" EXEC CHK_LOT_NO_IPHA_MULTI \r\n'0001', \r\n"
                        "'PO1', \r\n'1', \r\n'1', \r\n'2026/12/11'"),
         true},
        {"worker list", cat::workerList().bind({{u"team", QStringLiteral("3011")}}),
         QStringLiteral(" SELECT TEAM_CODE, EMP_CODE, EMP_KNAME \r\n"
                        " FROM TCFUSER A \r\n WHERE USE_OX = '0' AND TEAM_CODE = '3011' \r\n"
                        " ORDER BY TEAM_CODE, EMP_KNAME "),
         true},
        {"roll label", cat::rollLabel().bind({{u"rollNumber", QStringLiteral("A01-26121101")}}),
         QStringLiteral(
             "select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, g.MACH_NAME, "
             "a.WEIGHT, b.CHIM_SU\n from mk_daymake a \n"
             "  left outer join mk_day_order b\n  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE "
             "= b.MACH_CODE        and a.ORD_SERL = b.ORD_SERL and a.DAY_GUBUN = b.DAY_GUBUN\n"
             "  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO\n"
             "  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO "
             "       and b.WS_SERL = d.WS_SERL\n  left outer join MK_WS_PATTERN e on b.COM_CODE "
             "= e.COM_CODE and b.PO_NO = e.PO_NO        and b.WS_SERL = e.WS_SERL and b.NAME_NO "
             "= e.NAME_NO\n  left outer join tsl15 f on b.COM_CODE = f.CODE\n"
             "  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE\n"
             "  where a.ROLL_NUM = 'A01-26121101' "),
         true},
        {"memo update",
         cat::memoUpdate().bind({{u"memo", QStringLiteral("먼저 염색")},
                                 {u"po", QStringLiteral("PO1")},
                                 {u"com", QStringLiteral("0001")},
                                 {u"wsSerl", QStringLiteral("1")},
                                 {u"step", QStringLiteral("2")}}),
         QStringLiteral(" UPDATE MK_WS_STYLE SET \r\n SOYO_MEMO = '먼저 염색' \r\n"
                        " WHERE PO_NO = 'PO1' \r\n AND COM_CODE = '0001' \r\n"
                        " AND WS_SERL = '1' \r\n AND STEP = 2 \r\n"),
         false},
        {"textile groups", cat::textileGroups().bind({}),
         QStringLiteral(
             "select '' as tg_code, '' as tg_name, '' AS SORT_SEQ from mk_textile_group \r\n"
             " union \r\nSELECT LTRIM(RTRIM(TG_CODE)) as tg_code, LTRIM(RTRIM(TG_NAME)) as tg_name, "
             "SORT_SEQ FROM MK_TEXTILE_GROUP ORDER BY SORT_SEQ"),
         true},
        {"requirement call (all)",
         cat::requirementCall().bind({{u"date", date},
                                      {u"customer", QString()},
                                      {u"textileGroup", QString()},
                                      {u"progress", QStringLiteral("-1")},
                                      {u"purchaseOrder", QString()},
                                      {u"buyer", QString()},
                                      {u"needles", QStringLiteral("0")}}),
         QStringLiteral(" EXEC FJFQ0107_4  '2026/12/11', \r\n '', \r\n"
                        " '', \r\n '-1', \r\n '', \r\n '', \r\n '', \r\n"
                        "  0, \r\n '', '',  '',  '',  '' "),
         true},
        {"requirement call (every criterion)",
         cat::requirementCall().bind({{u"date", date},
                                      {u"customer", QStringLiteral("0001")},
                                      {u"textileGroup", QStringLiteral("10")},
                                      {u"progress", QStringLiteral("1")},
                                      {u"purchaseOrder", QStringLiteral("PO1")},
                                      {u"buyer", QStringLiteral("B'01")},
                                      {u"needles", QStringLiteral("1200")}}),
         QStringLiteral(" EXEC FJFQ0107_4  '2026/12/11', \r\n '0001', \r\n"
                        " '10', \r\n '1', \r\n 'PO1', \r\n 'B''01', \r\n"
                        " '', \r\n  1200, \r\n '', '',  '',  '',  '' "),
         true},
        {"buyer look-up", cat::codeNameLookup(buyers, false, QStringLiteral("NIKE"), {}),
         QStringLiteral("select BUY_CODE, BUY_NAME from MK_BUYER\n"
                        " where BUY_NAME = 'NIKE'\n"),
         true},
        {"customer look-up",
         cat::codeNameLookup({QStringLiteral("tsl15"), QStringLiteral("code"), QStringLiteral("sname")},
                             false, QStringLiteral("대한물산"), selling),
         QStringLiteral("select code, sname from tsl15\n where sname = '대한물산'\n"
                        "  and SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'"),
         true},
        {"style look-up (group, in progress)",
         cat::codeNameLookup(styles, false, QStringLiteral("ST-100"), inProgress),
         QStringLiteral("select PO_NO, STYLE_NO from MK_JSTYLE\n where STYLE_NO = 'ST-100'\n"
                        "  and COM_CODE = '0001'  AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE \r\n"
                        " TG_CODE = '10') \r\n AND IS_MAKE = 'Y' AND (MAKE_DATE <= '2026/12/11' OR MAKE_DATE "
                        "IS NULL) \r\n"),
         true},
        {"style look-up (not in progress)",
         cat::codeNameLookup(styles, false, QStringLiteral("ST-100"), notInProgress),
         QStringLiteral("select PO_NO, STYLE_NO from MK_JSTYLE\n where STYLE_NO = 'ST-100'\n"
                        "  and COM_CODE = '0001'  AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > "
                        "'2026/12/11')) \r\n"),
         true},
        {"style look-up (no customer)",
         cat::codeNameLookup(styles, false, QStringLiteral("ST-100"), noCustomer),
         QStringLiteral("select PO_NO, STYLE_NO from MK_JSTYLE\n where STYLE_NO = 'ST-100'\n"
                        "  and COM_CODE = '' "),
         true},
        {"buyer finder (A)", cat::codeFinderList(buyers, {}, QString(), true, true),
         QStringLiteral("SELECT BUY_CODE, BUY_NAME FROM MK_BUYER ORDER BY BUY_NAME, BUY_CODE"), true},
        {"buyer finder (B, searched)",
         cat::codeFinderList(buyers, buyerBegins, QStringLiteral("ik"), true, true),
         QStringLiteral("SELECT BUY_CODE, BUY_NAME FROM MK_BUYER WHERE (BUY_NAME LIKE 'O''N%') AND (BUY_CODE "
                        "LIKE '%ik%' OR BUY_NAME LIKE '%ik%') ORDER BY BUY_NAME, BUY_CODE"),
         true},
        {"customer finder (C)",
         cat::codeFinderList({QStringLiteral("TSL15"), QStringLiteral("CODE"), QStringLiteral("sname")},
                             selling, QString(), true, true),
         QStringLiteral("SELECT CODE, sname FROM TSL15 WHERE (SELL_COM = 'Y' AND TRANS_GUBUN = 'Y') ORDER "
                        "BY sname, CODE"),
         true},
        {"customer finder (D, searched)",
         cat::codeFinderList({QStringLiteral("tsl15"), QStringLiteral("code"), QStringLiteral("sname")},
                             joined({&selling, &customerBegins}), QStringLiteral("물"), true, true),
         QStringLiteral(
             "SELECT code, sname FROM tsl15 WHERE (SELL_COM = 'Y' AND TRANS_GUBUN = 'Y' AND "
             "SNAME LIKE '대한%') AND (code LIKE '%물%' OR sname LIKE '%물%') ORDER BY sname, code"),
         true},
        {"style finder (F)",
         cat::codeFinderList(styles, joined({&notInProgress, &styleBegins}), QString(), true, true),
         QStringLiteral("SELECT PO_NO, STYLE_NO FROM MK_JSTYLE WHERE (COM_CODE = '0001'  AND (IS_MAKE = "
                        "'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > '2026/12/11')) \r\n"
                        " AND STYLE_NO LIKE 'ST%' \r\n) ORDER BY STYLE_NO, PO_NO"),
         true},
        {"buyer finder (by code, from the start)",
         cat::codeFinderList(buyers, {}, QStringLiteral("B0"), false, false),
         QStringLiteral("SELECT BUY_CODE, BUY_NAME FROM MK_BUYER WHERE (BUY_CODE LIKE 'B0%' OR BUY_NAME "
                        "LIKE 'B0%') ORDER BY BUY_CODE, BUY_NAME"),
         true},
        {"listed roll", cat::listedRoll().bind({{u"rollNumber", QStringLiteral("A01-26121101")}}),
         QStringLiteral(" SELECT JOB_DATE, MACH_CODE, DAY_GUBUN, ORD_SERL, LOT_NO, THIS_COUNT, IPT_CODE, "
                        "INS_SCODE, WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121101' "),
         true},
        {"order state",
         cat::orderState().bind({{u"machine", m},
                                 {u"po", QStringLiteral("PO1")},
                                 {u"com", QStringLiteral("0001")},
                                 {u"wsSerl", QStringLiteral("1")},
                                 {u"nameNo", QStringLiteral("1")},
                                 {u"smpNo", QString()},
                                 {u"bodyGubun", QString()}}),
         QStringLiteral(" SELECT IPT_CODE, LOT_NO, WORK_ID, HIDE_YN FROM MK_ROLL_ORDER  WHERE MACH_CODE = "
                        "'M0301' AND PO_NO = 'PO1' AND COM_CODE = '0001'  AND WS_SERL = 1 AND NAME_NO = 1 AND "
                        "SMP_NO = ''  AND BODY_GUBUN = '' "),
         true},
        {"stored memo",
         cat::storedMemo().bind({{u"po", QStringLiteral("PO1")},
                                 {u"com", QStringLiteral("0001")},
                                 {u"wsSerl", QStringLiteral("1")},
                                 {u"step", QStringLiteral("2")}}),
         QStringLiteral(" SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO1' AND COM_CODE = '0001' AND "
                        "WS_SERL = '1' AND STEP = 2 "),
         true},
    };
}

} // namespace rollterm::testing
