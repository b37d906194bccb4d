// The requirement log window on screen (offscreen platform): it renders its elements, delivers clicks, keys,
// look-up buttons and grid edits to the logic, and closes through the host.
#include "reqlog_fixture.h"
#include "ui/code_finder_dialog.h"
#include "ui/requirement_log_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace rollterm;
using namespace rollterm::testing;
using rollterm::ui::RequirementLogDialog;

namespace {

// Seeds one order, PO-1 for customer C01, with one worksheet, two colour patterns and one step. It
// then shows the real window over that data with a recording message sink, a fixed clock and a
// scripted popup, so every test starts from the same grid.
class Dialog : public PlantDb {
  protected:
    // Collects each message the window raises; tests read its last entry for titles and texts.
    RecordingMessages messages;
    // A fixed time, so the date field and the day's figures rest on a known day.
    TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    // Tests fill its choices before a finder opens and read its calls afterwards to count and
    // inspect the finders opened.
    ScriptedPopup popup;
    // A guarded pointer that turns null when the window is deleted, which the Alt+X test waits
    // for.
    QPointer<RequirementLogDialog> dialog;

    void SetUp() override {
        PlantDb::SetUp();
        exec(QStringLiteral("INSERT INTO MK_TEXTILE_GROUP VALUES ('T1', '면', '01')"));
        exec(QStringLiteral("INSERT INTO TSL15 (CODE, SNAME) VALUES ('C01', '한빛섬유')"));
        // B01's name is the start of B02's. An exact name must pick B01 without a popup, while a
        // search for golf leaves only B02.
        exec(QStringLiteral("INSERT INTO MK_BUYER VALUES ('B01', 'NORTHWIND'), ('B02', 'NORTHWIND GOLF')"));
        exec(QStringLiteral("INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, PO_DATE) VALUES "
                            "('PO-1', 'C01', 'ST-100', 'Y', '2026/01/05')"));
        exec(QStringLiteral(
            "INSERT INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, WS_NAME, TG_CODE, BUY_CODE, CHIM_SU) "
            "VALUES ('PO-1', 'C01', 1, '싱글저지', 'T1', 'B01', 2280)"));
        // Two patterns, 100 and 50, give two data rows in the one step and an allocation total of
        // 150.
        exec(QStringLiteral("INSERT INTO MK_WS_PATTERN VALUES ('PO-1', 'C01', 1, 1, 'BLACK', 100), "
                            "('PO-1', 'C01', 1, 2, 'NAVY', 50)"));
        // The only step row, so a memo save can be checked with one unfiltered scalar query.
        exec(QStringLiteral(
            "INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO, DELI_DATE) VALUES "
            "('PO-1', 'C01', 1, 1, 'old', '2026/04/01')"));
        dialog = new RequirementLogDialog(*provider, messages, clock, popup);
        // Waiting for exposure lets the simulated clicks and keys reach the widgets; a failed wait
        // ends the test inside SetUp.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    // If the window was already closed and deleted, the pointer is null, and deleting null does
    // nothing.
    void TearDown() override { delete dialog.data(); }
    // Looks a child up by object name; the result is null when no child of that name has type W.
    template <class W = QWidget> W* widget(const char* name) {
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }
    // The logic behind the window, whose 1-based grid and elements tests read beside the Qt view.
    FJFQ0107& logic() { return dialog->logic(); }
};

// Before any query the window shows one empty grid row and the clock's day in the date field, and
// the customer code field stays hidden behind its name field.
TEST_F(Dialog, RendersTheWindowsElements) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("거래처 일일 소요량 통보일지"));
    EXPECT_EQ(dialog->size(), QSize(1016, 730));
    auto* date = widget<QLineEdit>("NOWDate");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text(), QStringLiteral("2026/03/14"));
    EXPECT_TRUE(widget("txtCust_NAME")->isVisible());
    EXPECT_FALSE(widget("TxtCust_CODE")->isVisible());
    EXPECT_FALSE(widget("xPanel3")->isVisible());
    EXPECT_TRUE(widget("lblKeys")->isVisible());
    auto* grid = widget<QTableView>("SS");
    ASSERT_TRUE(grid);
    // The Qt model is 0-based while the logic grid is 1-based. View column 14 is therefore logic
    // column 15, the memo, and view columns 0 and 19 are the hidden first and last columns.
    EXPECT_EQ(grid->model()->columnCount(), 20);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->headerData(14, Qt::Horizontal).toString(), QStringLiteral("전달사항"));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(19));
    // The look-up button is an action named after its field with a _lookup suffix.
    EXPECT_TRUE(
        widget<QLineEdit>("txtCust_NAME")->findChild<QAction*>(QStringLiteral("txtCust_NAME_lookup")));
}

