// The requirement grid filled from result rows on the real engine: data rows, subtotal rows at the three
// levels, merged memo cells, rounding and the grand sums.
#include "frame/app_error.h"
#include "reqlog_fixture.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Runs the grid logic without a window. setupColumns builds the 20 columns and clear leaves the
// single empty row; each test then adds result rows and calls fillGrid.
class RequirementGridFill : public PlantDb {
  protected:
    Grid grid{QStringLiteral("SS")};
    // rg is built on grid, so grid must stay declared first, because members are initialized in
    // declaration order.
    RequirementGrid rg{grid};
    void SetUp() override {
        PlantDb::SetUp();
        rg.setupColumns();
        rg.clear();
    }
    // The row layout as kinds, for example "D D 계 D 계 소계 D 계 소계 합계".
    QString layout() const {
        QStringList out;
        // Grid rows are 1-based and run up to rowCount inclusive.
        for (int r = 1; r <= grid.rowCount(); ++r) {
            switch (rg.rowKind(r)) {
            case RequirementRowKind::Data:
                out << QStringLiteral("D");
                break;
            case RequirementRowKind::FabricTotal:
                out << QStringLiteral("계");
                break;
            case RequirementRowKind::StyleTotal:
                out << QStringLiteral("소계");
                break;
            case RequirementRowKind::CustomerTotal:
                out << QStringLiteral("합계");
                break;
            case RequirementRowKind::Empty:
                out << QStringLiteral("-");
                break;
            }
        }
        return out.join(u' ');
    }
    // Builds a result row from the keys that decide grouping. The customer name follows the code,
    // so two codes never share a name, and every other field keeps its ResultRow default.
    static ResultRow row(const char* com, const char* style, const char* fabric, const char* step,
                         const char* qty) {
        ResultRow r;
        r.com = QString::fromUtf8(com);
        r.customer = u"거래처" + r.com;
        r.style = QString::fromUtf8(style);
        r.fabric = QString::fromUtf8(fabric);
        r.step = QString::fromUtf8(step);
        r.orderQty = QString::fromUtf8(qty);
        return r;
    }
};

TEST_F(RequirementGridFill, ColumnsHaveTheirHeadersWidthsAndFormats) {
    ASSERT_EQ(grid.columnCount(), 20);
    const QStringList headers = {
        QStringLiteral("COM_CODE"), QStringLiteral("거래처"),   QStringLiteral("BUYER"),
        QStringLiteral("STYLE NO"), QStringLiteral("원단명"),   QStringLiteral("차수"),
        QStringLiteral("납기"),     QStringLiteral("NAME_NO"),  QStringLiteral("콤보"),
        QStringLiteral("오더량"),   QStringLiteral("금일출고"), QStringLiteral("출고누계"),
        QStringLiteral("잔량"),     QStringLiteral("출고처"),   QStringLiteral("전달사항"),
        QStringLiteral("SUB_COM"),  QStringLiteral("OUT_COM"),  QStringLiteral("침수"),
        QStringLiteral("PO_NO"),    QStringLiteral("WS_SERL")};
    // Columns are numbered from 1 and the columns vector from 0, hence c - 1.
    for (int c = 1; c <= 20; ++c)
        EXPECT_EQ(grid.columns[c - 1].header, headers[c - 1]) << c;
    for (int c : {1, 8, 16, 17, 19, 20})
        EXPECT_TRUE(grid.columns[c - 1].hidden) << c;
    // Index 14 is column 15, the memo, which stays visible.
    EXPECT_FALSE(grid.columns[14].hidden);
    EXPECT_DOUBLE_EQ(grid.columns[8].width, 13.08);
    EXPECT_DOUBLE_EQ(grid.columns[5].width, 2.5);
    EXPECT_DOUBLE_EQ(grid.columns[14].width, 14.58);
    // The memo column is the only column listed as editable.
    EXPECT_EQ(grid.editableColumns, std::vector<int>{15});
}

// With no result rows, fillGrid still leaves one row of empty cells and zero sums.
TEST_F(RequirementGridFill, NoRowsLeaveOneEmptyRow) {
    const QuantitySums sums = fillGrid(rg);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(layout(), QStringLiteral("-"));
    for (int c = 1; c <= 20; ++c)
        EXPECT_TRUE(grid.cell(c, 1).isEmpty());
    EXPECT_EQ(sums.orderQty, 0);
}

