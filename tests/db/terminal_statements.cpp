/*
 * Builds the SQL text of each statement the roll terminal issues, as plain strings assembled by
 * concatenation. Every function takes field values and splices them verbatim into the text: quoted
 * where the column is compared or stored as a string, bare where a number is expected. Only some
 * dates, machine codes and names are trimmed first. The functions share nothing but the two
 * line-break constants and the room formatter, need no call order, and hold no state. Spaces and
 * line breaks are part of the returned text, so moving one changes the statement text exactly.
 */
#include "terminal_statements.h"

namespace rollterm::testing::statements {
namespace {
// Most statements break lines with CRLF; shiftList, reprint and lookupByName use LF instead, so
// the two are kept apart rather than merged.
const QString CRLF = QStringLiteral("\r\n");
const QString LF = QStringLiteral("\n");
// Formats the room as at least two decimal digits padded with '0': 5 gives "05", 12 gives "12".
// The width is a minimum, so 100 gives "100".
QString room(int r) {
    return QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
}
} // namespace

// Lists the in-use machines of one section, ordered by name; the section is quoted as a string
// literal and not trimmed.
QString machineList(const QString& section) {
    return u" SELECT " + CRLF + u" MACH_CODE, MACH_NAME AS MACH_NAME " + CRLF + u" From MK_MACHINE " + CRLF +
           u" WHERE USE_YN = 'Y' " + CRLF + u" AND FT_CODE = '" + section + u"' " + CRLF +
           u" ORDER BY MACH_NAME " + CRLF;
}

// Builds one machine's order board for a date and shift: roll orders joined to day orders, styles,
// worksheets, patterns, produced weight, worker, machine, customer and sample tables. Each
// appended piece starts with a space, so pieces that end without one still leave separate tokens.
QString board(const QString& date, bool day, const QString& section, const QString& machine) {
    QString s;
    s += u" SELECT A.NAME_NO, ";
    s += u" '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(H.STYLE_NO, '') + ' ' + "
         u"ISNULL(G.WS_NAME, '') + '(' + I.CLASS_NAME  + ')' + ' - ' +  ISNULL(J.GUBUN_NAME, '') ELSE "
         u"Y.WS_NAME + "
         u"' - ' +  ISNULL(C.GUBUN_NAME, '')  END SNAME, ";
    s += u" CASE WHEN Z.STYLE_NO = '샘플'  THEN ISNULL(G.ORDER_KG, 0) ELSE  ISNULL(B.ORDER_KG, 0) END AS "
         u"ORDER_KG, " +
         CRLF;
    s += u" A.LOT_NO, ";
    s += u" isnull(X.WEIGHT, 0) as weight, ";
    s += u" E.FT_CODE, A.MACH_CODE, Z.STYLE_NO, A.COM_CODE, ";
    s += u" CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME + '(' + I.CLASS_NAME  + ')' ELSE Y.WS_NAME END AS "
         u"WS_NAME, "
         u"A.NAME_NO, ";
    s += u" B.DAY_GUBUN, A.SERL, B.TG_CODE, A.CHIM_SU, B.TGT_RPM, B.RPM, B.THIS_COUNT, ";
    s += u" A.UNITCOUNT, A.ROLL_KG, B.ROLL_CNT, A.WORK_TIME, A.CHG_RATE, B.ORDER_DATE, ";
    s += u" B.ORDER_ID, B.WORK_ID, B.MACH_STATUS, D.EMP_KNAME, E.MACH_NAME, F.SNAME, " + CRLF;
    // DBO.MAKE_JAN is called twice with the same arguments: once raw as Title, and once converted
    // to VARCHAR(10) inside the SNAME1 label.
    s += u" C.GUBUN_NAME, DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, A.NAME_NO, ISNULL(B.SMP_NO, ''), "
         u"ISNULL(B.BODY_GUBUN, '')) as Title, ";
    s += u" ' [' + '생산잔량 : '  +  CONVERT(VARCHAR(10),  DBO.MAKE_JAN(A.COM_CODE, A.PO_NO,  A.WS_SERL, "
         u"A.NAME_NO, "
         u"ISNULL(B.SMP_NO, ''), ISNULL(B.BODY_GUBUN, ''))) + ' KG]' AS SNAME1 " +
         CRLF;
    s += u", A.PO_NO, A.WS_SERL, A.SMP_NO, ISNULL(A.BODY_GUBUN, '') AS BODY_GUBUN From MK_ROLL_ORDER A ";
    s += u" LEFT OUTER JOIN MK_DAY_ORDER B ON ";
    s += u" A.MACH_CODE = B.MACH_CODE And A.PO_NO = B.PO_NO ";
    s += u" AND A.COM_CODE = B.COM_CODE AND A.WS_SERL = B.WS_SERL ";
    s += u" AND A.NAME_NO = B.NAME_NO AND A.SERL = B.ORD_SERL ";
    // The date and shift filters sit in the ON clause of the LEFT OUTER JOIN, not in WHERE. A roll
    // order with no day order for that date and shift still appears, with its B columns NULL.
    s += u" AND B.ORDER_DATE = '" + date.trimmed() + u"' ";
    s += (day ? u" AND B.DAY_GUBUN = 'D' " : u" AND B.DAY_GUBUN = 'N' ") + CRLF;
    s += u" INNER JOIN MK_JSTYLE Z ON A.PO_NO = Z.PO_NO AND A.COM_CODE = Z.COM_CODE ";
    s += u" LEFT OUTER JOIN MK_WORKSHEET Y ON A.PO_NO = Y.PO_NO AND A.COM_CODE = Y.COM_CODE AND A.WS_SERL = "
         u"Y.WS_SERL ";
    s += u" LEFT OUTER JOIN MK_WS_PATTERN C ";
    s += u" ON A.PO_NO = C.PO_NO AND A.COM_CODE = C.COM_CODE ";
    s += u" AND A.WS_SERL = C.WS_SERL AND A.NAME_NO = C.NAME_NO ";
    // Sums MK_DAYMAKE_MAIN weight per date, machine, order serial and shift. This gives at most
    // one X row per day order, so the join cannot multiply board rows.
    s += u" LEFT OUTER JOIN  ( SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS WEIGHT ";
    s += u"         From MK_DAYMAKE_MAIN ";
    s += u"         GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN) X  ON B.ORDER_DATE = X.JOB_DATE AND "
         u"B.MACH_CODE = X.MACH_CODE ";
    s += u"   AND B.ORD_SERL = X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN";
    s += u" LEFT OUTER JOIN TCFUSER D ON B.WORK_ID = D.EMP_CODE ";
    s += u" LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE ";
    s += u" LEFT OUTER JOIN TSL15 F ON A.COM_CODE = F.CODE ";
    s += u" LEFT OUTER JOIN SMP_REQ G ON A.SMP_NO = G.SMP_NO AND A.BODY_GUBUN = G.BODY_GUBUN AND A.NAME_NO = "
         u"G.SERL" +
         CRLF;
    s += u" LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO";
    s += u" LEFT OUTER JOIN TCF011 I ON I.UPMUGU_CODE = '30' AND I.BULRU_CODE = '20' AND I.CLASS_CODE = "
         u"G.BODY_GUBUN " +
         CRLF;
    s += u" LEFT OUTER JOIN SMP_PATTERN J ON A.SMP_NO = J.SMP_NO AND A.BODY_GUBUN = J.BODY_GUBUN AND "
         u"A.NAME_NO = J.SERL " +
         CRLF;
    // The machine is trimmed but the section is not. The HIDE_YN test keeps every row whose value
    // is NULL or anything other than 'Y', so only orders closed by orderClose drop out.
    s += u" WHERE E.FT_CODE = '" + section + u"' AND A.MACH_CODE =  '" + machine.trimmed() + u"' ";
    s += u" AND (A.HIDE_YN IS NULL OR A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y') ";
    s += u" ORDER BY A.INS_DATE " + CRLF;
    return s;
}

// Returns one row holding the highest roll number for the machine and date. When no roll exists
// yet, MAX yields NULL rather than zero rows.
QString nextRollNumber(const QString& machine, const QString& date) {
    return u" SELECT MAX(ROLL_NUM) " + CRLF + u" FROM MK_DAYMAKE " + CRLF + u" WHERE MACH_CODE = '" +
           machine + u"' " + CRLF + u" AND JOB_DATE = '" + date + u"' " + CRLF;
}

// Fourteen columns against fourteen values, in the same order as the parameters. serl, rpm, count,
// weight and realKg go in bare, so they must already be numeric text. INS_DATE comes from the
// server clock, and worker fills both MANAGER and INS_SCODE. For example, r = 3 stores IPT_CODE
// '03'.
QString rollInsert(const QString& date, const QString& machine, const QString& serl, const QString& shift,
                   const QString& rollNo, const QString& lot, const QString& rpm, const QString& count,
                   const QString& weight, const QString& realKg, int r, const QString& worker) {
    return u"INSERT INTO MK_DAYMAKE " +
           QStringLiteral(
               " (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, WEIGHT, "
               "REAL_KG, IPT_CODE, ") +
           u" MANAGER , INS_DATE, INS_SCODE) " + CRLF + u" VALUES ( '" + date + u"', '" + machine + u"', " +
           serl + u", '" + shift + u"', '" + rollNo + u"', '" + lot + u"', " + rpm + u", " + count + u", " +
           weight + u", " + realKg + u", " + u" '" + room(r) + u"', '" + worker + u"', GETDATE(), '" +
           worker + u"')";
}

// Rewrites room, lot, count and worker of the one roll keyed by roll number, date, machine, shift
// and order serial. Here ORD_SERL is quoted, while rollInsert and rollDeletion splice serl bare.
QString rollCorrection(int r, const QString& lot, const QString& count, const QString& worker,
                       const QString& rollNo, const QString& date, const QString& machine,
                       const QString& shift, const QString& serl) {
    return u" UPDATE MK_DAYMAKE SET " + CRLF + u" IPT_CODE = '" + room(r) + u"', " + CRLF + u" LOT_NO = '" +
           lot + u"', " + CRLF + u" THIS_COUNT = " + count + u", " + CRLF + u" INS_SCODE = '" + worker +
           u"' " + CRLF + u" WHERE ROLL_NUM = '" + rollNo + u"' AND JOB_DATE = '" + date +
           u"' AND MACH_CODE = '" + machine + u"' AND DAY_GUBUN = '" + shift + u"' AND ORD_SERL = '" + serl +
           u"'" + CRLF;
}

// Keys the roll order by seven columns, with WS_SERL and NAME_NO bare. A mismatch in any key
// updates no row rather than failing.
QString orderCorrection(int r, const QString& lot, const QString& worker, const QString& machine,
                        const QString& po, const QString& com, const QString& wsSerl, const QString& nameNo,
                        const QString& smpNo, const QString& bodyGubun) {
    return u" UPDATE MK_ROLL_ORDER SET " + CRLF + u" IPT_CODE = '" + room(r) + u"', " + CRLF +
           u" LOT_NO = '" + lot + u"', " + CRLF + u" WORK_ID = '" + worker + u"' " + CRLF +
           u" WHERE MACH_CODE = '" + machine + u"' " + CRLF + u" AND PO_NO = '" + po + u"' " + CRLF +
           u" AND COM_CODE = '" + com + u"' " + CRLF + u" AND WS_SERL = " + wsSerl + u" " + CRLF +
           u" AND NAME_NO = " + nameNo + u" " + CRLF + u" AND SMP_NO = '" + smpNo + u"' " + CRLF +
           u" AND BODY_GUBUN = '" + bodyGubun + u"' " + CRLF;
}

// Besides the five roll keys, the lot must also match, so a roll whose lot was changed by
// rollCorrection needs the new lot here.
QString rollDeletion(const QString& rollNo, const QString& date, const QString& machine, const QString& shift,
                     const QString& serl, const QString& lot) {
    return u" DELETE FROM MK_DAYMAKE " + CRLF + u" WHERE ROLL_NUM = '" + rollNo + u"' AND JOB_DATE = '" +
           date + u"' AND MACH_CODE = '" + machine + u"' AND DAY_GUBUN = '" + shift + u"' AND ORD_SERL = " +
           serl + u" AND LOT_NO = '" + lot + u"'" + CRLF;
}

// Lists the rolls made on one machine for a date and shift. The leading SET NOCOUNT ON ends with
// LF and no ';', so the batch holds two statements. Rows appear only where matching
// MK_DAYMAKE_MAIN and MK_JSTYLE rows exist, because both are inner joins.
QString shiftList(const QString& date, const QString& shift, const QString& section, const QString& machine) {
    QString s;
    s += u" SET NOCOUNT ON " + LF;
    s += u" SELECT ";
    s += u" A.ROLL_NUM, ";
    s += u" A.DAY_GUBUN, ";
    s += u" CASE WHEN A.DAY_GUBUN = 'N' THEN '(Night)' ELSE '(Day)' END AS DNNAME, ";
    s += u" '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END + ' - "
         u"' +  "
         u"ISNULL(C.GUBUN_NAME, '') AS SNAME, ";
    s += u" D.ORDER_KG, ";
    s += CRLF;
    s += u" X.WEIGHT, ";
    s += u" E.FT_CODE, A.MACH_CODE, ";
    s += u" E.MACH_NAME + ' 호기' AS MACH_NAME, ";
    s += u" Z.STYLE_NO, D.COM_CODE, F.SNAME, CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME "
         u"END AS "
         u"WS_NAME, D.NAME_NO, C.GUBUN_NAME, ";
    s += u" A.INS_SCODE, B.EMP_KNAME , A.ORD_SERL, A.IPT_CODE, A.JOB_DATE, A.LOT_NO, ";
    s += u" A.RPM, A.THIS_COUNT, A.Weight, D.CHIM_SU, D.PO_NO, D.WS_SERL, D.SMP_NO, D.BODY_GUBUN ";
    s += u" From MK_DAYMAKE A ";
    s += u" LEFT OUTER JOIN MK_DAY_ORDER  D ON A.MACH_CODE = D.MACH_CODE ";
    s += u" AND A.DAY_GUBUN = D.DAY_GUBUN  AND A.ORD_SERL = D.ORD_SERL AND A.JOB_DATE = D.ORDER_DATE ";
    s += u" INNER JOIN MK_JSTYLE Z ON D.PO_NO = Z.PO_NO AND D.COM_CODE = Z.COM_CODE ";
    s += u" LEFT OUTER JOIN MK_WORKSHEET Y ON D.PO_NO = Y.PO_NO AND D.COM_CODE = Y.COM_CODE AND D.WS_SERL = "
         u"Y.WS_SERL ";
    s += u" INNER JOIN MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE AND A.MACH_CODE = X.MACH_CODE ";
    s += u"   AND A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO";
    s += u" LEFT OUTER JOIN SMP_REQ G ON D.SMP_NO = G.SMP_NO AND D.BODY_GUBUN = G.BODY_GUBUN AND D.WS_SERL = "
         u"G.SERL";
    s += CRLF;
    s += u" LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO";
    s += u" LEFT OUTER JOIN TCFUSER B ON A.INS_SCODE = B.EMP_CODE ";
    s += u" LEFT OUTER JOIN MK_WS_PATTERN C ON D.PO_NO = C.PO_NO ";
    s += u" AND D.COM_CODE = C.COM_CODE AND D.WS_SERL = C.WS_SERL AND D.NAME_NO = C.NAME_NO ";
    s += u" LEFT OUTER JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE ";
    s += u" LEFT OUTER JOIN TSL15 F ON D.COM_CODE = F.CODE ";
    s += u" WHERE A.JOB_DATE = '" + date.trimmed() + u"' AND A.DAY_GUBUN = '" + shift + u"' ";
    s += u" AND E.FT_CODE = '" + section + u"' ";
    s += u" AND A.MACH_CODE = '" + machine + u"' ";
    return s;
}

// Style 120 renders the server time as yyyy-mm-dd hh:mi:ss, nineteen characters, which fits
// VARCHAR(20).
QString serverTime() {
    return QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ");
}

// Setting HIDE_YN to 'Y' is what removes the order from board's result; the order row itself is
// kept.
QString orderClose(const QString& machine, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& nameNo, const QString& smpNo, const QString& bodyGubun) {
    return u" UPDATE MK_ROLL_ORDER SET " + CRLF + u" HIDE_YN = 'Y' " + CRLF + u" WHERE " + CRLF +
           u" MACH_CODE = '" + machine + u"' " + CRLF + u" AND PO_NO = '" + po + u"' " + CRLF +
           u" AND COM_CODE = '" + com + u"' " + CRLF + u" AND WS_SERL = " + wsSerl + u" " + CRLF +
           u" AND NAME_NO = " + nameNo + u" " + CRLF + u" AND SMP_NO = '" + smpNo + u"' " + CRLF +
           u" AND BODY_GUBUN = '" + bodyGubun + u"' " + CRLF;
}

// Passes five positional arguments to the procedure, all quoted, including the serial and name
// numbers that other statements splice bare.
QString lotList(const QString& com, const QString& po, const QString& wsSerl, const QString& nameNo,
                const QString& date) {
    return u" EXEC CHK_LOT_NO_IPHA_MULTI " + CRLF + u"'" + com + u"', " + CRLF + u"'" + po + u"', " + CRLF +
           u"'" + wsSerl + u"', " + CRLF + u"'" + nameNo + u"', " + CRLF + u"'" + date + u"'";
}

// Keeps only employees whose USE_OX is '0', sorted by team and then name.
QString workerList(const QString& team) {
    return u" SELECT TEAM_CODE, EMP_CODE, EMP_KNAME " + CRLF + u" FROM TCFUSER A " + CRLF +
           u" WHERE USE_OX = '0' AND TEAM_CODE = '" + team + u"' " + CRLF +
           u" ORDER BY TEAM_CODE, EMP_KNAME ";
}

// Filters on ROLL_NUM alone. Each join follows the day order of the roll's date, machine, serial
// and shift to find the label fields.
QString reprint(const QString& rollNo) {
    return u"select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, g.MACH_NAME, "
           u"a.WEIGHT, "
           u"b.CHIM_SU" +
           LF + u" from mk_daymake a " + LF + u"  left outer join mk_day_order b" + LF +
           u"  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE = b.MACH_CODE " +
           u"       and a.ORD_SERL = b.ORD_SERL and a.DAY_GUBUN = b.DAY_GUBUN" + LF +
           u"  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO" + LF +
           u"  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO " +
           u"       and b.WS_SERL = d.WS_SERL" + LF +
           u"  left outer join MK_WS_PATTERN e on b.COM_CODE = e.COM_CODE and b.PO_NO = e.PO_NO " +
           u"       and b.WS_SERL = e.WS_SERL and b.NAME_NO = e.NAME_NO" + LF +
           u"  left outer join tsl15 f on b.COM_CODE = f.CODE" + LF +
           u"  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE" + LF + u"  where a.ROLL_NUM = '" +
           rollNo + u"' ";
}

// The first branch yields one blank row per group row, but UNION removes duplicates, leaving a
// single blank entry. An empty table therefore yields no rows at all.
QString textileGroups() {
    return u"select '' as tg_code, '' as tg_name, '' AS SORT_SEQ from mk_textile_group " + CRLF + u" union " +
           CRLF +
           u"SELECT LTRIM(RTRIM(TG_CODE)) as tg_code, LTRIM(RTRIM(TG_NAME)) as tg_name, SORT_SEQ FROM "
           u"MK_TEXTILE_GROUP ORDER BY SORT_SEQ";
}

// Calls the procedure with thirteen positional arguments: six quoted filters, an empty string,
// needles spliced bare as a number, then five empty strings. The order must match the procedure's
// parameters.
QString requirementLog(const QString& date, const QString& customer, const QString& group,
                       const QString& progress, const QString& po, const QString& buyer,
                       const QString& needles) {
    return QStringLiteral(" EXEC FJFQ0107_4 ") + u" '" + date + u"', " + CRLF + u" '" + customer + u"', " +
           CRLF + u" '" + group + u"', " + CRLF + u" '" + progress + u"', " + CRLF + u" '" + po + u"', " +
           CRLF + u" '" + buyer + u"', " + CRLF + u" '', " + CRLF + u"  " + needles + u", " + CRLF +
           u" '', '',  '',  '',  '' ";
}

// wsSerl is quoted while step is bare, so step must be numeric text.
QString memoUpdate(const QString& memo, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& step) {
    return u" UPDATE MK_WS_STYLE SET " + CRLF + u" SOYO_MEMO = '" + memo + u"' " + CRLF +
           u" WHERE PO_NO = '" + po + u"' " + CRLF + u" AND COM_CODE = '" + com + u"' " + CRLF +
           u" AND WS_SERL = '" + wsSerl + u"' " + CRLF + u" AND STEP = " + step + u" " + CRLF;
}

// table, codeColumn and nameColumn are spliced as identifiers, not literals. Only name is trimmed
// and quoted.
QString lookupByName(const QString& table, const QString& codeColumn, const QString& nameColumn,
                     const QString& name, const QString& condition) {
    QString s = u"select " + codeColumn + u", " + nameColumn + u" from " + table + LF + u" where " +
                nameColumn + u" = '" + name.trimmed() + u"'" + LF;
    // The condition must be a complete predicate, such as styleCondition's result. When it is
    // empty, no dangling "and" is written.
    if (!condition.isEmpty()) s += u"  and " + condition;
    return s;
}

// Builds a WHERE predicate for lookupByName. It always starts with the customer, adds a worksheet
// subquery only when a group is given, and adds a progress filter only for the two recognised
// values.
QString styleCondition(const QString& customer, const QString& group, const QString& progress,
                       const QString& date) {
    QString s = u"COM_CODE = '" + customer + u"' ";
    if (!group.isEmpty())
        s += u" AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE " + CRLF + u" TG_CODE = '" + group +
             u"') " + CRLF;
    // '진행' keeps styles marked made on or before the date, or with no make date. '미진행' keeps
    // styles not made or made after it. Any other value adds nothing. The date is compared as a
    // quoted literal.
    if (progress == u"진행")
        s += u" AND IS_MAKE = 'Y' AND (MAKE_DATE <= '" + date + u"' OR MAKE_DATE IS NULL) " + CRLF;
    else if (progress == u"미진행")
        s += u" AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > '" + date + u"')) " + CRLF;
    return s;
}

} // namespace rollterm::testing::statements
