// The shift production list: which shift is listed, the exact list statement, the grid and its totals.

#include "after_roll_fixture.h"
#include "terminal/shift_list_query.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The list statement as the plant's server receives it, with its one LF and two CR LF.
QString listStatement(const QString& date, const QString& shift, const QString& section,
                      const QString& machine) {
    // The values are put in by arg() as given, with no quoting or doubling, so callers pass them
    // exactly as the server must see them. The text is compared exactly, spaces included.
    return QString::fromUtf16(
               u" SET NOCOUNT ON \n SELECT  A.ROLL_NUM,  A.DAY_GUBUN,  CASE WHEN A.DAY_GUBUN = 'N' THEN"
               u" '(Night)' ELSE '(Day)' END AS DNNAME,  '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO ="
               u" '샘플'  THEN G.WS_NAME ELSE Y.WS_NAME END + ' - ' +  ISNULL(C.GUBUN_NAME, '') AS SNAME, "
               u" D.ORDER_KG, \r\n X.WEIGHT,  E.FT_CODE, A.MACH_CODE,  E.MACH_NAME + ' 호기' AS MACH_NAME, "
               u" Z.STYLE_NO, D.COM_CODE, F.SNAME, CASE WHEN Z.STYLE_NO = '샘플'  THEN G.WS_NAME ELSE"
               u" Y.WS_NAME END AS WS_NAME, D.NAME_NO, C.GUBUN_NAME,  A.INS_SCODE, B.EMP_KNAME ,"
               u" A.ORD_SERL, A.IPT_CODE, A.JOB_DATE, A.LOT_NO,  A.RPM, A.THIS_COUNT, A.Weight, D.CHIM_SU,"
               u" D.PO_NO, D.WS_SERL, D.SMP_NO, D.BODY_GUBUN  From MK_DAYMAKE A  LEFT OUTER JOIN"
               u" MK_DAY_ORDER  D ON A.MACH_CODE = D.MACH_CODE  AND A.DAY_GUBUN = D.DAY_GUBUN  AND"
               u" A.ORD_SERL = D.ORD_SERL AND A.JOB_DATE = D.ORDER_DATE  INNER JOIN MK_JSTYLE Z ON D.PO_NO"
               u" = Z.PO_NO AND D.COM_CODE = Z.COM_CODE  LEFT OUTER JOIN MK_WORKSHEET Y ON D.PO_NO ="
               u" Y.PO_NO AND D.COM_CODE = Y.COM_CODE AND D.WS_SERL = Y.WS_SERL  INNER JOIN"
               u" MK_DAYMAKE_MAIN X ON A.JOB_DATE = X.JOB_DATE AND A.MACH_CODE = X.MACH_CODE    AND"
               u" A.ORD_SERL = X.ORD_SERL AND A.DAY_GUBUN = X.DAY_GUBUN AND A.LOT_NO = X.LOT_NO LEFT OUTER"
               u" JOIN SMP_REQ G ON D.SMP_NO = G.SMP_NO AND D.BODY_GUBUN = G.BODY_GUBUN AND D.WS_SERL ="
               u" G.SERL\r\n LEFT OUTER JOIN SMP_MAIN H ON G.SMP_NO = H.SMP_NO LEFT OUTER JOIN TCFUSER B ON"
               u" A.INS_SCODE = B.EMP_CODE  LEFT OUTER JOIN MK_WS_PATTERN C ON D.PO_NO = C.PO_NO  AND"
               u" D.COM_CODE = C.COM_CODE AND D.WS_SERL = C.WS_SERL AND D.NAME_NO = C.NAME_NO  LEFT OUTER"
               u" JOIN MK_MACHINE E ON A.MACH_CODE = E.MACH_CODE  LEFT OUTER JOIN TSL15 F ON D.COM_CODE ="
               u" F.CODE  WHERE A.JOB_DATE = '%1' AND A.DAY_GUBUN = '%2'  AND E.FT_CODE = '%3'  AND"
               u" A.MACH_CODE = '%4' ")
        .arg(date, shift, section, machine);
}

