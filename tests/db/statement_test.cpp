// Every statement form the terminal issues, run through DbAccess on the fixture plant, on the embedded engine
// and through the SQLite ODBC driver; the rows are those SQL Server returns for the same data.
#include "plant_fixture.h"
#include "rendered_statements.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace rollterm;
using namespace rollterm::testing;
namespace st = rollterm::testing::statements;

namespace {

using Rows = std::vector<QStringList>;

// The suite is parameterised by engine: INSTANTIATE_TEST_SUITE_P runs every test below once on the
// embedded engine and once through ODBC. Each run uses a new fixture plant in its own temporary
// directory and expects the same rows on both engines. openPlant gets serverNow by address, so
// statements that read the server time see this fixed clock.
class Statements : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        provider = openPlant(GetParam(), file, &serverNow);
        db.SetConnection(*provider);
    }

    // Reads through DbAccess via rowsOf, the path the terminal uses, on whichever engine the
    // parameter picks.
    Rows rows(const QString& sql) { return rowsOf(db, sql); }
    // Returns the first cell of the first row, or the marker "<no row>" when there is no row or
    // the row has no column. A row holding NULL gives an empty QString, so the two cases stay
    // apart; NextRollNumberIsTheHighestOfTheMachineAndDateOverBothShifts relies on this.
    QString scalar(const QString& sql) {
        const Rows r = rows(sql);
        return r.empty() || r[0].isEmpty() ? QStringLiteral("<no row>") : r[0][0];
    }
    // Used for statements whose row order is not checked. Rows are ordered by their cells joined
    // with '|', so lists that start with the roll number come out in roll-number order, e.g.
    // ...01, then ...02, then ...04.
    static Rows sorted(Rows r) {
        std::sort(r.begin(), r.end(),
                  [](const QStringList& a, const QStringList& b) { return a.join(u'|') < b.join(u'|'); });
        return r;
    }

    QTemporaryDir dir;
    QString file;
    // RollInsertStoresTheRollWithTheServerTime expects this value with its milliseconds in
    // INS_DATE; ServerTimeInStyle120 expects it without them.
    QDateTime serverNow{QDate(2026, 12, 11), QTime(18, 29, 5, 250)};
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

// Section 03 lists its three machines, ordered by the second column. Section 06 has two machines
// and 05 has none, so an empty result is a valid answer, not a failure.
TEST_P(Statements, MachineListOfASectionInNameOrderWithoutMachinesOutOfUse) {
    EXPECT_EQ(rows(st::machineList(QStringLiteral("03"))),
              (Rows{{QStringLiteral("M0301"), QStringLiteral("A01")},
                    {QStringLiteral("M0302"), QStringLiteral("A02")},
                    {QStringLiteral("M0311"), QStringLiteral("B01")}}));
    EXPECT_EQ(rows(st::machineList(QStringLiteral("06"))).size(), 2u);
    EXPECT_TRUE(rows(st::machineList(QStringLiteral("05"))).empty());
}

