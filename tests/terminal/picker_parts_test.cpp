// The lot and worker pickers on their own, on a screen and a plant database without the main window: which
// grid row a choice goes back to, the keys a picker reads, and what each keeps between opening and choosing.

#include "terminal/board_query.h"
#include "terminal/lot_picker.h"
#include "terminal/shift_list_query.h"
#include "terminal/worker_picker.h"
#include "terminal_fixture.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Builds the view, a DbAccess on the plant database and the frame services by hand, so the pickers
// run without the main window.
class PickerParts : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        db.SetConnection(*provider);
        // Every statement the pickers issue lands in issued, in order.
        db.statementObserver = [this](const QString& s) { issued << s; };
        // Only SP4 starts visible, so tests can see a picker hide it and bring it back.
        for (Element* p : view.panels())
            p->visible = p == view.SP4;
        // Three rows in each grid make rows 2 and 3 addressable.
        view.SS->setRowCount(3);
        view.SS1->setRowCount(3);
    }
    // An order's keys in row `row` of the board's grid SS.
    void orderRow(int row, const QString& style, const QString& po, const QString& wsSerl,
                  const QString& nameNo) {
        view.SS->setCell(ss::STYLE_NO, row, style);
        view.SS->setCell(ss::COM_CODE, row, QStringLiteral("0001"));
        view.SS->setCell(ss::PO_NO, row, po);
        view.SS->setCell(ss::WS_SERL, row, wsSerl);
        view.SS->setCell(ss::NAME_NO, row, nameNo);
    }

    FrmfacView view;
    std::unique_ptr<DbAccess> dbOwner = std::make_unique<DbAccess>();
    // db refers to the DbAccess object itself, so it names the same object whichever unique_ptr
    // holds it. Members initialize in declaration order, so db is bound before services is built.
    DbAccess& db = *dbOwner;
    QStringList issued;
    // Counts exceptions stopped by the error trap; the worker test expects none.
    int trapped = 0;
    // The error-trap handler runs the step and swallows any std::exception, counting it so a throw
    // shows up as a number.
    FrameServices services{view, messages, dbOwner, [this](const std::function<void()>& h) {
                               try {
                                   h();
                               } catch (const std::exception&) {
                                   ++trapped;
                               }
                           }};
    Keypad keypad{view};
};

TEST_F(PickerParts, LotChoiceGoesBackToTheRowThePickerWasOpenedFor) {
    Order o;
    o.po = QStringLiteral("PO-9");
    addLot(QStringLiteral("L-A"), QStringLiteral("2026/12/01"), o);
    addLot(QStringLiteral("L-B"), QStringLiteral("2026/12/02"), o);
    orderRow(1, QStringLiteral("ST-1"), QStringLiteral("PO-1"), QStringLiteral("1"), QStringLiteral("1"));
    orderRow(2, QStringLiteral("ST-9"), QStringLiteral("PO-9"), QStringLiteral("1"), QStringLiteral("1"));
    // An active field is set so the test can see the picker clear it.
    keypad.setActiveField(QStringLiteral("SPROLL_COUNT"));

    LotPicker picker(services, keypad);
    // open reads the order keys from board row 2, not row 1, and queries that order's lots.
    picker.open(PickerTarget::BoardRow, 2, QStringLiteral("2026/12/11"));
    EXPECT_EQ(picker.target(), PickerTarget::BoardRow);
    EXPECT_EQ(picker.keys().PO_NO, QStringLiteral("PO-9"));
    EXPECT_EQ(picker.keys().STYLE_NO, QStringLiteral("ST-9"));
    ASSERT_EQ(issued.size(), 1);
    // The single query is filtered by the row's PO.
    EXPECT_TRUE(issued[0].contains(QStringLiteral("'PO-9'")));
    EXPECT_TRUE(view.sspLot->visible);
    EXPECT_FALSE(view.SP4->visible);
    EXPECT_EQ(keypad.activeField(), QString()) << "the keypad types nowhere while picking";

    // choose takes column, then row: column 1, row 2 is the second lot added, L-B.
    picker.choose(1, 2); // the second lot of the first column
    EXPECT_EQ(view.LBLLOT_NO->caption, QStringLiteral("L-B"));
    // Only board row 2 receives the lot; row 1 and the shift list stay empty.
    EXPECT_EQ(view.SS->cell(ss::LOT_NO, 2), QStringLiteral("L-B"));
    EXPECT_EQ(view.SS->cell(ss::LOT_NO, 1), QString()) << "the other order's row is left alone";
    EXPECT_EQ(view.SS1->cell(ss1::LOT_NO, 2), QString());
    EXPECT_FALSE(view.sspLot->visible);
    EXPECT_TRUE(view.SP4->visible);
}