// The fixture supplies the database rows, the clock, the recorded statements and messages, and the
// screen under test.
class ShiftListScreen : public AfterRoll {};

} // namespace

// Of five rolls, only the two on the same date, shift and machine whose lot has a summary row are
// listed. The night roll, the M13 roll and the unsummarised roll are left out.
TEST_F(ShiftListScreen, CurrentShiftListsTheMachinesRollsWithTheirTotals) {
    addOrder({});
    addRoll({});
    Roll second;
    second.roll = QStringLiteral("12-26121102");
    second.weight = 12.3;
    second.ipt = QStringLiteral("03");
    addRoll(second);
    Roll otherShift; // the night shift of the same date
    otherShift.roll = QStringLiteral("12-26121103");
    otherShift.shift = QStringLiteral("N");
    addRoll(otherShift);
    Roll otherMachine;
    otherMachine.roll = QStringLiteral("13-26121101");
    otherMachine.mach = QStringLiteral("M13");
    addMachine(QStringLiteral("M13"), QStringLiteral("13"), QStringLiteral("01"));
    addRoll(otherMachine);
    Roll unsummarised; // its lot has no row in the lot summary: not listed
    unsummarised.roll = QStringLiteral("12-26121104");
    unsummarised.lot = QStringLiteral("L-99");
    unsummarised.summarised = false;
    addRoll(unsummarised);

    listCurrentShift();
    // A listing sends exactly one statement, for 2026/12/11, shift D, section 01, machine M12.
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0], listStatement(QStringLiteral("2026/12/11"), QStringLiteral("D"),
                                           QStringLiteral("01"), QStringLiteral("M12")));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(v().SP6->visible);
    // After listing, SP6 is shown and all the other elements checked here are hidden.
    for (Element* p : {v().SP1, v().SP2, v().SP3, v().SP4, v().SP5, v().sspLot})
        EXPECT_FALSE(p->visible) << p->name.toStdString();

    const Grid* SS1 = v().SS1;
    ASSERT_EQ(SS1->rowCount(), 2);
    // The grid follows the select list in order. Column 4 joins style, worksheet name and pattern
    // name; column 6 is the summary weight 12.4; column 24 is the roll weight 12.40. SMP_NO and
    // BODY_GUBUN come back empty.
    const QStringList expected{"12-26121101",
                               "D",
                               "(Day)",
                               "[ST-100] 싱글 저지 30수 - 네이비",
                               "500",
                               "12.4",
                               "01",
                               "M12",
                               "12 호기",
                               "ST-100",
                               "0001",
                               "한빛섬유",
                               "싱글 저지 30수",
                               "1",
                               "네이비",
                               "E001",
                               "김철수",
                               "1",
                               "01",
                               "2026/12/11",
                               "L-01",
                               "24.5",
                               "880.0",
                               "12.40",
                               "2112",
                               "PO-1",
                               "1",
                               "",
                               ""};
    // Cells are addressed column first, then row, both counted from 1.
    for (int c = 1; c <= 29; ++c)
        EXPECT_EQ(SS1->cell(c, 1), expected[c - 1]) << "column " << c;
    EXPECT_EQ(SS1->cell(ss1::ROLL_NUM, 2), QStringLiteral("12-26121102"));
    EXPECT_EQ(SS1->cell(ss1::IPT_CODE, 2), QStringLiteral("03"));
    // The count is 2, and the total is 12.4 + 12.3 = 24.70, with two decimals and a "  (Kg)"
    // suffix.
    EXPECT_EQ(v().SPCNT->caption, QStringLiteral("2"));
    EXPECT_EQ(v().SPKG->caption, QStringLiteral("24.70  (Kg)"));
}