// The date is passed with a trailing blank and must still select that day's day orders, as column
// 23 of row 0 shows.
TEST_P(Statements, BoardListsTheOpenOrdersOfTheMachineWithTheirBalance) {
    const Rows r =
        rows(st::board(QStringLiteral("2026/12/11 "), true, QStringLiteral("03"), QStringLiteral("M0301")));
    // Every row has 37 columns. The checks below read them by position, so a column that is added
    // or moved shifts every index.
    ASSERT_EQ(r.size(), 3u) << "orders 1, 2 and 4 are open (NULL, 'N', 'X'); order 3 is closed";
    for (const QStringList& row : r)
        ASSERT_EQ(row.size(), 37);
    // Columns 31 and 32 hold the balance, knitted minus ordered: 83 - 500 = -417. It is given once
    // as a number and once inside the label text.
    const QStringList first{
        QStringLiteral("1"), QStringLiteral("[ST-100] 싱글져지 30수 - 네이비"), QStringLiteral("120"),
        QStringLiteral("L-100"), QStringLiteral("40"), QStringLiteral("03"), QStringLiteral("M0301"),
        QStringLiteral("ST-100"), QStringLiteral("0001"), QStringLiteral("싱글져지 30수"),
        QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("10"),
        QStringLiteral("2640"), QStringLiteral("25"), QStringLiteral("24"), QStringLiteral("1500"),
        QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("6"), QStringLiteral("8"),
        QStringLiteral("1"), QStringLiteral("2026/12/11"), QStringLiteral("P01"), QStringLiteral("E001"),
        QStringLiteral("RUN"), QStringLiteral("김철수"), QStringLiteral("A01"), QStringLiteral("한빛섬유"),
        QStringLiteral("네이비"),
        // 83 kg knitted on this order (both days), 500 kg ordered
        QStringLiteral("-417"), QStringLiteral(" [생산잔량 : -417 KG]"), QStringLiteral("PO1"),
        QStringLiteral("1"), QString(), QString()};
    EXPECT_EQ(r[0], first);
    // The sample order: names from the sample request, the class name in parentheses, the sample's quantity.
    EXPECT_EQ(r[1][0], QStringLiteral("1"));
    EXPECT_EQ(r[1][1], QStringLiteral("[샘플] SMP-STYLE 샘플원단(몸판) - 레드"));
    EXPECT_EQ(r[1][2], QStringLiteral("50"));
    EXPECT_EQ(r[1][4], QStringLiteral("12"));
    EXPECT_EQ(r[1][9], QStringLiteral("샘플원단(몸판)"));
    EXPECT_EQ(r[1][27], QStringLiteral("이영희")) << "'E002' matches the stored 'E002 '";
    EXPECT_EQ(r[1][31], QStringLiteral("-38"));
    EXPECT_EQ(r[1][32], QStringLiteral(" [생산잔량 : -38 KG]"));
    EXPECT_EQ(r[1][35], QStringLiteral("S1"));
    EXPECT_EQ(r[1][36], QStringLiteral("01"));
    // No day order today: the day-order columns are empty, target and output 0.
    EXPECT_EQ(r[2][1], QStringLiteral("[ST-200] 인터록 - 화이트"));
    EXPECT_EQ(r[2][2], QStringLiteral("0"));
    EXPECT_EQ(r[2][4], QStringLiteral("0"));
    EXPECT_EQ(r[2][11], QString());
    EXPECT_EQ(r[2][23], QString());
    EXPECT_EQ(r[2][27], QString());
    EXPECT_EQ(r[2][31], QStringLiteral("-200"));
}

// M0302 has one open order, and 42.5 - 30 = 12.5, so the balance is positive. The label shows it
// without a sign.
TEST_P(Statements, BoardShowsAnOverProducedOrderWithAPositiveBalance) {
    const Rows r =
        rows(st::board(QStringLiteral("2026/12/11"), true, QStringLiteral("03"), QStringLiteral("M0302")));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][31], QStringLiteral("12.5")) << "42.5 kg knitted, 30 kg ordered";
    EXPECT_EQ(r[0][32], QStringLiteral(" [생산잔량 : 12.5 KG]"));
    EXPECT_EQ(r[0][4], QStringLiteral("42.5"));
}

// The night shift lists the same three open orders as the day shift but with no day order, so
// column 11 is empty and column 2 is 0. Section 06 with machine M0301 gives no row, because the
// machine must belong to the section asked for.
TEST_P(Statements, BoardOfTheOtherShiftOrSectionHasNoDayOrderOrNoRows) {
    const Rows night =
        rows(st::board(QStringLiteral("2026/12/11"), false, QStringLiteral("03"), QStringLiteral("M0301")));
    ASSERT_EQ(night.size(), 3u) << "open orders are listed; only the day-order columns are empty";
    EXPECT_EQ(night[0][11], QString());
    EXPECT_EQ(night[0][2], QStringLiteral("0"));
    EXPECT_TRUE(
        rows(st::board(QStringLiteral("2026/12/11"), true, QStringLiteral("06"), QStringLiteral("M0301")))
            .empty());
}

