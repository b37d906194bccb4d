// The requirement query end to end: the window's call runs the plant's procedure on the real engine and the
// grid, subtotals and totals show its rows.
#include "reqlog_fixture.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Seeds customers C01 and C02, the outgoing code D01 used by every step, and buyer B01 before
// loading the window. The helpers below insert plant rows one table at a time, so each test builds
// only the orders it needs before calling Data_Query.
class RequirementQuery : public RequirementWindow {
  protected:
    void SetUp() override {
        RequirementWindow::SetUp();
        exec(
            QStringLiteral("INSERT INTO TSL15 (CODE, SNAME) VALUES ('C01', '한빛섬유'), ('C02', '대한방직'), "
                           "('D01', '대한염색')"));
        exec(QStringLiteral("INSERT INTO MK_BUYER VALUES ('B01', 'NORTHWIND')"));
        // load runs only after the seed rows are in place.
        load();
    }
    FJFQ0107& w() { return *window; }
    // One style row per order, with IS_MAKE 'Y' and a fixed order date.
    void style(const char* com, const char* po, const char* styleNo) {
        exec(QStringLiteral(
                 "INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, PO_DATE) VALUES ('%1', '%2', "
                 "'%3', 'Y', '2026/01/05')")
                 .arg(QString::fromUtf8(po), QString::fromUtf8(com), QString::fromUtf8(styleNo)));
    }
    // One worksheet whose fabric name goes into WS_NAME; every worksheet shares textile group T1,
    // buyer B01 and the same CHIM_SU.
    void worksheet(const char* com, const char* po, int ws, const char* fabric) {
        exec(QStringLiteral(
                 "INSERT INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, WS_NAME, TG_CODE, BUY_CODE, CHIM_SU) "
                 "VALUES ('%1', '%2', %3, '%4', 'T1', 'B01', 2280)")
                 .arg(QString::fromUtf8(po), QString::fromUtf8(com))
                 .arg(ws)
                 .arg(QString::fromUtf8(fabric)));
    }
    // One pattern whose combo name is COMBO plus its number and whose quantity is kg.
    void pattern(const char* com, const char* po, int ws, int nameNo, double kg) {
        exec(QStringLiteral("INSERT INTO MK_WS_PATTERN VALUES ('%1', '%2', %3, %4, 'COMBO%4', %5)")
                 .arg(QString::fromUtf8(po), QString::fromUtf8(com))
                 .arg(ws)
                 .arg(nameNo)
                 .arg(kg));
    }
    // One step with a fixed delivery date and OUT_COM D01; the memo is empty unless one is given.
    void step(const char* com, const char* po, int ws, int stepNo, const char* memo = "") {
        exec(QStringLiteral(
                 "INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO, DELI_DATE, OUT_COM) "
                 "VALUES ('%1', '%2', %3, %4, '%5', '2026/04/01', 'D01')")
                 .arg(QString::fromUtf8(po), QString::fromUtf8(com))
                 .arg(ws)
                 .arg(stepNo)
                 .arg(QString::fromUtf8(memo)));
    }
    // One shipment of kg on the given date for one step and pattern.
    void shipped(const char* com, const char* po, int ws, int stepNo, int nameNo, const char* date,
                 double kg) {
        exec(QStringLiteral("INSERT INTO MK_WS_SHIP VALUES ('%1', '%2', %3, %4, %5, '%6', %7)")
                 .arg(QString::fromUtf8(po), QString::fromUtf8(com))
                 .arg(ws)
                 .arg(stepNo)
                 .arg(nameNo)
                 .arg(QString::fromUtf8(date))
                 .arg(kg));
    }
    // Shows each subtotal row by the text in its label column, so the labels themselves are
    // checked as well as the row kinds.
    QString layout() const {
        QStringList out;
        for (int r = 1; r <= window->SS->rowCount(); ++r) {
            const QString label9 = window->SS->cell(9, r), label3 = window->SS->cell(3, r),
                          label2 = window->SS->cell(2, r);
            switch (window->requirementGrid().rowKind(r)) {
            case RequirementRowKind::Data:
                out << QStringLiteral("data");
                break;
            case RequirementRowKind::FabricTotal:
                out << label9;
                break;
            case RequirementRowKind::StyleTotal:
                out << label3;
                break;
            case RequirementRowKind::CustomerTotal:
                out << label2;
                break;
            case RequirementRowKind::Empty:
                out << QStringLiteral("-");
                break;
            }
        }
        return out.join(QStringLiteral(", "));
    }
};

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