TEST_F(ShiftListScreen, GridDesignShowsSevenColumns) {
    const Grid* SS1 = v().SS1;
    ASSERT_EQ(SS1->columnCount(), 29);
    QStringList shown;
    for (int c = 1; c <= 29; ++c)
        if (!SS1->columns[c - 1].hidden) shown << QString::number(c);
    // The visible columns are roll number, pattern name, worker, lot, rpm, count and weight.
    EXPECT_EQ(shown, (QStringList{"1", "15", "17", "21", "22", "23", "24"}));
    EXPECT_EQ(SS1->columns[0].header, QStringLiteral("        단번         (Roll No)"));
    EXPECT_EQ(SS1->columns[14].header, QStringLiteral("          콤보명          (Combo)"));
    EXPECT_EQ(SS1->columns[16].header, QStringLiteral("     작업자     (Worker)"));
    EXPECT_EQ(SS1->columns[23].header, QStringLiteral(" 중량 (Kg)   (Weight    (Kg))"));
    EXPECT_EQ(SS1->columns[0].width, 12.5);
    // A width of 0 leaves the grid's default width.
    EXPECT_EQ(SS1->columns[20].width, 0) << "LOT NO keeps the default width";
    // Rpm and count show one decimal and weight two, which matches 880.0 and 12.40 in the row
    // above.
    EXPECT_EQ(SS1->columns[21].decimals, 1);
    EXPECT_EQ(SS1->columns[22].decimals, 1);
    EXPECT_EQ(SS1->columns[23].decimals, 2);
}

TEST_F(ShiftListScreen, CurrentShiftAfterMidnightIsTheNightOfThePreviousDate) {
    Order night;
    night.shift = QStringLiteral("N");
    night.date = QStringLiteral("2026/12/31");
    addOrder(night);
    Roll r;
    r.date = QStringLiteral("2026/12/31");
    r.shift = QStringLiteral("N");
    r.roll = QStringLiteral("12-26123101");
    addRoll(r);
    // At 00:30 on New Year's Day the current shift is the night of 2026/12/31, so that date and
    // shift N are queried.
    clock.set(2027, 1, 1, 0, 30);
    listCurrentShift();
    EXPECT_EQ(statements[0], listStatement(QStringLiteral("2026/12/31"), QStringLiteral("N"),
                                           QStringLiteral("01"), QStringLiteral("M12")));
    ASSERT_EQ(v().SS1->rowCount(), 1);
    EXPECT_EQ(v().SS1->cell(ss1::DNNAME, 1), QStringLiteral("(Night)"));
}

// From a day shift, the previous shift is the night of the previous date. From a night shift, it
// is the day shift of that night's production date. So 03:00 on March 1 gives the day of Feb 28,
// and 18:40 (still day) gives the night of 12/10, while 18:41 gives the day of 12/11.
TEST_F(ShiftListScreen, PreviousShiftFollowsDayNightDay) {
    struct Case {
        QDateTime now;
        const char* date;
        const char* shift;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 1), QTime(10, 0)), "2025/12/31", "N"}, // day of New Year: the night before
        {QDateTime(QDate(2026, 1, 1), QTime(20, 0)), "2026/01/01", "D"}, // night: the day shift of that date
        {QDateTime(QDate(2026, 3, 1), QTime(3, 0)), "2026/02/28", "D"},  // the night after midnight
        {QDateTime(QDate(2027, 1, 1), QTime(0, 5)), "2026/12/31", "D"},  // New Year's night
        {QDateTime(QDate(2024, 3, 1), QTime(8, 0)), "2024/02/29", "N"},  // a leap year's day
        {QDateTime(QDate(2026, 12, 11), QTime(18, 40)), "2026/12/10", "N"},
        {QDateTime(QDate(2026, 12, 11), QTime(18, 41)), "2026/12/11", "D"},
    };
    // Each case gets its own order serial and name number, so each listing finds only the roll
    // added for that case.
    int serl = 0;
    for (const Case& c : cases) {
        ++serl;
        Order o;
        o.serl = serl;
        o.nameNo = serl;
        o.date = QLatin1String(c.date);
        o.shift = QLatin1String(c.shift);
        addOrder(o);
        Roll r;
        r.serl = serl;
        r.date = o.date;
        r.shift = o.shift;
        r.roll = QStringLiteral("12-PREV%1").arg(serl);
        addRoll(r);

        clock.set(c.now);
        chooseMachine();
        // Cleared after choosing the machine, so only the statement from the previous-shift button
        // is counted.
        statements.clear();
        f->BTNSBEFORE_Click();
        ASSERT_EQ(statements.size(), 1) << c.date;
        EXPECT_EQ(statements[0], listStatement(QLatin1String(c.date), QLatin1String(c.shift),
                                               QStringLiteral("01"), QStringLiteral("M12")));
        EXPECT_TRUE(v().SP6->visible);
        ASSERT_EQ(v().SS1->rowCount(), 1) << c.date << c.shift;
        EXPECT_EQ(v().SS1->cell(ss1::ROLL_NUM, 1), r.roll);
    }
}