// The highest roll number of the machine on that day, over day and night shifts together, is
// ...04. For a machine with no roll, scalar gives an empty QString for the NULL row, not the "<no
// row>" marker.
TEST_P(Statements, NextRollNumberIsTheHighestOfTheMachineAndDateOverBothShifts) {
    EXPECT_EQ(scalar(st::nextRollNumber(QStringLiteral("M0301"), QStringLiteral("2026/12/11"))),
              QStringLiteral("A01-26121104"));
    EXPECT_EQ(scalar(st::nextRollNumber(QStringLiteral("M0311"), QStringLiteral("2026/12/11"))), QString())
        << "no roll yet: one row holding NULL";
}

// The roll is inserted inside a transaction and committed before it is read back. The integer 3 is
// stored as "03" in IPT_CODE, E001 lands in both MANAGER and INS_SCODE, and INS_DATE is serverNow
// with milliseconds. The next roll number then moves from ...04 to the inserted ...05.
TEST_P(Statements, RollInsertStoresTheRollWithTheServerTime) {
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(st::rollInsert(
        QStringLiteral("2026/12/11"), QStringLiteral("M0301"), QStringLiteral("1"), QStringLiteral("D"),
        QStringLiteral("A01-26121105"), QStringLiteral("L-100"), QStringLiteral("24"), QStringLiteral("1550"),
        QStringLiteral("12.4"), QStringLiteral("12.31"), 3, QStringLiteral("E001"))))
        << db.lastError().toStdString();
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, "
            "REAL_KG, IPT_CODE, MANAGER, INS_DATE, INS_SCODE FROM MK_DAYMAKE WHERE ROLL_NUM = "
            "'A01-26121105'")),
        (Rows{{QStringLiteral("2026/12/11"), QStringLiteral("M0301"), QStringLiteral("1"),
               QStringLiteral("D"), QStringLiteral("L-100"), QStringLiteral("24"), QStringLiteral("1550"),
               QStringLiteral("12.4"), QStringLiteral("12.31"), QStringLiteral("03"), QStringLiteral("E001"),
               QStringLiteral("2026-12-11 18:29:05.250"), QStringLiteral("E001")}}));
    EXPECT_EQ(scalar(st::nextRollNumber(QStringLiteral("M0301"), QStringLiteral("2026/12/11"))),
              QStringLiteral("A01-26121105"));
}

// Roll number ...01 already exists in the fixture, so the insert fails and DbAccess keeps a
// non-empty error text.
TEST_P(Statements, RollInsertOfAnExistingRollNumberFails) {
    EXPECT_FALSE(db.Execute(st::rollInsert(
        QStringLiteral("2026/12/11"), QStringLiteral("M0301"), QStringLiteral("1"), QStringLiteral("D"),
        QStringLiteral("A01-26121101"), QStringLiteral("L-100"), QStringLiteral("24"), QStringLiteral("1550"),
        QStringLiteral("12.4"), QStringLiteral("12.31"), 1, QStringLiteral("E001"))));
    EXPECT_FALSE(db.lastError().isEmpty());
}

