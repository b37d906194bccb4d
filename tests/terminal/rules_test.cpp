// The terminal's pure rules: shifts, machine placement, roll numbers, billed weight, statement texts.

#include "frame/app_error.h"
#include "frame/number_text.h"
#include "statements/plant_statements.h"
#include "terminal/board_query.h"
#include "terminal/machine_layout.h"
#include "terminal/roll_insert.h"
#include "terminal/roll_number.h"
#include "terminal/roll_weight.h"
#include "terminal/shift_clock.h"

#include <gtest/gtest.h>

using namespace rollterm;

// The boundaries are 07:40, when the day shift starts on the same date, and 18:41, when the night
// shift starts. Times from midnight to 07:39:59 are night work of the previous date, so 2027-01-01
// 00:05 belongs to 2026-12-31, and March 1 falls back to Feb 29 in a leap year and to Feb 28
// otherwise. Noon stays in the day shift.
TEST(ShiftClock, ShiftAndProductionDateAtTheBoundaries) {
    struct Case {
        QDateTime at;
        const char* shift;
        QDate date;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 11), QTime(7, 39, 59)), "(Night)", QDate(2026, 12, 10)},
        {QDateTime(QDate(2026, 12, 11), QTime(7, 40, 0)), "(Day)", QDate(2026, 12, 11)},
        {QDateTime(QDate(2026, 12, 11), QTime(11, 59, 59)), "(Day)", QDate(2026, 12, 11)},
        {QDateTime(QDate(2026, 12, 11), QTime(12, 0, 0)), "(Day)", QDate(2026, 12, 11)},
        {QDateTime(QDate(2026, 12, 11), QTime(18, 40, 59)), "(Day)", QDate(2026, 12, 11)},
        {QDateTime(QDate(2026, 12, 11), QTime(18, 41, 0)), "(Night)", QDate(2026, 12, 11)},
        {QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59)), "(Night)", QDate(2026, 12, 11)},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 5)), "(Night)", QDate(2026, 12, 31)},
        {QDateTime(QDate(2024, 3, 1), QTime(0, 5)), "(Night)", QDate(2024, 2, 29)},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 5)), "(Night)", QDate(2026, 2, 28)},
    };
    for (const Case& c : cases) {
        const ShiftMoment m = shiftAt(c.at);
        EXPECT_EQ(m.shiftText, QLatin1String(c.shift)) << c.at.toString().toStdString();
        EXPECT_EQ(m.productionDate, c.date) << c.at.toString().toStdString();
    }
    // spacedDate pads with " / " and slashedDate does not, both with zero-padded month and day.
    EXPECT_EQ(spacedDate(QDate(2026, 1, 5)), QStringLiteral("2026 / 01 / 05"));
    EXPECT_EQ(slashedDate(QDate(2026, 1, 5)), QStringLiteral("2026/01/05"));
    EXPECT_EQ(spacedDate(QDate(2026, 12, 31)), QStringLiteral("2026 / 12 / 31"));
    EXPECT_EQ(slashedDate(QDate(2026, 12, 31)), QStringLiteral("2026/12/31"));
    // The dates as the captions have always shown them (the date format's own output).
    for (const QDate d : {QDate(2026, 1, 5), QDate(2026, 12, 31), QDate(999, 2, 3), QDate()}) {
        EXPECT_EQ(spacedDate(d), d.toString(QStringLiteral("yyyy / MM / dd")));
        EXPECT_EQ(slashedDate(d), d.toString(QStringLiteral("yyyy/MM/dd")));
    }
}