TEST_F(RequirementQuery, NoRowsShowOneEmptyRowAndZeroTotals) {
    // The totals start as a red negative value, so the checks below show that an empty query
    // resets both the caption and the colour of all four.
    w().lblTJAN->caption = QStringLiteral("-3.0");
    w().lblTJAN->foreground = kRed;
    w().Data_Query();
    // The streamed text is printed only on failure.
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(layout(), QStringLiteral("-"));
    for (Element* t : {w().lblTALLOC, w().lblTDCHUL, w().lblTTCHUL, w().lblTJAN}) {
        EXPECT_EQ(t->caption, QStringLiteral("0.0"));
        EXPECT_EQ(t->foreground, kBlack);
    }
    // After the query the grid has the focus and repainting is back on.
    EXPECT_EQ(w().form().focused(), w().SS);
    EXPECT_FALSE(w().SS->repaintSuspended);
}

TEST_F(RequirementQuery, OneRowGetsThreeSubtotalsAndTheTotals) {
    // Ordered 1234.5; 200 shipped before and 34.5 on the window's day, so today's out is 34.5,
    // shipped so far is 234.5, and the remainder is 1234.5 - 234.5 = 1000.
    style("C01", "PO-1", "ST-100");
    worksheet("C01", "PO-1", 1, "싱글저지");
    pattern("C01", "PO-1", 1, 1, 1234.5);
    step("C01", "PO-1", 1, 1, "먼저 염색");
    shipped("C01", "PO-1", 1, 1, 1, "2026/03/10", 200);
    shipped("C01", "PO-1", 1, 1, 1, "2026/03/14", 34.5);
    w().Data_Query();
    ASSERT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(layout(), QStringLiteral("data, 계, 소계, 합계"));
    EXPECT_TRUE(w().SS->spans.empty());
    const Grid& g = *w().SS;
    EXPECT_EQ(g.cell(2, 1), QStringLiteral("한빛섬유"));
    EXPECT_EQ(g.cell(3, 1), QStringLiteral("NORTHWIND"));
    EXPECT_EQ(g.cell(5, 1), QStringLiteral("싱글저지"));
    EXPECT_EQ(g.cell(6, 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(10, 1), QStringLiteral("1,234.5"));
    EXPECT_EQ(g.cell(11, 1), QStringLiteral("34.5"));
    EXPECT_EQ(g.cell(12, 1), QStringLiteral("234.5"));
    EXPECT_EQ(g.cell(13, 1), QStringLiteral("1,000.0"));
    // The outgoing code D01 shows by its TSL15 name.
    EXPECT_EQ(g.cell(14, 1), QStringLiteral("대한염색"));
    EXPECT_EQ(g.cell(15, 1), QStringLiteral("먼저 염색"));
    EXPECT_EQ(g.cell(19, 1), QStringLiteral("PO-1"));
    EXPECT_EQ(g.cell(10, 2), QStringLiteral("1,234.0")) << "1234.5 to the even neighbour";
    EXPECT_EQ(w().lblTALLOC->caption, QStringLiteral("1,234.5"));
    EXPECT_EQ(w().lblTDCHUL->caption, QStringLiteral("34.5"));
    EXPECT_EQ(w().lblTTCHUL->caption, QStringLiteral("234.5"));
    EXPECT_EQ(w().lblTJAN->caption, QStringLiteral("1,000.0"));
}

TEST_F(RequirementQuery, CustomerStyleFabricExample) {
    // One customer, two styles; the first style with two fabric steps, the first of them with two patterns.
    style("C01", "PO-1", "S1");
    worksheet("C01", "PO-1", 1, "싱글저지");
    pattern("C01", "PO-1", 1, 1, 1.25);
    pattern("C01", "PO-1", 1, 2, 1.25);
    step("C01", "PO-1", 1, 1, "메모1");
    worksheet("C01", "PO-1", 2, "싱글저지");
    pattern("C01", "PO-1", 2, 1, 1.2);
    step("C01", "PO-1", 2, 1);
    style("C01", "PO-2", "S2");
    worksheet("C01", "PO-2", 1, "양면");
    pattern("C01", "PO-2", 1, 1, 3.5);
    step("C01", "PO-2", 1, 1);
    w().Data_Query();
    ASSERT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    // Trace: worksheet 1's two patterns are rows 1-2 with their 계 at 3, worksheet 2 is at 4 with 계
    // at 5, S1's 소계 at 6, S2 at 7 and 8 with 소계 at 9, and the customer 합계 at 10. The two
    // worksheets share a fabric name but differ in WS_SERL.
    EXPECT_EQ(layout(), QStringLiteral("data, data, 계, data, 계, 소계, data, 계, 소계, 합계"));
    const Grid& g = *w().SS;
    // Worksheet 1 merges rows 1-2, worksheet 2 is one row closed by the style change, and S2, as
    // the last group, is not merged.
    ASSERT_EQ(g.spans.size(), 2u);
    EXPECT_EQ((std::tuple{g.spans[0].col, g.spans[0].row, g.spans[0].rowCount}), (std::tuple{15, 1, 2}));
    EXPECT_EQ((std::tuple{g.spans[1].col, g.spans[1].row, g.spans[1].rowCount}), (std::tuple{15, 4, 1}));
    EXPECT_EQ(g.cell(15, 1), QStringLiteral("메모1"));
    EXPECT_EQ(g.cell(10, 3), QStringLiteral("2.0")) << "2.5 to the even neighbour";
    EXPECT_EQ(g.cell(5, 3), QStringLiteral("싱글저지"));
    EXPECT_EQ(g.cell(20, 5), QStringLiteral("2"));
    EXPECT_EQ(g.cell(10, 8), QStringLiteral("4.0")) << "3.5 to the even neighbour";
    EXPECT_EQ(g.cell(10, 6), QStringLiteral("4.0")) << "style S1: 3.7";
    EXPECT_EQ(g.cell(4, 7), QStringLiteral("S2"));
    EXPECT_EQ(g.cell(10, 10), QStringLiteral("7.0")) << "customer: 7.2";
    // The totals line shows the unrounded sum 1.25 + 1.25 + 1.2 + 3.5 = 7.2.
    EXPECT_EQ(w().lblTALLOC->caption, QStringLiteral("7.2"));
    EXPECT_EQ(w().lblTJAN->caption, QStringLiteral("7.2"));
}

// The remainder turns red only below zero. Exactly zero stays black, and an over-shipment of 5
// turns it red while the allocation total stays black.
TEST_F(RequirementQuery, TotalsAreRedOnlyWhenNegative) {
    style("C01", "PO-1", "S1");
    worksheet("C01", "PO-1", 1, "싱글저지");
    pattern("C01", "PO-1", 1, 1, 10);
    step("C01", "PO-1", 1, 1);
    shipped("C01", "PO-1", 1, 1, 1, "2026/03/14", 10); // exactly shipped today: remaining 0
    w().Data_Query();
    EXPECT_EQ(w().lblTJAN->caption, QStringLiteral("0.0"));
    EXPECT_EQ(w().lblTJAN->foreground, kBlack);
    shipped("C01", "PO-1", 1, 1, 1, "2026/03/14", 5); // over-shipped
    w().Data_Query();
    EXPECT_EQ(w().lblTJAN->caption, QStringLiteral("-5.0"));
    EXPECT_EQ(w().lblTJAN->foreground, kRed);
    EXPECT_EQ(w().lblTALLOC->foreground, kBlack);
    // 10 + 5, both shipped on the same day.
    EXPECT_EQ(w().lblTDCHUL->caption, QStringLiteral("15.0"));
}

// Two customers share the same order. The customer code narrows the query to C02, and a memo saved
// with F3 lands only in C02's step.
TEST_F(RequirementQuery, CriteriaNarrowTheRowsAndTheMemoSaveComesBack) {
    for (const char* com : {"C01", "C02"}) {
        style(com, "PO-1", "S1");
        worksheet(com, "PO-1", 1, "싱글저지");
        pattern(com, "PO-1", 1, 1, 10);
        pattern(com, "PO-1", 1, 2, 10);
        step(com, "PO-1", 1, 1, "old");
    }
    w().TxtCust_CODE->setText(QStringLiteral("C02"));
    w().Data_Query();
    ASSERT_EQ(layout(), QStringLiteral("data, data, 계, 소계, 합계"));
    EXPECT_EQ(w().SS->cell(1, 1), QStringLiteral("C02"));
    // The operator types the step's memo and saves with F3; the next query shows it on both rows.
    w().SS->onCellEdited(15, 1, QStringLiteral("C02 먼저"));
    keyDown(w().SS, 114);
    EXPECT_EQ(messages.last().text, QStringLiteral("자료를 저장하였습니다."));
    w().Data_Query();
    EXPECT_EQ(w().SS->cell(15, 1), QStringLiteral("C02 먼저"));
    EXPECT_EQ(w().SS->cell(15, 2), QStringLiteral("C02 먼저"));
    // C01's step keeps its memo.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE COM_CODE = 'C01'")),
              QStringLiteral("old"));
}