// The integer 2 is stored as "02" in the roll's IPT_CODE, along with the new lot and count, and
// the correction must touch exactly one row.
TEST_P(Statements, CorrectionUpdatesTheRollAndTheWorkOrder) {
    ASSERT_TRUE(db.Execute(st::rollCorrection(2, QStringLiteral("L-101"), QStringLiteral("1999"),
                                              QStringLiteral("E002"), QStringLiteral("A01-26121102"),
                                              QStringLiteral("2026/12/11"), QStringLiteral("M0301"),
                                              QStringLiteral("D"), QStringLiteral("1"))))
        << db.lastError().toStdString();
    EXPECT_EQ(db.RowsAffected(), 1) << "ORD_SERL is compared with the quoted serial";
    EXPECT_EQ(rows(QStringLiteral("SELECT IPT_CODE, LOT_NO, THIS_COUNT, INS_SCODE FROM MK_DAYMAKE WHERE "
                                  "ROLL_NUM = 'A01-26121102'")),
              (Rows{{QStringLiteral("02"), QStringLiteral("L-101"), QStringLiteral("1999"),
                     QStringLiteral("E002")}}));

    // The same code and lot are then written to the work order. The sample keys are passed as
    // empty QStrings for this regular order and must still select its one row.
    ASSERT_TRUE(db.Execute(st::orderCorrection(
        2, QStringLiteral("L-101"), QStringLiteral("E002"), QStringLiteral("M0301"), QStringLiteral("PO1"),
        QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("1"), QString(), QString())))
        << db.lastError().toStdString();
    EXPECT_EQ(db.RowsAffected(), 1) << "a regular order keeps SMP_NO and BODY_GUBUN as empty text";
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT IPT_CODE, LOT_NO, WORK_ID FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M0301' AND SERL = 1")),
        (Rows{{QStringLiteral("02"), QStringLiteral("L-101"), QStringLiteral("E002")}}));
}

// The lot is part of the match. With another lot, the deletion succeeds but affects 0 rows; with
// the roll's own lot, it removes 1 and leaves 4 rolls on M0301, so the fixture held 5.
TEST_P(Statements, DeletionRemovesExactlyTheListedRoll) {
    ASSERT_TRUE(db.Execute(st::rollDeletion(QStringLiteral("A01-26121102"), QStringLiteral("2026/12/11"),
                                            QStringLiteral("M0301"), QStringLiteral("D"), QStringLiteral("1"),
                                            QStringLiteral("L-999"))));
    EXPECT_EQ(db.RowsAffected(), 0) << "another lot matches nothing";
    ASSERT_TRUE(db.Execute(st::rollDeletion(QStringLiteral("A01-26121102"), QStringLiteral("2026/12/11"),
                                            QStringLiteral("M0301"), QStringLiteral("D"), QStringLiteral("1"),
                                            QStringLiteral("L-100"))));
    EXPECT_EQ(db.RowsAffected(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE MACH_CODE = 'M0301'")),
              QStringLiteral("4"));
}

// The rows are sorted because the statement's own order is not checked. Each row has 29 columns:
// column 2 shows the shift as "(Day)" or "(Night)", and column 8 holds the machine label.
TEST_P(Statements, ShiftListShowsRollsWhoseLotHasASummaryRow) {
    const Rows r = sorted(rows(st::shiftList(QStringLiteral("2026/12/11"), QStringLiteral("D"),
                                             QStringLiteral("03"), QStringLiteral("M0301"))));
    ASSERT_EQ(r.size(), 3u) << "roll 03 of lot L-101 has no MK_DAYMAKE_MAIN row";
    for (const QStringList& row : r)
        ASSERT_EQ(row.size(), 29);
    EXPECT_EQ(r[0], (QStringList{QStringLiteral("A01-26121101"),
                                 QStringLiteral("D"),
                                 QStringLiteral("(Day)"),
                                 QStringLiteral("[ST-100] 싱글져지 30수 - 네이비"),
                                 QStringLiteral("120"),
                                 QStringLiteral("40"),
                                 QStringLiteral("03"),
                                 QStringLiteral("M0301"),
                                 QStringLiteral("A01 호기"),
                                 QStringLiteral("ST-100"),
                                 QStringLiteral("0001"),
                                 QStringLiteral("한빛섬유"),
                                 QStringLiteral("싱글져지 30수"),
                                 QStringLiteral("1"),
                                 QStringLiteral("네이비"),
                                 QStringLiteral("E001"),
                                 QStringLiteral("김철수"),
                                 QStringLiteral("1"),
                                 QStringLiteral("01"),
                                 QStringLiteral("2026/12/11"),
                                 QStringLiteral("L-100"),
                                 QStringLiteral("24"),
                                 QStringLiteral("1500"),
                                 QStringLiteral("20.5"),
                                 QStringLiteral("2640"),
                                 QStringLiteral("PO1"),
                                 QStringLiteral("1"),
                                 QString(),
                                 QString()}));
    EXPECT_EQ(r[1][0], QStringLiteral("A01-26121102"));
    EXPECT_EQ(r[2][0], QStringLiteral("A01-26121104"));
    EXPECT_EQ(r[2][3], QStringLiteral("[샘플] 샘플원단 - ")) << "a sample order has no worksheet pattern";
    EXPECT_EQ(r[2][16], QStringLiteral("이영희"));
    EXPECT_EQ(r[2][27], QStringLiteral("S1"));

    // The night list of the day before gives one roll. An empty machine code gives no rows at all,
    // not the rolls of every machine.
    const Rows night = rows(st::shiftList(QStringLiteral("2026/12/10"), QStringLiteral("N"),
                                          QStringLiteral("03"), QStringLiteral("M0301")));
    ASSERT_EQ(night.size(), 1u);
    EXPECT_EQ(night[0][2], QStringLiteral("(Night)"));
    EXPECT_TRUE(rows(st::shiftList(QStringLiteral("2026/12/11"), QStringLiteral("D"), QStringLiteral("03"),
                                   QString()))
                    .empty());
}

// Style 120 stops at seconds, so the .250 milliseconds of serverNow do not appear.
TEST_P(Statements, ServerTimeInStyle120) {
    EXPECT_EQ(scalar(st::serverTime()), QStringLiteral("2026-12-11 18:29:05"));
}

// Two orders of M0301 are closed, one row each: a regular order with empty sample keys and a
// sample order with S1 and 01. The board then keeps only the order of PO3, read from column 33.
TEST_P(Statements, OrderCloseHidesTheOrder) {
    ASSERT_TRUE(
        db.Execute(st::orderClose(QStringLiteral("M0301"), QStringLiteral("PO1"), QStringLiteral("0001"),
                                  QStringLiteral("1"), QStringLiteral("1"), QString(), QString())));
    EXPECT_EQ(db.RowsAffected(), 1);
    ASSERT_TRUE(db.Execute(st::orderClose(QStringLiteral("M0301"), QStringLiteral("PO2"),
                                          QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("S1"), QStringLiteral("01"))));
    EXPECT_EQ(db.RowsAffected(), 1);
    const Rows r =
        rows(st::board(QStringLiteral("2026/12/11"), true, QStringLiteral("03"), QStringLiteral("M0301")));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][33], QStringLiteral("PO3"));
}