// Buttons are placed in columns of ten: the first letter takes 1, 11 and 21 in turn. Twelve A
// machines run on through 12, and B then starts at 21, the next column start. In section 2, ten A
// machines fill 1 to 10 exactly, so B takes 11. C01 and D01 get 1 and 2 in section 6 but 1 and 11
// in section 5, so the columns depend on the section. An empty list gives no slots.
TEST(MachineLayout, ColumnsByFirstCharacter) {
    struct Case {
        int section;
        QStringList names;
        std::vector<int> buttons;
    } cases[] = {
        {3, {"A01", "A02", "B01"}, {1, 2, 11}},
        {3,
         {"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "A11", "A12", "B01"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21}},
        {6, {"C01", "D01", "E01"}, {1, 2, 11}},
        {5, {"C01", "D01"}, {1, 11}},
        {2,
         {"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "B01"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, // a full column needs no skip
        {1, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(machineButtonSlots(c.names, c.section), c.buttons) << c.names.join(u',').toStdString();
    // Seven initial letters of one machine each reach button 61: the terminal stops placing there.
    const std::vector<int> seven = machineButtonSlots({"A", "B", "C", "D", "E", "F", "G"}, 1);
    // Seven letters, one machine each, start columns at 1, 11, …, 61.
    EXPECT_EQ(seven.back(), 61);
}

TEST(MachineLayout, QueryText) {
    // Section "3" appears zero-padded as '03', and every line of the text ends in CR LF.
    EXPECT_EQ(machineListQuery(QStringLiteral("3")).text(),
              QStringLiteral(
                  " SELECT \r\n MACH_CODE, MACH_NAME AS MACH_NAME \r\n From MK_MACHINE \r\n WHERE USE_YN = "
                  "'Y' \r\n AND FT_CODE = '03' \r\n ORDER BY MACH_NAME \r\n"));
}

// The next sequence is the last two digits plus one, kept at two digits: an empty highest gives
// 01, 09 gives 10, and 99 gives nullopt because the sequence is used up.
TEST(RollNumber, SequenceAfterTheHighestNumber) {
    struct Case {
        const char* highest;
        const char* next; // nullptr: the 99 numbers are used up
    } cases[] = {{"", "01"},
                 {"12-26121101", "02"},
                 {"12-26121109", "10"},
                 {"12-26121198", "99"},
                 {"12-26121199", nullptr}};
    for (const Case& c : cases) {
        const auto next = nextRollSequence(QLatin1String(c.highest));
        if (c.next)
            EXPECT_EQ(next, std::optional<QString>(QLatin1String(c.next))) << c.highest;
        else
            EXPECT_FALSE(next.has_value()) << c.highest;
    }
    // A roll number ending in a non-digit throws AppError instead of giving a sequence.
    EXPECT_THROW(nextRollSequence(QStringLiteral("12-2612110A")), AppError);
    // The machine number, then the job date 2026/12/11 as 261211, then the sequence, giving
    // 12-26121101.
    EXPECT_EQ(rollNumber(QStringLiteral("12"), QStringLiteral("2026/12/11"), QStringLiteral("01")),
              QStringLiteral("12-26121101"));
    // bind() puts the named values into the text quoted, so the statement shows 'M12' and
    // '2026/12/11'.
    EXPECT_EQ(statements::highestRollNumber()
                  .bind({{u"machine", QStringLiteral("M12")}, {u"jobDate", QStringLiteral("2026/12/11")}})
                  .text(),
              QStringLiteral(
                  " SELECT MAX(ROLL_NUM) \r\n FROM MK_DAYMAKE \r\n WHERE MACH_CODE = 'M12' \r\n AND JOB_DATE "
                  "= '2026/12/11' \r\n"));
}

TEST(RollWeight, BilledWeightInSinglePrecision) {
    // The result is a whole number of tenths times 0.1 in single precision; it is stored and printed with
    // seven significant digits.
    struct Case {
        float weight;
        const char* customer;
        int tenths;
        const char* text;
    } cases[] = {
        {12.31f, "0001", 124, "12.4"},  {12.30f, "0001", 123, "12.3"},
        {12.305f, "0001", 123, "12.3"}, {12.35f, "0001", 124, "12.4"},
        {12.01f, "0001", 121, "12.1"},  {40.0f, "0001", 400, "40"},
        {12.30f, "0002", 124, "12.4"},  {12.0f, "0002", 121, "12.1"},
        {40.0f, "0002", 402, "40.2"},   {12.30f, "0002 ", 123, "12.3"} /* exact code only */,
    };
    for (const Case& c : cases) {
        const float billed = CorrectedRollWeight(c.weight, QLatin1String(c.customer));
        // Compared as exact floats with tenths * 0.1f, so a result that is a few ulps off would
        // fail.
        EXPECT_EQ(billed, static_cast<float>(c.tenths) * 0.1f) << c.weight << " " << c.customer;
        // 40 prints without a decimal point, and 12.4 prints without the float noise.
        EXPECT_EQ(formatShortest(billed), QLatin1String(c.text)) << c.weight << " " << c.customer;
    }
}

// Surrounding spaces, a leading + and leading zeros are accepted, and a lowercase kg suffix is
// dropped. An empty caption or a bare "kg" reads as 0. An uppercase KG or other text gives
// nullopt.
TEST(RollWeight, WeightOfTheCaption) {
    struct Case {
        const char* caption;
        std::optional<float> weight;
    } cases[] = {{"12.5kg", 12.5f},
                 {"  12.5kg ", 12.5f},
                 {"0.0", 0.0f},
                 {"", 0.0f},
                 {"kg", 0.0f},
                 {"+0012.34kg", 12.34f},
                 {"12.5KG", std::nullopt},
                 {"ST,GS,12kg", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(scaleWeightOfCaption(QString::fromUtf8(c.caption)), c.weight) << c.caption;
}

TEST(RollInsert, StatementTextWithItsBlanksAndOneCrLf) {
    // Positional fields, in order: date, machine, order serial, shift, roll, lot, rpm, count,
    // billed and scale weights, room and worker.
    RollRecord r{QStringLiteral("2026/12/11"),
                 QStringLiteral("M12"),
                 QStringLiteral("3"),
                 QStringLiteral("D"),
                 QStringLiteral("12-26121101"),
                 QStringLiteral("LOT-7"),
                 QStringLiteral("24.5"),
                 QStringLiteral("1500"),
                 12.4f,
                 12.31f,
                 QStringLiteral("03"),
                 QStringLiteral("E001")};
    // Numbers such as the order serial 3 and both weights go unquoted. The text keeps its doubled
    // spaces and ends without CR LF. The worker is written twice, as MANAGER and as INS_SCODE.
    const QString expected =
        QStringLiteral("INSERT INTO MK_DAYMAKE  (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, "
                       "RPM, THIS_COUNT, WEIGHT, "
                       "REAL_KG, IPT_CODE,  MANAGER , INS_DATE, INS_SCODE) \r\n VALUES ( '2026/12/11', "
                       "'M12', 3, 'D', '12-26121101', "
                       "'LOT-7', 24.5, 1500, 12.4, 12.31,  '03', 'E001', GETDATE(), 'E001')");
    EXPECT_EQ(rollInsert(r).text(), expected);
    EXPECT_EQ(rollInsert(r).text().count(QStringLiteral("\r\n")), 1);
    // A quote in the lot is doubled inside the quoted literal.
    r.lotNumber = QStringLiteral("O'K");
    EXPECT_TRUE(rollInsert(r).text().contains(QStringLiteral("'O''K'")));
}

TEST(BoardQuery, ShiftAndKeysInTheText) {
    // The padded date and machine come out trimmed in the text.
    const QString day = boardQuery(QStringLiteral(" 2026/12/11 "), QStringLiteral("(Day)"),
                                   QStringLiteral("03"), QStringLiteral(" M12 "))
                            .text();
    EXPECT_TRUE(day.startsWith(
        QStringLiteral(" SELECT A.NAME_NO,  '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.STYLE_NO = '샘플'  THEN")));
    EXPECT_TRUE(day.contains(QStringLiteral(
        " AND B.ORDER_DATE = '2026/12/11'  AND B.DAY_GUBUN = 'D' \r\n INNER JOIN MK_JSTYLE Z")));
    EXPECT_TRUE(day.endsWith(
        QStringLiteral(" WHERE E.FT_CODE = '03' AND A.MACH_CODE =  'M12'  AND (A.HIDE_YN IS NULL OR "
                       "A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y')  ORDER BY A.INS_DATE \r\n")));
    // The board text has eight CR LF in all.
    EXPECT_EQ(day.count(QStringLiteral("\r\n")), 8);
    // Only the exact caption "(Day)" maps to D. Night, a Hangul caption and "(Day) " with a
    // trailing space all map to N.
    for (const char* caption : {"(Night)", "(주)", "(Day) "}) {
        const QString q = boardQuery(QStringLiteral("2026/12/11"), QString::fromUtf8(caption),
                                     QStringLiteral("03"), QStringLiteral("M12"))
                              .text();
        EXPECT_TRUE(q.contains(QStringLiteral(" AND B.DAY_GUBUN = 'N' \r\n"))) << caption;
    }
}