TEST_F(ShiftListScreen, TotalsCarryThousandsSeparators) {
    addOrder({});
    // 1,200 rolls of 1.5 kg: 1,800.00 kg.
    rawSql(QStringLiteral("BEGIN"));
    for (int i = 1; i <= 1200; ++i)
        rawSql(
            QStringLiteral(
                "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, WEIGHT) "
                "VALUES ('2026/12/11', 'M12', 1, 'D', 'R%1', 'L-01', 1.5)")
                .arg(i, 5, 10, QLatin1Char('0')));
    rawSql(QStringLiteral("COMMIT"));
    // Without a summary row for lot L-01, the join on MK_DAYMAKE_MAIN would list none of these
    // rolls.
    sql(QStringLiteral(
        "INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
        "VALUES ('2026/12/11', 'M12', 1, 'D', 'L-01', 1800)"));
    listCurrentShift();
    EXPECT_EQ(v().SS1->rowCount(), 1200);
    // 1,200 rolls of 1.5 kg total 1,800.00. Both the count and the total carry thousands
    // separators.
    EXPECT_EQ(v().SPCNT->caption, QStringLiteral("1,200"));
    EXPECT_EQ(v().SPKG->caption, QStringLiteral("1,800.00  (Kg)"));

    struct Case {
        std::vector<double> weights;
        const char* count;
        const char* total;
    } cases[] = {{{12.4, 12.3, 10}, "3", "34.70  (Kg)"}, {{1000, 234.5}, "2", "1,234.50  (Kg)"}};
    int day = 0;
    for (const Case& c : cases) {
        ++day;
        // Each case gets its own date and order serial, so rolls from earlier cases do not add to
        // the total.
        const QString date = QStringLiteral("2026/12/1%1").arg(day + 1); // 12/12, 12/13
        Order o;
        o.date = date;
        o.serl = day + 1;
        addOrder(o);
        int n = 0;
        for (double w : c.weights) {
            Roll r;
            r.serl = o.serl;
            r.date = date;
            r.roll = QStringLiteral("T%1-%2").arg(day).arg(++n); // roll numbers are unique in the plant
            r.weight = w;
            addRoll(r);
        }
        // 10:00 falls in the day shift of the case's date, so the current shift lists that case's
        // rolls.
        clock.set(QDateTime(QDate::fromString(date, QStringLiteral("yyyy/MM/dd")), QTime(10, 0)));
        listCurrentShift();
        EXPECT_EQ(v().SPCNT->caption, QLatin1String(c.count));
        EXPECT_EQ(v().SPKG->caption, QLatin1String(c.total));
    }
}