// Lots registered up to the given date are listed: two by the fixture day and three by the month's
// end. Customer 0002 has none for this PO and serial.
TEST_P(Statements, LotProcedureListsTheLotsRegisteredUpToTheDate) {
    EXPECT_EQ(rows(st::lotList(QStringLiteral("0001"), QStringLiteral("PO1"), QStringLiteral("1"),
                               QStringLiteral("1"), QStringLiteral("2026/12/11"))),
              (Rows{{QStringLiteral("L-100"), QStringLiteral("2026/12/01"), QStringLiteral("500")},
                    {QStringLiteral("L-101"), QStringLiteral("2026/12/05"), QStringLiteral("500")}}));
    EXPECT_EQ(rows(st::lotList(QStringLiteral("0001"), QStringLiteral("PO1"), QStringLiteral("1"),
                               QStringLiteral("1"), QStringLiteral("2026/12/31")))
                  .size(),
              3u);
    EXPECT_TRUE(rows(st::lotList(QStringLiteral("0002"), QStringLiteral("PO1"), QStringLiteral("1"),
                                 QStringLiteral("1"), QStringLiteral("2026/12/31")))
                    .empty());
}

// Team 3013 gives two workers, and E002 comes back with its stored trailing blank, the value the
// board matched against 'E002'. An empty team gives no rows.
TEST_P(Statements, WorkerListOfATeamInNameOrder) {
    EXPECT_EQ(rows(st::workerList(QStringLiteral("3013"))),
              (Rows{{QStringLiteral("3013"), QStringLiteral("E001"), QStringLiteral("김철수")},
                    {QStringLiteral("3013"), QStringLiteral("E002 "), QStringLiteral("이영희")}}));
    EXPECT_TRUE(rows(st::workerList(QString())).empty());
}