TEST_F(Dialog, QueryButtonFillsTheGridAndTheMemoEditIsSavedWithF3) {
    QTest::mouseClick(widget("BTNQUERY"), Qt::LeftButton);
    auto* grid = widget<QTableView>("SS");
    ASSERT_EQ(grid->model()->rowCount(), 5) << "two patterns, 계, 소계, 합계";
    // View column 9 is the order quantity; row 0 is the BLACK pattern with 100.
    EXPECT_EQ(grid->model()->index(0, 9).data().toString(), QStringLiteral("100.0"));
    EXPECT_EQ(grid->rowSpan(0, 14), 1) << "the last step of a run is not merged";
    EXPECT_EQ(widget("lblTALLOC")->isVisible(), true);
    // 150.0 is the two patterns' 100 plus 50.
    EXPECT_EQ(logic().lblTALLOC->caption, QStringLiteral("150.0"));
    // Subtotal rows cannot be edited; a data row's memo can.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(2, 14)) & Qt::ItemIsEditable);
    ASSERT_TRUE(grid->model()->flags(grid->model()->index(0, 14)) & Qt::ItemIsEditable);
    // The edit goes to row 1, the NAVY row, while the check below reads row 0, because both rows
    // share the step's memo.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(1, 14), QStringLiteral("새 메모"), Qt::EditRole));
    QCoreApplication::processEvents(); // the edit reaches the logic once the cell editor has closed
    EXPECT_EQ(grid->model()->index(0, 14).data().toString(), QStringLiteral("새 메모")) << "the whole step";
    grid->setFocus();
    // F3 is sent to the focused grid and writes the step's memo back to MK_WS_STYLE.
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE")), QStringLiteral("새 메모"));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.last().title, QStringLiteral("저장완료"));
}

// Counts model resets and the rows reported changed in the memo column, to show that an edit on
// row 1 repaints rows 0 to 1 in place.
TEST_F(Dialog, AMemoEditRedrawsItsStepWithoutStartingTheGridOver) {
    QTest::mouseClick(widget("BTNQUERY"), Qt::LeftButton);
    auto* grid = widget<QTableView>("SS");
    QAbstractItemModel* model = grid->model();
    int resets = 0;
    int firstChanged = -1, lastChanged = -1;
    // Any reset would mean the whole grid was rebuilt.
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         // Only change ranges covering view column 14 count; firstChanged keeps
                         // the lowest first row seen, lastChanged the highest last row.
                         if (a.column() <= 14 && b.column() >= 14) {
                             firstChanged = firstChanged < 0 ? a.row() : std::min(firstChanged, a.row());
                             lastChanged = std::max(lastChanged, b.row());
                         }
                     });
    ASSERT_TRUE(model->setData(model->index(1, 14), QStringLiteral("급함"), Qt::EditRole));
    QCoreApplication::processEvents();
    EXPECT_EQ(resets, 0) << "an edit redraws its rows only";
    EXPECT_EQ(firstChanged, 0) << "the step's first row is redrawn too";
    EXPECT_EQ(lastChanged, 1);
    EXPECT_EQ(model->index(0, 14).data().toString(), QStringLiteral("급함"));
}