TEST_F(PickerParts, ListedRollsLotComesFromAndGoesBackToTheShiftList) {
    Order o;
    o.po = QStringLiteral("PO-7");
    o.wsSerl = 3;
    addLot(QStringLiteral("L-7"), QStringLiteral("2026/12/01"), o);
    view.SS1->setCell(ss1::STYLE_NO, 3, QStringLiteral("ST-7"));
    view.SS1->setCell(ss1::COM_CODE, 3, QStringLiteral("0001"));
    view.SS1->setCell(ss1::PO_NO, 3, QStringLiteral("PO-7"));
    view.SS1->setCell(ss1::WS_SERL, 3, QStringLiteral("3"));
    view.SS1->setCell(ss1::NAME_NO, 3, QStringLiteral("1"));
    view.SS1->setCell(ss1::LOT_NO, 3, QStringLiteral("L-OLD"));

    LotPicker picker(services, keypad);
    // With ListRow the keys come from the shift list's row 3, its WS_SERL included.
    picker.open(PickerTarget::ListRow, 3, QStringLiteral("2026/12/11"));
    EXPECT_EQ(picker.keys().WS_SERL, QStringLiteral("3"));
    picker.choose(1, 1);
    EXPECT_EQ(view.SS1->cell(ss1::LOT_NO, 3), QStringLiteral("L-7"));
    // The board grid's row 3 is not written.
    EXPECT_EQ(view.SS->cell(ss::LOT_NO, 3), QString());

    // An empty cell chooses nothing but closes the picker.
    picker.open(PickerTarget::ListRow, 3, QStringLiteral("2026/12/11"));
    // Row 10 holds no lot, so the earlier choice stays and SP4 returns.
    picker.choose(2, 10);
    EXPECT_EQ(view.SS1->cell(ss1::LOT_NO, 3), QStringLiteral("L-7"));
    EXPECT_TRUE(view.SP4->visible);
}

TEST_F(PickerParts, SampleOrdersLotIsTypedWithoutAQuery) {
    // With this STYLE_NO, open runs no query and hands the lot field to the keypad instead of
    // showing the list.
    orderRow(1, QStringLiteral("샘플"), QStringLiteral("S-1"), QStringLiteral("1"), QStringLiteral("1"));
    view.LBLLOT_NO->caption = QStringLiteral("L-OLD");
    LotPicker picker(services, keypad);
    picker.open(PickerTarget::BoardRow, 1, QStringLiteral("2026/12/11"));
    EXPECT_TRUE(issued.isEmpty());
    EXPECT_FALSE(view.sspLot->visible);
    EXPECT_EQ(keypad.activeField(), QStringLiteral("SPLOT_NO"));
    EXPECT_EQ(view.LBLLOT_NO->caption, QString()) << "the operator types the lot from scratch";
    EXPECT_EQ(view.SPLOT_NO->background, (Rgb{199, 200, 155}));
}

TEST_F(PickerParts, WorkerChoiceGoesBackToTheRowThePickerWasOpenedFor) {
    addWorker(QStringLiteral("E001"), QStringLiteral("김철수"), QStringLiteral("3012"));
    addWorker(QStringLiteral("E002"), QStringLiteral("이영희"), QStringLiteral("3012"));
    for (int k = 1; k <= 7; ++k)
        view.BTN_S[k]->visible = k != 2; // section 2 chosen: team 3012
    WorkerPicker picker(services);
    // open for shift-list row 2 queries the workers of the chosen section's team.
    picker.open(PickerTarget::ListRow, 2);
    EXPECT_EQ(picker.target(), PickerTarget::ListRow);
    ASSERT_EQ(issued.size(), 1);
    EXPECT_TRUE(issued[0].contains(QStringLiteral("TEAM_CODE = '3012'")));
    // The chosen section's team button is hidden while SP7 is up.
    EXPECT_FALSE(view.cmdWORKER_TEAM[2]->visible);
    EXPECT_TRUE(view.SP7->visible);
    EXPECT_FALSE(view.SP4->visible);

    picker.choose(2, 2); // name cell of the second worker; the code stands in the hidden cell before it
    EXPECT_EQ(view.SS1->cell(ss1::INS_SCODE, 2), QStringLiteral("E002"));
    // Only the shift-list row gets the code; board row 2 stays empty.
    EXPECT_EQ(view.SS->cell(ss::WORK_ID, 2), QString());
    // The caption is the name, a CRLF, then the code in parentheses.
    EXPECT_EQ(view.LBLWORKER->caption, QStringLiteral("이영희\r\n(E002)"));
    EXPECT_TRUE(view.SP4->visible);
    EXPECT_FALSE(view.SP7->visible);

    picker.open(PickerTarget::BoardRow, 1);
    picker.choose(1, 1); // a code cell chooses nothing
    EXPECT_EQ(view.SS->cell(ss::WORK_ID, 1), QString());
    picker.open(PickerTarget::BoardRow, 1);
    // Column 2, row 1 is the first worker's name, so board row 1 gets E001.
    picker.choose(2, 1);
    EXPECT_EQ(view.SS->cell(ss::WORK_ID, 1), QStringLiteral("E001"));
    // No step threw into the error trap.
    EXPECT_EQ(trapped, 0);
}

} // namespace