TEST_P(Statements, ReprintReadsTheRollsLabelData) {
    EXPECT_EQ(rows(st::reprint(QStringLiteral("A01-26121101"))),
              (Rows{{QStringLiteral("한빛섬유"), QStringLiteral("ST-100"), QStringLiteral("싱글져지 30수"),
                     QStringLiteral("네이비"), QStringLiteral("L-100"), QStringLiteral("2026/12/11"),
                     QStringLiteral("A01"), QStringLiteral("20.5"), QStringLiteral("2640")}}));
    EXPECT_TRUE(rows(st::reprint(QStringLiteral(" A01-26121101"))).empty())
        << "a leading blank is part of the number";
    // A roll whose day order is gone still gives its own columns.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM MK_DAY_ORDER WHERE ORDER_DATE = '2026/12/10'")));
    // With the previous day's day orders deleted just above, that day's roll still gives its lot,
    // date, machine label and weight. The columns taken from the day order come back empty.
    EXPECT_EQ(rows(st::reprint(QStringLiteral("A01-26121001"))),
              (Rows{{QString(), QString(), QString(), QString(), QStringLiteral("L-100"),
                     QStringLiteral("2026/12/10"), QStringLiteral("A01"), QStringLiteral("22"), QString()}}));
}

// The blank first row appears only when at least one group exists: once the table is emptied the
// result is empty, not one blank row.
TEST_P(Statements, TextileGroupListBeginsWithTheBlankEntry) {
    EXPECT_EQ(rows(st::textileGroups()),
              (Rows{{QString(), QString(), QString()},
                    {QStringLiteral("20"), QStringLiteral("폴리"), QStringLiteral("01")},
                    {QStringLiteral("10"), QStringLiteral("면"), QStringLiteral("02")}}));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM MK_TEXTILE_GROUP")));
    EXPECT_TRUE(rows(st::textileGroups()).empty()) << "no group, not even the blank entry";
}

// There are five open steps of 20 columns each. Column 12 is column 9 minus column 11: 500 - 150 =
// 350 in row 0, and 30 - 30 = 0 in row 3, which is still listed.
TEST_P(Statements, RequirementProcedureReturnsTheOpenStepsSorted) {
    const Rows r = rows(st::requirementLog(QStringLiteral("2026/12/11"), QString(), QString(),
                                           QStringLiteral("-1"), QString(), QString(), QStringLiteral("0")));
    ASSERT_EQ(r.size(), 5u);
    for (const QStringList& row : r)
        ASSERT_EQ(row.size(), 20);
    EXPECT_EQ(r[0], (QStringList{QStringLiteral("0001"),
                                 QStringLiteral("한빛섬유"),
                                 QStringLiteral("NIKE"),
                                 QStringLiteral("ST-100"),
                                 QStringLiteral("싱글져지 30수"),
                                 QStringLiteral("1"),
                                 QStringLiteral("2026/12/20"),
                                 QStringLiteral("1"),
                                 QStringLiteral("네이비"),
                                 QStringLiteral("500"),
                                 QStringLiteral("50"),
                                 QStringLiteral("150"),
                                 QStringLiteral("350"),
                                 QStringLiteral("대한물산"),
                                 QStringLiteral("메모1"),
                                 QStringLiteral("0009"),
                                 QStringLiteral("0002"),
                                 QStringLiteral("2640"),
                                 QStringLiteral("PO1"),
                                 QStringLiteral("1")}));
    // The sort key is PO, serial, then columns 5 and 7. Row 0 is PO1/1/1/1 and the rest ascend
    // from there, with PO3 last.
    auto key = [](const QStringList& row) -> QString {
        return row[18] + u'/' + row[19] + u'/' + row[5] + u'/' + row[7];
    };
    EXPECT_EQ(key(r[1]), QStringLiteral("PO1/1/1/2"));
    EXPECT_EQ(key(r[2]), QStringLiteral("PO1/1/2/1"));
    EXPECT_EQ(key(r[3]), QStringLiteral("PO1/1/2/2")) << "fully shipped today: still listed";
    EXPECT_EQ(
        (QStringList{r[3][9], r[3][10], r[3][11], r[3][12]}),
        (QStringList{QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("0")}));
    EXPECT_EQ(key(r[4]), QStringLiteral("PO3/1/1/1"));
    EXPECT_EQ(r[4][3], QStringLiteral("ST-200"));
}