// The current listing shows five day rolls. The previous shift then has to show only its own two,
// which proves the grid is cleared and not appended to; the total is 2 × 20 = 40.00.
TEST_F(ShiftListScreen, ASecondListingStartsFromAnEmptyGrid) {
    addOrder({});
    for (int i = 1; i <= 5; ++i) {
        Roll r;
        r.roll = QStringLiteral("12-2612110%1").arg(i);
        addRoll(r);
    }
    Order night;
    night.shift = QStringLiteral("N");
    night.date = QStringLiteral("2026/12/10");
    night.serl = 2;
    addOrder(night);
    for (int i = 1; i <= 2; ++i) {
        Roll r;
        r.serl = 2;
        r.roll = QStringLiteral("12-2612100%1").arg(i);
        r.date = night.date;
        r.shift = QStringLiteral("N");
        r.weight = 20;
        addRoll(r);
    }
    listCurrentShift();
    EXPECT_EQ(v().SS1->rowCount(), 5);
    f->BTNSBEFORE_Click();
    ASSERT_EQ(v().SS1->rowCount(), 2);
    EXPECT_EQ(v().SS1->cell(ss1::ROLL_NUM, 1), QStringLiteral("12-26121001"));
    EXPECT_EQ(v().SPKG->caption, QStringLiteral("40.00  (Kg)"));
}

TEST_F(ShiftListScreen, AnEmptyListShowsZeroTotals) {
    addOrder({});
    addRoll({});
    listCurrentShift();
    ASSERT_EQ(v().SPCNT->caption, QStringLiteral("1"));
    // The empty listing resets the count and total to zero and shows no message.
    f->BTNSBEFORE_Click(); // nothing was made in the night before
    EXPECT_EQ(v().SS1->rowCount(), 0);
    EXPECT_EQ(v().SPCNT->caption, QStringLiteral("0"));
    EXPECT_EQ(v().SPKG->caption, QStringLiteral("0.00  (Kg)"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ShiftListScreen, QueryFailureShowsTheServerErrorAndKeepsTheTotals) {
    addOrder({});
    addRoll({});
    listCurrentShift();
    // Dropping the summary table makes the next statement fail on the server.
    sql(QStringLiteral("DROP TABLE MK_DAYMAKE_MAIN"));
    f->BTNSNOW_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Server Error"), kServerErrorText, BoxIcon::Error, BoxButtons::Ok}));
    EXPECT_EQ(v().SS1->rowCount(), 0);
    EXPECT_EQ(v().SPKG->caption, QStringLiteral("12.40  (Kg)"));
}

TEST_F(ShiftListScreen, AWeightThatIsNoNumberStopsInTheErrorTrap) {
    addOrder({});
    addRoll({});
    Roll broken;
    broken.roll = QStringLiteral("12-26121102");
    addRoll(broken);
    // The weight column is given text that is not a number.
    sql(QStringLiteral("UPDATE MK_DAYMAKE SET WEIGHT = 'abc' WHERE ROLL_NUM = '12-26121102'"));
    listCurrentShift();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("자료 관리"));
    EXPECT_EQ(messages.last().icon, BoxIcon::Warning);
    // The warning carries the bad value, and the roll listed before it stays in the grid.
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("abc")));
    EXPECT_EQ(v().SS1->cell(ss1::ROLL_NUM, 1), QStringLiteral("12-26121101")) << "rows written so far stay";
}

TEST_F(ShiftListScreen, QuotesInTheKeysAreDoubled) {
    // The fixture's statements take the doubled quote as it stands: the plant stores M'7.
    addMachine(QStringLiteral("M''7"), QStringLiteral("7"), QStringLiteral("01"));
    Order o;
    o.mach = QStringLiteral("M''7");
    addOrder(o);
    Roll r;
    r.mach = QStringLiteral("M''7");
    addRoll(r);
    f->BTN_S_Click(1);
    // The machine button whose tag is M'7 is found among the 60 after the section button is
    // clicked.
    for (int i = 1; i <= 60; ++i)
        if (v().BTN_HO[i]->visible && v().BTN_HO[i]->tag == u"M'7") f->BTN_HO_Click(i);
    statements.clear();
    f->BTNSNOW_Click();
    // The quote in the machine code is doubled in the statement, and the one roll is still found.
    EXPECT_TRUE(statements[0].endsWith(QStringLiteral(" AND A.MACH_CODE = 'M''7' ")));
    EXPECT_EQ(v().SS1->rowCount(), 1);
}