// One default row gets the fabric, style and customer subtotals; as the last group of its run, its
// memo cell is not merged.
TEST_F(RequirementGridFill, OneRowGetsAllThreeSubtotalsWithoutMerge) {
    ResultRow r;
    r.orderQty = QStringLiteral("1234.5");
    r.memo = QStringLiteral("샘플 먼저");
    addResultRows({r});
    fillGrid(rg);
    EXPECT_EQ(layout(), QStringLiteral("D 계 소계 합계"));
    EXPECT_TRUE(grid.spans.empty()) << "the last fabric group is never merged";
    // The data row holds the result columns; the quantities in their number format.
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("C01"));
    EXPECT_EQ(grid.cell(10, 1), QStringLiteral("1,234.5"));
    // 10.0 is the default row's today-out quantity, as EmptyQuantityCountsAsNothing also relies
    // on.
    EXPECT_EQ(grid.cell(11, 1), QStringLiteral("10.0"));
    EXPECT_EQ(grid.cell(15, 1), QStringLiteral("샘플 먼저"));
    EXPECT_EQ(grid.cell(18, 1), QStringLiteral("2280"));
    EXPECT_EQ(grid.cell(20, 1), QStringLiteral("1"));
    // Data rows get their own height, while the subtotal rows below keep the grid default.
    EXPECT_DOUBLE_EQ(grid.rowHeight(1), 20.4);
    EXPECT_DOUBLE_EQ(grid.rowHeight(2), grid.defaultRowHeight) << "subtotal rows keep the default height";
    // "계": the fabric keys, the label in column 9, the order quantity rounded to a whole number.
    EXPECT_EQ(grid.cell(9, 2), QStringLiteral("계"));
    EXPECT_EQ(grid.cell(5, 2), QStringLiteral("싱글저지"));
    EXPECT_EQ(grid.cell(6, 2), QStringLiteral("1"));
    EXPECT_EQ(grid.cell(20, 2), QStringLiteral("1"));
    EXPECT_EQ(grid.cell(4, 2), QStringLiteral("ST-100"));
    EXPECT_EQ(grid.cell(10, 2), QStringLiteral("1,234.0")) << "1234.5 rounds to the even 1234";
    EXPECT_EQ(grid.cell(13, 2), QStringLiteral("60.0"));
    // "소계": customer columns and the label in column 3; "합계": code and the label in column 2.
    EXPECT_EQ(grid.cell(3, 3), QStringLiteral("소계"));
    EXPECT_EQ(grid.cell(2, 3), QStringLiteral("한빛섬유"));
    // Each level fills only its own key columns, so the style column stays empty on the 소계 row and
    // the buyer column on the 합계 row.
    EXPECT_TRUE(grid.cell(4, 3).isEmpty());
    EXPECT_EQ(grid.cell(2, 4), QStringLiteral("합계"));
    EXPECT_EQ(grid.cell(1, 4), QStringLiteral("C01"));
    EXPECT_TRUE(grid.cell(3, 4).isEmpty());
}

// For each subtotal level, columns before the label column carry no background. The label column
// and every column after it get the level's background and a blue text colour, and the columns up
// to the label column share one alignment.
TEST_F(RequirementGridFill, SubtotalRowsAreColouredFromTheirLabelColumn) {
    addResultRows({ResultRow{}});
    fillGrid(rg);
    const struct {
        int row, labelCol;
        Rgb ground;
    } levels[] = {{2, 9, {240, 240, 240}}, {3, 3, {230, 230, 230}}, {4, 2, {220, 220, 220}}};
    for (const auto& l : levels) {
        for (int c = 1; c <= 20; ++c) {
            const Grid::CellStyle* s = grid.style(c, l.row);
            if (c < l.labelCol) {
                // Passes with no style at all or with a style that has no background.
                EXPECT_TRUE(!s || !s->background) << "row " << l.row << " col " << c;
            } else {
                ASSERT_TRUE(s && s->background && s->foreground) << "row " << l.row << " col " << c;
                EXPECT_EQ(*s->background, l.ground);
                EXPECT_EQ(*s->foreground, (Rgb{0, 0, 250}));
            }
            if (c <= l.labelCol) {
                ASSERT_TRUE(s && s->align);
                // Compared with column 1 of the same row, so every one of them shares that row's
                // alignment.
                EXPECT_EQ(*s->align, grid.style(1, l.row)->align.value()) << "one common alignment";
            }
        }
    }
    EXPECT_EQ(grid.style(1, 1), nullptr) << "data rows keep the grid's look";
}