// count runs the procedure for the fixture day with the given filters and keeps only the number of
// rows.
TEST_P(Statements, RequirementProcedureFilters) {
    auto count = [&](const QString& customer, const QString& group, const QString& progress,
                     const QString& po, const QString& buyer, const QString& needles) {
        return rows(st::requirementLog(QStringLiteral("2026/12/11"), customer, group, progress, po, buyer,
                                       needles))
            .size();
    };
    // Customer 0001 with progress "0" keeps all five steps, the same count that progress "-1" with
    // no customer gives in RequirementProcedureReturnsTheOpenStepsSorted.
    EXPECT_EQ(count(QStringLiteral("0001"), QString(), QStringLiteral("0"), QString(), QString(),
                    QStringLiteral("0")),
              5u);
    EXPECT_EQ(count(QStringLiteral("0002"), QString(), QStringLiteral("-1"), QString(), QString(),
                    QStringLiteral("0")),
              0u);
    // Progress 1, 2 and 3 give 4, 1 and 1 rows. Since 4 + 1 + 1 exceeds the five steps, these
    // classes overlap.
    EXPECT_EQ(count(QString(), QString(), QStringLiteral("1"), QString(), QString(), QStringLiteral("0")), 4u)
        << "in production";
    EXPECT_EQ(count(QString(), QString(), QStringLiteral("2"), QString(), QString(), QStringLiteral("0")), 1u)
        << "not in production";
    EXPECT_EQ(count(QString(), QString(), QStringLiteral("3"), QString(), QString(), QStringLiteral("0")), 1u)
        << "on hold";
    EXPECT_EQ(count(QString(), QStringLiteral("20"), QStringLiteral("-1"), QString(), QString(),
                    QStringLiteral("0")),
              0u);
    EXPECT_EQ(count(QString(), QString(), QStringLiteral("-1"), QStringLiteral("PO3"), QString(),
                    QStringLiteral("0")),
              1u);
    // Buyer B01 with needles 2640 keeps all five steps, while needles 1800 keeps none, so the
    // needle filter applies when it is given.
    EXPECT_EQ(count(QString(), QString(), QStringLiteral("-1"), QString(), QStringLiteral("B01"),
                    QStringLiteral("2640")),
              5u);
    EXPECT_EQ(count(QString(), QString(), QStringLiteral("-1"), QString(), QString(), QStringLiteral("1800")),
              0u);
    // The day after: the 50 kg shipped on the 11th count only as cumulative; the 12th ships 70 more.
    const Rows next =
        rows(st::requirementLog(QStringLiteral("2026/12/12"), QString(), QString(), QStringLiteral("-1"),
                                QString(), QString(), QStringLiteral("0")));
    ASSERT_EQ(next.size(), 4u) << "the fully shipped pattern is gone";
    // For the first step on the day after, cumulative is 150 + 70 = 220 and remaining is 500 - 220
    // = 280.
    EXPECT_EQ((QStringList{next[0][10], next[0][11], next[0][12]}),
              (QStringList{QStringLiteral("70"), QStringLiteral("220"), QStringLiteral("280")}));
}