// A criterion the database cannot take as written (half of a surrogate pair from a damaged paste) is never
// sent: the operator gets the bad-value message under the query's title, not the server error.
TEST_F(RequirementQuery, ACriterionTheDatabaseCannotTakeIsNeverSent) {
    // A lone high surrogate, which cannot be encoded as text for the database.
    w().TXTPO_NO->setText(QStringLiteral("PO-") + QChar(0xD800));
    w().Data_Query();
    // No statement naming the procedure FJFQ0107_4 was recorded.
    EXPECT_TRUE(statementsLike(QStringLiteral("FJFQ0107_4")).isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    // Exactly one message: the bad-value text built with the query's server-error title.
    EXPECT_EQ(messages.last(), texts::badValue(texts::requirementServerError().title));
}

TEST_F(RequirementQuery, FabricStepBeyond32767RowsStopsTheRunWithTheRowsFilled) {
    // One step with 32768 patterns. The run stops with one message and the 32767 rows already
    // filled stay, while the totals remain 0.0 and the panel, busy pointer and repaint are all
    // back at rest.
    style("C01", "PO-1", "S1");
    worksheet("C01", "PO-1", 1, "싱글저지");
    step("C01", "PO-1", 1, 1);
    // A recursive CTE counts 1 to 32768 and inserts a pattern of 1 for each.
    exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 32768) "
                        "INSERT INTO MK_WS_PATTERN SELECT 'PO-1', 'C01', 1, x, 'C' || x, 1 FROM n"));
    w().Data_Query();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("자료 관리"));
    EXPECT_EQ(w().SS->rowCount(), 32767) << "the rows filled before the error stay";
    EXPECT_EQ(w().lblTALLOC->caption, QStringLiteral("0.0"));
    EXPECT_FALSE(w().xPanel3->visible);
    EXPECT_FALSE(w().form().busyPointer);
    EXPECT_FALSE(w().SS->repaintSuspended);
}

} // namespace