TEST_F(RequirementGridFill, CustomerStyleFabricExampleWithMergedMemos) {
    // One customer, two styles; the first style with two fabric steps (three rows, then one row).
    addResultRows({row("C01", "S1", "F1", "1", "10"), row("C01", "S1", "F1", "1", "20"),
                   row("C01", "S1", "F1", "1", "30"), row("C01", "S1", "F1", "2", "5"),
                   row("C01", "S2", "F9", "1", "7"), row("C02", "S3", "F3", "1", "1")});
    const QuantitySums sums = fillGrid(rg);
    // Trace: rows 1-3 are step 1, row 4 its 계, row 5 step 2, row 6 its 계, row 7 the 소계 of S1, row
    // 8 S2 with 계 at 9 and 소계 at 10, and row 11 the 합계 of C01. Row 12 is C02, with its three
    // subtotals at rows 13-15.
    EXPECT_EQ(layout(), QStringLiteral("D D D 계 D 계 소계 D 계 소계 합계 D 계 소계 합계"));
    // Column 15 of the three rows of the first step is one cell; a one-row step closed by a key change gets a
    // block of one; the last group of the run is not merged.
    ASSERT_EQ(grid.spans.size(), 3u);
    EXPECT_EQ(grid.spans[0].col, 15);
    EXPECT_EQ(grid.spans[0].row, 1);
    EXPECT_EQ(grid.spans[0].rowCount, 3);
    EXPECT_EQ(grid.spans[1].row, 5);
    EXPECT_EQ(grid.spans[1].rowCount, 1);
    EXPECT_EQ(grid.spans[2].row, 8);
    // 60 is 10 + 20 + 30; the style total adds 5 for 65, and the customer total adds S2's 7 for
    // 72.
    EXPECT_EQ(grid.cell(10, 4), QStringLiteral("60.0"));
    EXPECT_EQ(grid.cell(6, 4), QStringLiteral("1"));
    EXPECT_EQ(grid.cell(10, 7), QStringLiteral("65.0")) << "style S1";
    EXPECT_EQ(grid.cell(10, 11), QStringLiteral("72.0")) << "customer C01";
    EXPECT_EQ(grid.cell(2, 11), QStringLiteral("합계"));
    EXPECT_EQ(grid.cell(1, 11), QStringLiteral("C01"));
    // Row 15 is C02's customer total; the grand sum over all data rows is 72 + 1.
    EXPECT_EQ(grid.cell(10, 15), QStringLiteral("1.0"));
    EXPECT_DOUBLE_EQ(sums.orderQty, 73);
}

// Each row changes one more field than the row before. Every change, even one trailing blank in
// the fabric name, opens a new fabric group, and the changed customer name also closes the style
// and customer groups, so comparisons are exact and include the customer name.
TEST_F(RequirementGridFill, EachFabricKeyOpensAGroupAndComparisonsAreExact) {
    ResultRow a;
    ResultRow dueChanged = a;
    dueChanged.due = QStringLiteral("2026/05/01");
    ResultRow serialChanged = dueChanged;
    serialChanged.wsSerl = QStringLiteral("2");
    ResultRow trailingBlank = serialChanged;
    trailingBlank.fabric = serialChanged.fabric + u' ';
    ResultRow customerNameChanged = trailingBlank;
    customerNameChanged.customer = QStringLiteral("한빛섬유(주)");
    addResultRows({a, dueChanged, serialChanged, trailingBlank, customerNameChanged});
    fillGrid(rg);
    EXPECT_EQ(layout(), QStringLiteral("D 계 D 계 D 계 D 계 소계 합계 D 계 소계 합계"));
}

// One case: the quantities of one fabric step and the text its 계 row must show.
struct RoundingCase {
    const char* qtys; // order quantities of one fabric step, separated by blanks
    const char* subtotal;
};
// Runs the grid fixture once per RoundingCase.
class SubtotalRounding : public RequirementGridFill, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(SubtotalRounding, HalvesGoToTheEvenNeighbour) {
    std::vector<ResultRow> rows;
    // Each blank-separated quantity becomes one default row, so all rows fall in a single fabric
    // step.
    for (const QString& q : QString::fromUtf8(GetParam().qtys).split(u' ')) {
        ResultRow r;
        r.orderQty = q;
        rows.push_back(r);
    }
    addResultRows(rows);
    fillGrid(rg);
    // That step's 계 row comes right after its data rows.
    const int fabricTotal = static_cast<int>(rows.size()) + 1;
    EXPECT_EQ(grid.cell(10, fabricTotal), QString::fromUtf8(GetParam().subtotal));
}