// The memo is written in a transaction and committed, then read back with WS_SERL and STEP
// compared as numbers, although the statement was given them as text.
TEST_P(Statements, MemoUpdateWritesTheStepsMemo) {
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(st::memoUpdate(QStringLiteral("새 메모"), QStringLiteral("PO1"),
                                          QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("2"))));
    EXPECT_EQ(db.RowsAffected(), 1) << "WS_SERL is compared with the quoted serial";
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO1' AND WS_SERL = 1 AND STEP = 2")),
              QStringLiteral("새 메모"));
}

// A name with blanks on both sides still finds its one row.
TEST_P(Statements, LookupsAndFinderConditions) {
    EXPECT_EQ(rows(st::lookupByName(QStringLiteral("MK_BUYER"), QStringLiteral("BUY_CODE"),
                                    QStringLiteral("BUY_NAME"), QStringLiteral(" NIKE "))),
              (Rows{{QStringLiteral("B01"), QStringLiteral("NIKE")}}));
    // sellable is an extra condition passed to the lookup: with it, the first customer name is
    // found and the second is excluded. Table and column names given in lower case work as well.
    const BoundStatement sellable = st::sellingCustomers();
    EXPECT_EQ(rows(st::lookupByName(QStringLiteral("tsl15"), QStringLiteral("code"), QStringLiteral("sname"),
                                    QStringLiteral("대한물산"), sellable)),
              (Rows{{QStringLiteral("0002"), QStringLiteral("대한물산")}}));
    EXPECT_TRUE(rows(st::lookupByName(QStringLiteral("tsl15"), QStringLiteral("code"),
                                      QStringLiteral("sname"), QStringLiteral("보류상사"), sellable))
                    .empty());
    // styleCondition takes customer, group, progress word and date. The first progress word finds
    // PO1 for ST-100, the second finds nothing for ST-100, and with no customer no style is found
    // at all.
    const QString date = QStringLiteral("2026/12/11");
    EXPECT_EQ(rows(st::lookupByName(QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"),
                                    QStringLiteral("STYLE_NO"), QStringLiteral("ST-100"),
                                    st::styleCondition(QStringLiteral("0001"), QStringLiteral("10"),
                                                       QStringLiteral("진행"), date))),
              (Rows{{QStringLiteral("PO1"), QStringLiteral("ST-100")}}));
    EXPECT_TRUE(rows(st::lookupByName(QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"),
                                      QStringLiteral("STYLE_NO"), QStringLiteral("ST-100"),
                                      st::styleCondition(QStringLiteral("0001"), QString(),
                                                         QStringLiteral("미진행"), date)))
                    .empty());
    EXPECT_TRUE(rows(st::lookupByName(QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"),
                                      QStringLiteral("STYLE_NO"), QStringLiteral("ST-100"),
                                      st::styleCondition(QString(), QString(), QString(), date)))
                    .empty())
        << "no customer chosen: no style";
    // The finder lists rows whose name begins with the typed text.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT BUY_CODE, BUY_NAME FROM MK_BUYER WHERE BUY_NAME LIKE 'NIK%' ORDER BY BUY_CODE"))
            .size(),
        2u);
    // styleCondition's text can be pasted into a hand-written WHERE. The trailing blank and CR LF
    // do not stop the statement running, and here the second progress word finds PO3.
    EXPECT_EQ(rows(u"SELECT PO_NO, STYLE_NO FROM MK_JSTYLE WHERE " +
                   st::styleCondition(QStringLiteral("0001"), QString(), QStringLiteral("미진행"), date)
                       .text() +
                   u" AND STYLE_NO LIKE 'ST%' \r\n"),
              (Rows{{QStringLiteral("PO3"), QStringLiteral("ST-200")}}));
}

// Each run is named by engineName of its engine, so a failure report says which engine produced
// it.
INSTANTIATE_TEST_SUITE_P(Engines, Statements, ::testing::Values(Engine::Embedded, Engine::Odbc),
                         [](const auto& info) { return std::string(engineName(info.param)); });

} // namespace
