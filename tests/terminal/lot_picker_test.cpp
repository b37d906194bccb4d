// The lot picker: the registered lots of the order twenty to a page, the page buttons, the active cell on the
// roll's present lot, the write-back, and typed lots for sample orders.

#include "after_roll_fixture.h"
#include "terminal/board_query.h"
#include "terminal/lot_grid.h"
#include "terminal/shift_list_query.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The cases fix the layout rule: two grid columns for each page of twenty lots and ten rows per
// column, so 21 lots need four columns and 61 need eight. A lot's cell follows from its number:
// lot 35 is column (35-1)/10+1 = 4, row (35-1)%10+1 = 5. lotPageOf gives the left column of the
// page holding a column: column 4 is on the page starting at 3. With six columns, left column 3 is
// page 2 of 3.
TEST(LotGrid, ColumnsPagesAndCells) {
    struct Case {
        int lots, columns;
    } cases[] = {{1, 2},  {10, 2}, {11, 2}, {20, 2}, {21, 4}, {30, 4},
                 {40, 4}, {41, 6}, {45, 6}, {60, 6}, {61, 8}, {80, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(lotColumnCount(c.lots), c.columns) << c.lots << " lots";
    EXPECT_EQ(lotCell(1), (CellPos{1, 1}));
    EXPECT_EQ(lotCell(10), (CellPos{1, 10}));
    EXPECT_EQ(lotCell(11), (CellPos{2, 1}));
    EXPECT_EQ(lotCell(35), (CellPos{4, 5}));
    EXPECT_EQ(lotPageOf(4), 3);
    EXPECT_EQ(lotPageOf(5), 5);
    EXPECT_EQ(lotPageCaption(3, 6), QStringLiteral("2/3"));
    // Page moves never leave the grid.
    EXPECT_EQ(lotPageAfterMove(1, 1, 6), 3);
    EXPECT_EQ(lotPageAfterMove(5, 1, 6), 5);
    EXPECT_EQ(lotPageAfterMove(3, 0, 6), 1);
    EXPECT_EQ(lotPageAfterMove(1, 0, 6), 1);
}

// Runs the picker on a window where an order is already taken up, so the picker has a board row to
// write back into.
class LotPickerScreen : public AfterRoll {
  protected:
    // An order whose present lot is `present`, with lots L-001 .. L-<n> registered; the order taken up.
    void takeUpWithLots(int n, const QString& present = QStringLiteral("L-01")) {
        // The default present lot "L-01" never equals a padded name such as "L-001", so with the
        // default no registered lot matches and the active cell stays at column 1, row 1.
        Order o;
        o.lot = present;
        addOrder(o);
        for (int i = 1; i <= n; ++i)
            addLot(lotName(i));
        chooseMachine();
        takeUp();
        // Messages and statements are cleared so each test sees only what opening the picker shows
        // and sends.
        messages.clear();
        statements.clear();
    }
    // Pads to three digits: 7 gives "L-007", 45 gives "L-045".
    static QString lotName(int i) { return QStringLiteral("L-%1").arg(i, 3, 10, QLatin1Char('0')); }
    const Grid& grid() { return *v().ssLot; }
    QStringList shownColumns() {
        QStringList shown;
        // Grid columns are numbered from 1 but stored from 0, hence the c - 1.
        for (int c = 1; c <= grid().columnCount(); ++c)
            if (!grid().columns[c - 1].hidden) shown << QString::number(c);
        return shown;
    }
    bool pageControlsShown() {
        // True only when the page label and both move buttons are all visible; one hidden control
        // makes it false.
        return v().lblLOT_PAGE->visible && v().cmdLOT_MOVE[0]->visible && v().cmdLOT_MOVE[1]->visible;
    }
};

} // namespace

TEST_F(LotPickerScreen, OneLotIsOnePageWithoutPageControls) {
    takeUpWithLots(1, QStringLiteral("L-001"));
    f->LBLROLL_COUNT_Click();
    // The roll count field is made active first so that opening the picker visibly clears it.
    ASSERT_EQ(f->activeInputField(), QStringLiteral("SPROLL_COUNT"));
    f->OpenLotPicker();
    EXPECT_EQ(f->activeInputField(), QString()) << "the keypad types nowhere while picking";
    EXPECT_EQ(f->lotPicker().target(), PickerTarget::BoardRow);
    ASSERT_EQ(statements.size(), 1);
    // The third and fourth arguments are the order's WS_SERL and NAME_NO; the listed-roll test
    // shows them as '3' and '4' when those keys differ.
    EXPECT_EQ(statements[0],
              QStringLiteral(
                  " EXEC CHK_LOT_NO_IPHA_MULTI \r\n'0001', \r\n'PO-1', \r\n'1', \r\n'1', \r\n'2026/12/11'"));
    EXPECT_TRUE(v().sspLot->visible);
    EXPECT_FALSE(v().SP4->visible);
    // Even one lot gets a full page of ten rows and two columns, with the second column left
    // empty.
    EXPECT_EQ(grid().rowCount(), 10);
    EXPECT_EQ(grid().columnCount(), 2);
    EXPECT_EQ(grid().cell(1, 1), QStringLiteral("L-001"));
    EXPECT_EQ(grid().cell(1, 2), QString());
    EXPECT_FALSE(v().lblLOT_PAGE->visible);
    EXPECT_FALSE(v().cmdLOT_MOVE[0]->visible);
    EXPECT_FALSE(v().cmdLOT_MOVE[1]->visible);
    EXPECT_EQ(grid().leftColumn, 1);
    EXPECT_EQ(shownColumns(), (QStringList{"1", "2"}));
    EXPECT_EQ(grid().activeCol, 1);
    EXPECT_EQ(grid().activeRow, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LotPickerScreen, TwentyLotsFillTwoColumnsAndTheActiveCellIsThePresentLot) {
    // L-015 is lot 15, which lands in column 2, row 5; that is where the active cell must sit.
    takeUpWithLots(20, QStringLiteral("L-015"));
    f->OpenLotPicker();
    EXPECT_EQ(grid().columnCount(), 2);
    EXPECT_EQ(grid().cell(1, 10), QStringLiteral("L-010"));
    EXPECT_EQ(grid().cell(2, 1), QStringLiteral("L-011"));
    EXPECT_EQ(grid().cell(2, 10), QStringLiteral("L-020"));
    EXPECT_FALSE(pageControlsShown());
    EXPECT_EQ(grid().activeCol, 2);
    EXPECT_EQ(grid().activeRow, 5);
}

TEST_F(LotPickerScreen, TwentyOneLotsMakeTwoPages) {
    // Lot 21 starts a third column, so the grid grows to four columns and two pages while only two
    // columns show at once.
    takeUpWithLots(21);
    f->OpenLotPicker();
    EXPECT_EQ(grid().columnCount(), 4);
    EXPECT_EQ(grid().cell(3, 1), QStringLiteral("L-021"));
    EXPECT_TRUE(pageControlsShown());
    EXPECT_EQ(v().lblLOT_PAGE->caption, QStringLiteral("1/2"));
    EXPECT_FALSE(v().cmdLOT_MOVE[0]->enabled);
    EXPECT_TRUE(v().cmdLOT_MOVE[1]->enabled);
    EXPECT_EQ(shownColumns(), (QStringList{"1", "2"})) << "the screen shows one page only";
    EXPECT_EQ(grid().activeCol, 1) << "no lot matched the present one";
    EXPECT_EQ(grid().activeRow, 1);

    // Moving forward shifts the left column by two, from 1 to 3, and disables the forward button
    // on the last page.
    f->view().cmdLOT_MOVE[1]->onClick();
    EXPECT_EQ(v().lblLOT_PAGE->caption, QStringLiteral("2/2"));
    EXPECT_EQ(grid().leftColumn, 3);
    EXPECT_EQ(shownColumns(), (QStringList{"3", "4"}));
    EXPECT_TRUE(v().cmdLOT_MOVE[0]->enabled);
    EXPECT_FALSE(v().cmdLOT_MOVE[1]->enabled);
    f->view().cmdLOT_MOVE[1]->onClick(); // already on the last page
    EXPECT_EQ(grid().leftColumn, 3);
    f->view().cmdLOT_MOVE[0]->onClick();
    EXPECT_EQ(v().lblLOT_PAGE->caption, QStringLiteral("1/2"));
    EXPECT_EQ(grid().leftColumn, 1);
    f->view().cmdLOT_MOVE[0]->onClick(); // already on the first page
    EXPECT_EQ(grid().leftColumn, 1);
}

TEST_F(LotPickerScreen, FortyFiveLotsOpenOnThePageOfThePresentLot) {
    // L-035 sits in column 4, row 5; column 4 belongs to the page starting at column 3, so the
    // picker opens on page 2 of 3 with both move buttons enabled.
    takeUpWithLots(45, QStringLiteral("L-035"));
    f->OpenLotPicker();
    EXPECT_EQ(grid().columnCount(), 6);
    EXPECT_EQ(v().lblLOT_PAGE->caption, QStringLiteral("2/3"));
    EXPECT_EQ(grid().leftColumn, 3);
    EXPECT_EQ(shownColumns(), (QStringList{"3", "4"}));
    EXPECT_EQ(grid().activeCol, 4);
    EXPECT_EQ(grid().activeRow, 5);
    EXPECT_TRUE(v().cmdLOT_MOVE[0]->enabled);
    EXPECT_TRUE(v().cmdLOT_MOVE[1]->enabled);
    f->view().cmdLOT_MOVE[1]->onClick();
    EXPECT_EQ(v().lblLOT_PAGE->caption, QStringLiteral("3/3"));
    // Lot 45 is column 5, row 5, on the third page.
    EXPECT_EQ(grid().cell(5, 5), QStringLiteral("L-045"));
    EXPECT_FALSE(v().cmdLOT_MOVE[1]->enabled);
}

TEST_F(LotPickerScreen, SixtyLotsAreListedQuietly) {
    takeUpWithLots(60);
    f->OpenLotPicker();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(grid().columnCount(), 6);
    // Sixty lots exactly fill six columns, ending at column 6, row 10, with no warning.
    EXPECT_EQ(grid().cell(6, 10), QStringLiteral("L-060"));
}

TEST_F(LotPickerScreen, MoreThanSixtyLotsWarnAndAreStillAllListed) {
    // Sixty-five lots pass the sixty that three pages hold: the warning shows once, yet all 65 are
    // listed across eight columns and four pages, lot 65 at column 7, row 5.
    takeUpWithLots(65);
    f->OpenLotPicker();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{
                  QStringLiteral("Server Error"),
                  QStringLiteral("등록된 LOT NO가 너무 많습니다.  관리자에게 문의 하십시오.     \r\n\r\nToo "
                                 "many registered LOT NO, please contact the administrator     "),
                  BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(grid().columnCount(), 8);
    EXPECT_EQ(grid().cell(7, 5), QStringLiteral("L-065"));
    EXPECT_EQ(v().lblLOT_PAGE->caption, QStringLiteral("1/4"));
    EXPECT_TRUE(v().sspLot->visible);
}

TEST_F(LotPickerScreen, ATapWritesTheLotIntoThePanelAndTheOrderRow) {
    takeUpWithLots(3);
    f->OpenLotPicker();
    // A tap writes the lot both to the roll panel's label and to the LOT_NO cell of the first
    // board grid row, then closes the picker and shows the roll panel again.
    f->view().ssLot->onCellClick(1, 3);
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-003"));
    EXPECT_EQ(v().SS->cell(ss::LOT_NO, 1), QStringLiteral("L-003"));
    EXPECT_FALSE(v().sspLot->visible);
    EXPECT_TRUE(v().SP4->visible);

    f->OpenLotPicker();
    EXPECT_EQ(grid().activeRow, 3) << "reopening lands on the lot just picked";
    // With three lots, column 2 row 4 holds nothing; the tap must leave the chosen lot as it was.
    f->view().ssLot->onCellClick(2, 4); // an empty cell
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-003"));
    EXPECT_TRUE(v().SP4->visible);
    f->OpenLotPicker();
    f->view().btnLot_Close->onClick();
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-003"));
    EXPECT_FALSE(v().sspLot->visible);
    EXPECT_TRUE(v().SP4->visible);
    // Picking and closing only change the screen; nothing reaches the database until a save or a
    // correction.
    EXPECT_TRUE(writes().isEmpty()) << "only a save or a correction writes the lot";
}

TEST_F(LotPickerScreen, ForAListedRollTheKeysComeFromTheListRow) {
    Order o;
    o.po = QStringLiteral("PO-7");
    o.wsSerl = 3;
    o.nameNo = 4;
    addOrder(o);
    Roll r;
    addRoll(r);
    addLot(QStringLiteral("L-01"), QStringLiteral("2026/12/01"), o);
    addLot(QStringLiteral("L-02"), QStringLiteral("2026/12/02"), o);
    listCurrentShift();
    // Selecting a row of the shift list makes that row, not the board row, the picker's target,
    // and the keys come from it.
    f->SS1_Click(1, 1);
    statements.clear();
    f->OpenLotPicker();
    EXPECT_EQ(f->lotPicker().target(), PickerTarget::ListRow);
    EXPECT_EQ(f->lotPicker().keys().PO_NO, QStringLiteral("PO-7"));
    EXPECT_EQ(f->lotPicker().keys().WS_SERL, QStringLiteral("3"));
    EXPECT_EQ(f->lotPicker().keys().NAME_NO, QStringLiteral("4"));
    EXPECT_EQ(f->lotPicker().keys().STYLE_NO, QStringLiteral("ST-100"));
    EXPECT_EQ(statements[0],
              QStringLiteral(
                  " EXEC CHK_LOT_NO_IPHA_MULTI \r\n'0001', \r\n'PO-7', \r\n'3', \r\n'4', \r\n'2026/12/11'"));
    EXPECT_EQ(grid().activeRow, 1);
    f->view().ssLot->onCellClick(1, 2);
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-02"));
    EXPECT_EQ(v().SS1->cell(ss1::LOT_NO, 1), QStringLiteral("L-02"));
}

TEST_F(LotPickerScreen, SampleOrdersTypeTheirLot) {
    // Both styles hold the sample word, once alone and once inside a longer name; each run deletes
    // the orders first so the board holds only that style's order.
    for (const char* style : {"샘플", "2027샘플B"}) {
        Order o;
        o.style = QString::fromUtf8(style);
        o.po = QStringLiteral("S-") + QString::fromUtf8(style);
        o.lot = QStringLiteral("L-OLD");
        sql(QStringLiteral("DELETE FROM MK_ROLL_ORDER"));
        sql(QStringLiteral("DELETE FROM MK_DAY_ORDER"));
        addOrder(o);
        chooseMachine();
        takeUp();
        statements.clear();
        f->OpenLotPicker();
        // A sample order sends no lot query and opens no grid; the lot field becomes the keypad's
        // input, cleared, and typed keys build the lot.
        EXPECT_TRUE(statements.isEmpty()) << style;
        EXPECT_FALSE(v().sspLot->visible);
        EXPECT_TRUE(v().SP4->visible);
        EXPECT_EQ(f->activeInputField(), QStringLiteral("SPLOT_NO"));
        EXPECT_EQ(v().SPLOT_NO->background, (Rgb{199, 200, 155}));
        EXPECT_EQ(v().LBLLOT_NO->caption, QString());
        f->BTN_STR_Click(0);
        f->BTN_NUM_Click(7);
        EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("A7")) << style;
    }
}

TEST_F(LotPickerScreen, ServerFailureOpensABlankPicker) {
    takeUpWithLots(3);
    // The first opening fills the grid with three lots, so the blank grid after the failure shows
    // the cells were cleared rather than never filled.
    f->OpenLotPicker();
    f->view().btnLot_Close->onClick();
    sql(QStringLiteral("DROP TABLE MK_LOT_IPHA"));
    f->OpenLotPicker();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Server Error"), kServerErrorText, BoxIcon::Error, BoxButtons::Ok}));
    EXPECT_TRUE(v().sspLot->visible);
    EXPECT_EQ(grid().rowCount(), 10);
    for (int c = 1; c <= grid().columnCount(); ++c)
        for (int r = 1; r <= 10; ++r)
            EXPECT_EQ(grid().cell(c, r), QString());
}

TEST_F(LotPickerScreen, QuotesInTheOrderKeysAreDoubled) {
    Order o;
    // The doubled quote in the SQL literal stores a single quote; the procedure call must double
    // it again.
    o.po = QStringLiteral("PO''3"); // stored as PO'3
    addOrder(o);
    addLot(QStringLiteral("L-Q1"), QStringLiteral("2026/12/01"), o);
    chooseMachine();
    takeUp();
    statements.clear();
    f->OpenLotPicker();
    EXPECT_TRUE(statements[0].contains(QStringLiteral("'PO''3', ")));
    EXPECT_EQ(grid().cell(1, 1), QStringLiteral("L-Q1"));
}