// Goes through the real cell editor instead of setData, typing the memo and committing it with
// Return.
TEST_F(Dialog, AMemoTypedIntoTheCellEditorIsSaved) {
    QTest::mouseClick(widget("BTNQUERY"), Qt::LeftButton);
    auto* grid = widget<QTableView>("SS");
    const QModelIndex memo = grid->model()->index(0, 14);
    grid->setCurrentIndex(memo);
    // Opening the editor moves focus into it, which is how the line edit is found below.
    grid->edit(memo);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the memo cell opens an editor";
    QTest::keyClicks(editor, QStringLiteral("Rush 2"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20); // the edit reaches the logic once the cell editor has closed
    // Logic row 2 is the second data row, not the one typed into, so the memo reached the whole
    // step.
    EXPECT_EQ(logic().SS->cell(15, 2), QStringLiteral("Rush 2")) << "the whole step takes the memo";
    EXPECT_EQ(grid->model()->index(0, 14).data().toString(), QStringLiteral("Rush 2"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE")), QStringLiteral("Rush 2"));
}

// F5 pressed in the buyer text field, not in the grid, still runs the query and gives the same
// five rows as the query button.
TEST_F(Dialog, F5RunsTheQueryFromAnyField) {
    auto* buyer = widget<QLineEdit>("TXTBUY_NAME");
    buyer->setFocus();
    QTest::keyClick(buyer, Qt::Key_F5);
    EXPECT_EQ(widget<QTableView>("SS")->model()->rowCount(), 5);
}

// Enter with a buyer name that matches exactly fills the hidden code, opens no finder, and moves
// focus on to txtCHIM_CNT.
TEST_F(Dialog, EnterInTheBuyerFieldLooksUpAndMovesOn) {
    auto* buyer = widget<QLineEdit>("TXTBUY_NAME");
    buyer->setFocus();
    // Lets the focus change take effect before the keys are typed.
    QApplication::processEvents();
    QTest::keyClicks(buyer, QStringLiteral("NORTHWIND"));
    QTest::keyClick(buyer, Qt::Key_Return);
    EXPECT_EQ(logic().TXTBUY_CODE->text(), QStringLiteral("B01"));
    EXPECT_TRUE(popup.calls.empty());
    EXPECT_EQ(QApplication::focusWidget(), widget("txtCHIM_CNT"));
}

TEST_F(Dialog, LookUpButtonAndF9OpenTheFinder) {
    // The scripted popup answers the next finder with choice 1; the check below shows this is
    // NORTHWIND GOLF, the second buyer.
    popup.choices = {1};
    // Triggering the action stands in for clicking the field's look-up button.
    widget<QLineEdit>("TXTBUY_NAME")->findChild<QAction*>(QStringLiteral("TXTBUY_NAME_lookup"))->trigger();
    ASSERT_EQ(popup.calls.size(), 1u);
    EXPECT_EQ(widget<QLineEdit>("TXTBUY_NAME")->text(), QStringLiteral("NORTHWIND GOLF"));
    auto* customer = widget<QLineEdit>("txtCust_NAME");
    customer->setFocus();
    QApplication::processEvents();
    // F9 in the customer field opens the customer finder as the second popup call; its title is
    // compared exactly, trailing blank included.
    QTest::keyClick(customer, Qt::Key_F9);
    ASSERT_EQ(popup.calls.size(), 2u);
    EXPECT_EQ(popup.calls[1].title, QStringLiteral("거래처 찾기 "));
}

TEST_F(Dialog, AltXClosesTheWindowAndReleasesItsDatabaseObject) {
    auto* date = widget<QLineEdit>("NOWDate");
    date->setFocus();
    // Alt+X releases the logic's database object at once. The window itself goes only later, so
    // the check below polls until the guarded pointer clears.
    QTest::keyClick(date, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(logic().RequirementLogDb(), nullptr);
    QTRY_VERIFY(dialog.isNull());
}

// Runs the host over a new empty database. The first openOrRaise loads a window and a second only
// raises the same one; closeIfLoaded unloads it and fires onClosed once.
TEST(RequirementLogHost, OpensOnceRaisesAndClosesAtShutdown) {
    QTemporaryDir dir;
    DatabaseOptions o;
    o.file = dir.filePath(QStringLiteral("plant.db"));
    o.createFile = true; // a new, empty plant database
    ConnectionProvider provider(o);
    ASSERT_TRUE(provider.Open());
    RecordingMessages messages;
    TestClock clock;
    ui::RequirementLogHost host(provider, messages, clock);
    int closed = 0;
    // Counts how often the host reports its window closed.
    host.onClosed = [&] { ++closed; };
    EXPECT_FALSE(host.isLoaded());
    host.openOrRaise();
    ASSERT_TRUE(host.isLoaded());
    RequirementLogDialog* first = host.window();
    EXPECT_NE(first->logic().RequirementLogDb(), nullptr);
    host.openOrRaise();
    EXPECT_EQ(host.window(), first) << "clicking the date label again only brings it forward";
    host.closeIfLoaded();
    // Closing finishes only after events run, so both checks poll.
    QTRY_VERIFY(!host.isLoaded());
    QTRY_COMPARE(closed, 1);
    // A closed host builds a new window on the next call.
    host.openOrRaise();
    EXPECT_TRUE(host.isLoaded()) << "opened again, loaded afresh";
    // Closed again before the host and provider go out of scope.
    host.closeIfLoaded();
}

// Builds buyer finder settings by hand on top of settingsFor with an empty argument, then checks
// listing, search and choice on the finder dialog alone.
TEST_F(Dialog, FinderDialogListsSearchesAndChooses) {
    CodeFinderSettings s = CodeLookups::settingsFor({});
    s.title = QStringLiteral("바이어 찾기");
    s.tableName = QStringLiteral("MK_BUYER");
    s.codeField = QStringLiteral("BUY_CODE");
    s.nameField = QStringLiteral("BUY_NAME");
    s.scopeLetter = QStringLiteral("A");
    s.keyLetter = QStringLiteral("N");
    s.codeColumn = {QStringLiteral("바이어 코드"), 10};
    s.nameColumn = {QStringLiteral("바이어명"), 27};
    CodeFinderList list(*provider, s);
    // No parent widget; the dialog works on the list built from these settings.
    ui::CodeFinderDialog finder(list, nullptr);
    auto* view = finder.findChild<QTableView*>(QStringLiteral("finderList"));
    ASSERT_TRUE(view);
    EXPECT_EQ(finder.windowTitle(), QStringLiteral("바이어 찾기"));
    // Both seeded buyers are listed before any search.
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("바이어명"));
    // Lowercase golf still finds NORTHWIND GOLF, so the search as run here ignores case.
    finder.findChild<QLineEdit*>(QStringLiteral("finderSearch"))->setText(QStringLiteral("golf"));
    finder.search();
    ASSERT_EQ(view->model()->rowCount(), 1);
    // With one row left, OK chooses that row, and chosen() then holds its code and name.
    QTest::mouseClick(finder.findChild<QPushButton*>(QStringLiteral("finderOk")), Qt::LeftButton);
    ASSERT_TRUE(finder.chosen());
    EXPECT_EQ(*finder.chosen(), (CodeFinderRow{QStringLiteral("B02"), QStringLiteral("NORTHWIND GOLF")}));
}

} // namespace