// Halves go to the even neighbour in both signs: 2.5 to 2, 3.5 to 4, 1.25 + 1.25 = 2.5 to 2, and
// -3.5 to -4. 2.6 rounds up to 3, and a large total keeps its thousands separators.
INSTANTIATE_TEST_SUITE_P(Sums, SubtotalRounding,
                         ::testing::Values(RoundingCase{"2.5", "2.0"}, RoundingCase{"3.5", "4.0"},
                                           RoundingCase{"1.25 1.25", "2.0"}, RoundingCase{"2.6", "3.0"},
                                           RoundingCase{"-2.5", "-2.0"}, RoundingCase{"-3.5", "-4.0"},
                                           RoundingCase{"1000000.5", "1,000,000.0"}));

// Rounding to a 32-bit whole number: ties at plus and minus one half go to 0, the largest int
// still fits, and one more throws AppError.
TEST(RoundHalfEven, OutsideTheWholeNumberRangeIsAnError) {
    EXPECT_EQ(roundHalfEven32(0.5), 0);
    EXPECT_EQ(roundHalfEven32(-0.5), 0);
    EXPECT_EQ(roundHalfEven32(2147483647.0), 2147483647);
    EXPECT_THROW(roundHalfEven32(2147483648.0), AppError);
}

// The third row's today-out quantity is not a number, so fillGrid throws after writing that row;
// the fourth row and all subtotals never appear.
TEST_F(RequirementGridFill, QuantityThatIsNotANumberStopsTheRunAndKeepsTheRowsFilled) {
    ResultRow good, bad;
    bad.todayOut = QStringLiteral("n/a");
    addResultRows({good, good, bad, good});
    EXPECT_THROW(fillGrid(rg), AppError);
    EXPECT_EQ(grid.rowCount(), 3) << "the rows filled so far stay, the bad row included";
    // The bad row keeps its text as given.
    EXPECT_EQ(grid.cell(11, 3), QStringLiteral("n/a"));
}

// An empty today-out counts as zero. The second, default row contributes its 10, and the 계 row,
// row 3, shows 10.0.
TEST_F(RequirementGridFill, EmptyQuantityCountsAsNothing) {
    ResultRow r;
    r.todayOut.clear();
    addResultRows({r, ResultRow{}});
    const QuantitySums sums = fillGrid(rg);
    EXPECT_DOUBLE_EQ(sums.todayOut, 10);
    EXPECT_EQ(grid.cell(11, 3), QStringLiteral("10.0"));
}

// Two steps of two rows each. The first step is merged and the second, as the last group, is not.
// An edit on either row of a step writes the memo to the whole step and marks the step's first row
// only once.
TEST_F(RequirementGridFill, MemoEditCoversTheWholeStepAndMarksItOnce) {
    addResultRows({row("C01", "S1", "F1", "1", "1"), row("C01", "S1", "F1", "1", "1"),
                   row("C01", "S1", "F1", "2", "1"), row("C01", "S1", "F1", "2", "1")});
    fillGrid(rg);
    ASSERT_EQ(layout(), QStringLiteral("D D 계 D D 계 소계 합계"));
    // Row 1's edit shows on row 2 as well.
    EXPECT_TRUE(rg.editMemo(1, QStringLiteral("먼저 염색")));
    EXPECT_EQ(grid.cell(15, 2), QStringLiteral("먼저 염색"));
    // The last step is not merged: editing its second row marks the step at its first row.
    EXPECT_TRUE(rg.editMemo(5, QStringLiteral("보류")));
    EXPECT_EQ(grid.cell(15, 4), QStringLiteral("보류"));
    EXPECT_TRUE(rg.editMemo(4, QStringLiteral("보류 해제")));
    // Three edits on two steps leave two marks, on rows 1 and 4.
    EXPECT_EQ(rg.markedCount(), 2);
    EXPECT_TRUE(rg.isMarked(1));
    EXPECT_TRUE(rg.isMarked(4));
    EXPECT_FALSE(rg.isMarked(5));
    // Subtotal rows hold no memo and refuse one.
    EXPECT_FALSE(grid.isEditable(15, 3));
    // Data rows are editable in column 15 only.
    EXPECT_TRUE(grid.isEditable(15, 5));
    EXPECT_FALSE(grid.isEditable(14, 5));
    // A refusal changes neither the cell nor the marks.
    EXPECT_FALSE(rg.editMemo(3, QStringLiteral("x")));
    EXPECT_TRUE(grid.cell(15, 3).isEmpty());
    EXPECT_EQ(rg.markedCount(), 2);
}

} // namespace
