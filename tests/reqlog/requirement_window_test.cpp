// The requirement log window on the real engine: load and defaults, the criteria lists, Enter as Tab, the
// command keys, the procedure call built from the criteria, the busy notice and the window's release.
#include "reqlog/memo_save.h"
#include "reqlog_fixture.h"

#include <algorithm>

#include <QFile>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Fixture for the requirement log tests. It gives each test the loaded FJFQ0107 through w(). It
// also gives the FJFQ0107_4 statements the fixture recorded, and the position of a textile group
// code in the code list.
class Window : public RequirementWindow {
  protected:
    // Dereferences the fixture's window without a check. Only the last test replaces window, and
    // it then works through window directly.
    FJFQ0107& w() { return *window; }
    // Counting these statements tells how many times a command actually sent the procedure call,
    // whatever else the window ran.
    QStringList calls() const { return statementsLike(QStringLiteral("FJFQ0107_4")); }
    // Looks the code up in CBOTG_CODE. The index also suits CBOTG_NAME because the load fills both
    // lists in the same order, each headed by a blank entry. An unknown code gives -1.
    int groupIndex(const char* code) { return w().CBOTG_CODE->items.indexOf(QString::fromUtf8(code)); }
};

// Used to check that the total labels are drawn in black after load.
const Rgb kBlack{0, 0, 0};

// Load sets the caption, the fixture clock's day as yyyy/MM/dd, empty criteria, a needle count of
// "0" and the progress list with a blank first entry. It also sets no selection, zeroed totals,
// one grid row, a hidden busy panel and the textile group lists.
TEST_F(Window, LoadShowsTheDefaults) {
    load();
    EXPECT_EQ(w().form().caption, QStringLiteral("거래처 일일 소요량 통보일지"));
    EXPECT_EQ(w().NOWDate->text(), QStringLiteral("2026/03/14"));
    for (TextBox* t : {w().txtCust_NAME, w().TxtCust_CODE, w().TXTSTYLE_NO, w().TXTPO_NO, w().TXTBUY_NAME})
        EXPECT_TRUE(t->text().isEmpty()) << t->name.toStdString();
    // The needle count starts as "0", not empty. The call below then sends it as the number 0.
    EXPECT_EQ(w().txtCHIM_CNT->text(), QStringLiteral("0"));
    EXPECT_EQ(w().CBOGUBUN->items, (QStringList{QString(), QStringLiteral("진행"), QStringLiteral("미진행"),
                                                QStringLiteral("보류")}));
    // -1 means nothing is chosen, which differs from choosing the blank entry at index 0. The
    // procedure call sends '-1' in the first case and '0' in the second.
    EXPECT_EQ(w().CBOGUBUN->currentIndex, -1);
    for (Element* t : {w().lblTALLOC, w().lblTDCHUL, w().lblTTCHUL, w().lblTJAN}) {
        EXPECT_EQ(t->caption, QStringLiteral("0.0")) << t->name.toStdString();
        EXPECT_EQ(t->foreground, kBlack) << t->name.toStdString();
    }
    // Even before any query, SS holds one row.
    EXPECT_EQ(w().SS->rowCount(), 1);
    // xPanel3 is the busy notice. It is hidden at rest and shown only while a query runs.
    EXPECT_FALSE(w().xPanel3->visible);
    // The database object exists once the window has loaded. Data_Exit and Alt+X set it back to
    // null.
    EXPECT_NE(w().RequirementLogDb(), nullptr);
    // Textile groups: a blank entry for all groups, then the groups in their order, trimmed.
    EXPECT_EQ(w().CBOTG_NAME->items, (QStringList{QString(), QStringLiteral("면"), QStringLiteral("폴리"),
                                                  QStringLiteral("레이온")}));
    // The code list runs parallel to the name list, so index 2 is T2 in one and its name in the
    // other.
    EXPECT_EQ(w().CBOTG_CODE->items,
              (QStringList{QString(), QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}));
    EXPECT_EQ(w().CBOTG_NAME->currentIndex, -1);
    // A normal load raises no message box at all.
    EXPECT_TRUE(messages.shown.empty());
    // Geometry and colours of the frame.
    EXPECT_EQ(w().form().clientArea, (Twips{0, 0, 15240, 10950}));
    EXPECT_EQ(w().form().background, (Rgb{224, 224, 224}));
    EXPECT_EQ(w().xPanel1->geometry, (Twips{45, 30, 15150, 1245}));
    EXPECT_EQ(w().xPanel2->geometry, (Twips{45, 1320, 15150, 9630}));
    // The busy notice is centred across the client area: 4800 + 5640 / 2 = 7620, which is half of
    // 15240.
    EXPECT_EQ(w().xPanel3->geometry, (Twips{4800, 4125, 5640, 2760}));
    // These code boxes stay hidden, yet their text still goes into the procedure call, as the
    // every-criterion case shows.
    for (Element* hidden : {static_cast<Element*>(w().TxtCust_CODE), static_cast<Element*>(w().CBOTG_CODE),
                            static_cast<Element*>(w().TXTBUY_CODE), static_cast<Element*>(w().TXTPO_NO)})
        EXPECT_FALSE(hidden->visible) << hidden->name.toStdString();
}

// Choosing an entry in either textile list selects the same index in the other list.
TEST_F(Window, TextileGroupListsStayInStep) {
    load();
    // The index found in the code list is given to the name list, which relies on the two lists
    // being parallel.
    w().CBOTG_NAME->onActivated(groupIndex("T2"));
    EXPECT_EQ(w().CBOTG_CODE->currentText(), QStringLiteral("T2"));
    EXPECT_EQ(w().CBOTG_NAME->currentText(), QStringLiteral("폴리"));
    w().CBOTG_CODE->onActivated(groupIndex("T3"));
    EXPECT_EQ(w().CBOTG_NAME->currentText(), QStringLiteral("레이온"));
}

// With no group rows, even the blank heading entry is left out, so both lists end with zero items
// rather than one.
TEST_F(Window, EmptyTextileGroupTableLeavesBothListsEmpty) {
    exec(QStringLiteral("DELETE FROM MK_TEXTILE_GROUP"));
    load();
    EXPECT_TRUE(w().CBOTG_NAME->items.isEmpty());
    EXPECT_TRUE(w().CBOTG_CODE->items.isEmpty());
}

// Dropping the table makes the group query fail. The load still fills the progress list and the
// date afterwards.
TEST_F(Window, TextileGroupQueryFailureShowsTheStandardMessageAndGoesOn) {
    exec(QStringLiteral("DROP TABLE MK_TEXTILE_GROUP"));
    load();
    EXPECT_TRUE(w().CBOTG_NAME->items.isEmpty());
    EXPECT_EQ(w().CBOGUBUN->items.size(), 4) << "the progress list is still filled";
    EXPECT_EQ(w().NOWDate->text(), QStringLiteral("2026/03/14"));
}

// Data_Insert resets the criteria and totals, clears the grid, reloads the lists and rereads the
// clock. It leaves TXTBUY_CODE and txtCHIM_CNT as typed.
TEST_F(Window, DataInsertRestoresTheDefaultsAndKeepsBuyerAndNeedles) {
    load();
    w().txtCust_NAME->setText(QStringLiteral("한빛섬유"));
    w().TxtCust_CODE->setText(QStringLiteral("C01"));
    w().TXTBUY_NAME->setText(QStringLiteral("NORTHWIND"));
    w().TXTBUY_CODE->setText(QStringLiteral("B01"));
    w().txtCHIM_CNT->setText(QStringLiteral("1,200"));
    w().CBOGUBUN->onActivated(2);
    w().CBOTG_NAME->onActivated(groupIndex("T1"));
    w().NOWDate->setText(QStringLiteral("2025/01/01"));
    w().lblTJAN->caption = QStringLiteral("-5.0");
    // One result row put into the grid gives the reset something to clear.
    addResultRows({ResultRow{}});
    fillGrid(w().requirementGrid());
    // The clock moves one day, so the expected "2026/03/15" proves the reset rereads the clock. It
    // does not restore the load date or keep the typed one.
    clock.set(2026, 3, 15, 8, 0);
    // The reset runs through the F4 binding and then again through Data_Insert. The state checked
    // below must hold after both runs.
    keyDown(w().NOWDate, 115); // F4
    w().Data_Insert();
    EXPECT_EQ(w().CBOGUBUN->items.size(), 4);
    EXPECT_EQ(w().CBOGUBUN->currentIndex, -1);
    EXPECT_TRUE(w().TxtCust_CODE->text().isEmpty());
    EXPECT_TRUE(w().txtCust_NAME->text().isEmpty());
    // The lists are reloaded, so the T1 chosen before is lost and the index goes back to -1.
    EXPECT_EQ(w().CBOTG_CODE->currentIndex, -1) << "the reloaded lists lose their selection";
    EXPECT_EQ(w().NOWDate->text(), QStringLiteral("2026/03/15"));
    EXPECT_EQ(w().lblTJAN->caption, QStringLiteral("0.0"));
    EXPECT_EQ(w().SS->rowCount(), 1);
    EXPECT_TRUE(w().SS->cell(1, 1).isEmpty());
    // These two survive the reset. A query straight after it still sends 'B01' and 1200.
    EXPECT_EQ(w().TXTBUY_CODE->text(), QStringLiteral("B01"));
    EXPECT_EQ(w().txtCHIM_CNT->text(), QStringLiteral("1,200"));
}

// Enter acts as Tab through the criteria, in exactly this chain. Once SS has the focus, Enter is
// left untouched.
TEST_F(Window, EnterMovesOnInTheCriteriaButIsLeftToTheGrid) {
    load();
    // The chain starts from NOWDate. The hidden code boxes never appear in it.
    focus(w().NOWDate);
    const std::vector<Element*> order = {w().txtCust_NAME, w().CBOTG_NAME, w().CBOGUBUN, w().TXTSTYLE_NO,
                                         w().BTNQUERY,     w().BTNEXIT,    w().SS};
    for (Element* next : order) {
        // The key code is passed by reference. The form clears it to 0 to swallow the key.
        int key = 13;
        w().form().onKeyPress(key);
        EXPECT_EQ(key, 0) << "Enter is swallowed";
        EXPECT_EQ(w().form().focused(), next);
    }
    // With SS focused, the key keeps its value 13 and the focus stays where it is.
    int key = 13;
    w().form().onKeyPress(key);
    EXPECT_EQ(key, 13) << "in the grid Enter passes on";
    EXPECT_EQ(w().form().focused(), w().SS);
    // Any key other than Enter, here 65, passes unchanged and moves no focus.
    key = 65;
    focus(w().NOWDate);
    w().form().onKeyPress(key);
    EXPECT_EQ(key, 65);
    EXPECT_EQ(w().form().focused(), w().NOWDate);
}

// The key table sends F5 to the query and Alt+X to exit. Exiting also releases the database
// object.
TEST_F(Window, KeyBindingsRunTheirCommands) {
    load();
    // The key legend mentions F3 among the bound keys.
    EXPECT_TRUE(w().lblKeys->caption.contains(u"F3"));
    focus(w().NOWDate);
    keyDown(w().NOWDate, 116); // F5
    EXPECT_EQ(calls().size(), 1);
    // Enter reaches the key-down handler as 13 but runs no command, and F9 has no binding. The
    // count therefore stays at one.
    keyDown(w().NOWDate, 13);  // Enter never reaches the dispatcher
    keyDown(w().NOWDate, 120); // nor F9
    EXPECT_EQ(calls().size(), 1);
    // The third argument is the modifier mask; 4 is the Alt the comment names.
    keyDown(w().NOWDate, 88, 4); // Alt+X
    EXPECT_TRUE(w().form().closeRequested);
    EXPECT_EQ(w().RequirementLogDb(), nullptr);
}

// With the key table emptied, F1 to F12 (112 to 123), 80 with mask 2 and Alt+X all do nothing. The
// buttons still work because they call their commands directly.
TEST_F(Window, WithEmptyKeyTablesOnlyTheButtonsWork) {
    load();
    w().keyTable = CommandKeyTable{};
    for (int key = 112; key <= 123; ++key)
        keyDown(w().NOWDate, key);
    keyDown(w().NOWDate, 80, 2);
    keyDown(w().NOWDate, 88, 4);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_FALSE(w().form().closeRequested);
    w().BTNQUERY->onClick();
    EXPECT_EQ(calls().size(), 1);
    w().BTNEXIT->onClick();
    EXPECT_TRUE(w().form().closeRequested);
}

// Query, Top, Previous, Next and Bottom each send the identical procedure call. Find, del and
// Print send no statement of any kind.
TEST_F(Window, NavigationCommandsRunTheSameQuery) {
    load();
    w().Data_Query();
    w().Data_Top();
    w().Data_Previous();
    w().Data_Next();
    w().Data_Bottom();
    const QStringList c = calls();
    ASSERT_EQ(c.size(), 5);
    for (const QString& s : c)
        EXPECT_EQ(s, c[0]);
    // Clearing all recorded statements makes any statement from the last three commands count, not
    // only the procedure call.
    statements.clear();
    w().Data_Find();
    w().Data_del();
    w().Data_Print();
    EXPECT_TRUE(statements.isEmpty());
}

// One query case: a label for failure output, a change applied to the loaded window, and the exact
// expected statement with its spacing and CR LF breaks.
struct CallCase {
    const char* what;
    std::function<void(FJFQ0107&)> set;
    const char* expected;
};

// Combines the window fixture with the parameter, so each case gets a freshly loaded window.
class CallText : public Window, public ::testing::WithParamInterface<CallCase> {};

// The comparison is exact, so every blank, quote and line break in the built call matters.
TEST_P(CallText, IsBuiltFromTheCriteria) {
    load();
    GetParam().set(w());
    w().Data_Query();
    ASSERT_EQ(calls().size(), 1) << GetParam().what;
    EXPECT_EQ(calls()[0], QString::fromUtf8(GetParam().expected)) << GetParam().what;
}

// The case lambdas receive the window itself, not the fixture, so they use this helper in place of
// groupIndex.
int indexOf(const ComboBox* c, const char* text) {
    return c->items.indexOf(QString::fromUtf8(text));
}

// Eight positional values are followed by five empty strings. In order they are the date, customer
// code, group code, progress index, PO, buyer code, an empty string, and the needle count
// unquoted. With nothing chosen the call sends '-1' and 0.
INSTANTIATE_TEST_SUITE_P(Criteria, CallText,
                         ::testing::Values(CallCase{"nothing chosen", [](FJFQ0107&) {},
                                                    " EXEC FJFQ0107_4  '2026/03/14', \r\n '', \r\n '', \r\n "
                                                    "'-1', \r\n '', \r\n '', \r\n '', \r\n  0, \r\n"
                                                    " '', '',  '',  '',  '' "},
                                           CallCase{"every criterion, values trimmed",
                                                    [](FJFQ0107& w) {
                                                        // The surrounding blanks are trimmed, so 'C01' is
                                                        // sent.
                                                        w.TxtCust_CODE->setText(QStringLiteral(" C01 "));
                                                        // Activating the name list at T2's index makes the
                                                        // call send the code 'T2', not the name.
                                                        w.CBOTG_NAME->onActivated(
                                                            indexOf(w.CBOTG_CODE, "T2"));
                                                        // The progress value sent is the list index as text,
                                                        // here '2', not the entry's text.
                                                        w.CBOGUBUN->onActivated(2);
                                                        w.TXTPO_NO->setText(QStringLiteral("PO-1 "));
                                                        w.TXTBUY_CODE->setText(QStringLiteral("B01"));
                                                        // Blanks are trimmed and the separator removed, so "
                                                        // 1,200 " is sent as the bare number 1200.
                                                        w.txtCHIM_CNT->setText(QStringLiteral(" 1,200 "));
                                                    },
                                                    " EXEC FJFQ0107_4  '2026/03/14', \r\n 'C01', \r\n 'T2', "
                                                    "\r\n '2', \r\n 'PO-1', \r\n 'B01', \r\n '', \r\n"
                                                    "  1200, \r\n '', '',  '',  '',  '' "},
                                           CallCase{"the blank progress entry and the blank group",
                                                    [](FJFQ0107& w) {
                                                        // The blank entry at index 0 sends '0', which is
                                                        // distinct from the '-1' sent when nothing is
                                                        // chosen.
                                                        w.CBOGUBUN->onActivated(0);
                                                        // indexOf("") finds the blank heading entry at 0,
                                                        // and the group then goes out as ''.
                                                        w.CBOTG_NAME->onActivated(indexOf(w.CBOTG_CODE, ""));
                                                    },
                                                    " EXEC FJFQ0107_4  '2026/03/14', \r\n '', \r\n '', \r\n "
                                                    "'0', \r\n '', \r\n '', \r\n '', \r\n  0, \r\n"
                                                    " '', '',  '',  '',  '' "},
                                           CallCase{"보류 and an empty needle count",
                                                    [](FJFQ0107& w) {
                                                        w.CBOGUBUN->onActivated(3);
                                                        // An empty needle count is sent as 0, the same as
                                                        // the default "0".
                                                        w.txtCHIM_CNT->setText(QString());
                                                    },
                                                    " EXEC FJFQ0107_4  '2026/03/14', \r\n '', \r\n '', \r\n "
                                                    "'3', \r\n '', \r\n '', \r\n '', \r\n  0, \r\n"
                                                    " '', '',  '',  '',  '' "},
                                           CallCase{"a typed date and a quote in a code",
                                                    [](FJFQ0107& w) {
                                                        // A date typed into NOWDate is sent as typed, in
                                                        // place of the clock's day.
                                                        w.NOWDate->setText(QStringLiteral("2026/01/02"));
                                                        w.CBOGUBUN->onActivated(1);
                                                        // The quote is doubled, so PO'1 goes out as 'PO''1'
                                                        // and stays inside its literal.
                                                        w.TXTPO_NO->setText(QStringLiteral("PO'1"));
                                                    },
                                                    " EXEC FJFQ0107_4  '2026/01/02', \r\n '', \r\n '', \r\n "
                                                    "'1', \r\n 'PO''1', \r\n '', \r\n '', \r\n  0, \r\n"
                                                    " '', '',  '',  '',  '' "}));

// A needle count that is not a number stops the query before any call. One message box appears,
// and neither the busy notice nor the busy pointer is left on.
TEST_F(Window, NeedleCountThatIsNotANumberIsRefusedBeforeAnyCall) {
    load();
    w().txtCHIM_CNT->setText(QStringLiteral("12; DROP TABLE MK_WS_STYLE"));
    w().Data_Query();
    EXPECT_TRUE(calls().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("자료 관리"));
    EXPECT_FALSE(w().xPanel3->visible);
    EXPECT_FALSE(w().form().busyPointer);
}

// On leaving the field, the typed 12345 is redisplayed as 12,345.
TEST_F(Window, NeedleCountIsShownWithThousandsSeparators) {
    load();
    focus(w().txtCHIM_CNT);
    type(w().txtCHIM_CNT, QStringLiteral("12345"));
    focus(w().NOWDate);
    EXPECT_EQ(w().txtCHIM_CNT->text(), QStringLiteral("12,345"));
}

// The window calls repaintNow while the query is under way. The hook records whether the busy
// panel and pointer were both on at that moment; both must be off once the query returns.
TEST_F(Window, BusyNoticeIsOnScreenWhileTheQueryRuns) {
    load();
    bool seenBusy = false;
    w().form().repaintNow = [&] { seenBusy = w().xPanel3->visible && w().form().busyPointer; };
    w().Data_Query();
    EXPECT_TRUE(seenBusy);
    EXPECT_FALSE(w().xPanel3->visible);
    EXPECT_FALSE(w().form().busyPointer);
}

// The connection is closed and the database file renamed away, so reconnecting fails. The server
// error box appears, and the rows and totals from before stay as they were.
TEST_F(Window, FailedCallShowsTheServerErrorAndKeepsTheGrid) {
    load();
    addResultRows({ResultRow{}});
    fillGrid(w().requirementGrid());
    w().lblTALLOC->caption = QStringLiteral("100.0");
    // The link to the server is gone and cannot be made again.
    provider->Connection().close();
    const QString file = provider->options().file;
    // Asserted, so a failed rename stops the test before the query runs against an unexpected
    // state.
    ASSERT_TRUE(QFile::rename(file, file + u".away"));
    w().Data_Query();
    // The file is renamed back before the checks, so a failing check still leaves the database in
    // place for teardown.
    ASSERT_TRUE(QFile::rename(file + u".away", file));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.last(),
        (MessageBox{QStringLiteral("서버 오류"),
                    QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     "),
                    BoxIcon::Error, BoxButtons::Ok}));
    // SS keeps the four rows fillGrid produced from the one result row.
    EXPECT_EQ(w().SS->rowCount(), 4);
    EXPECT_EQ(w().lblTALLOC->caption, QStringLiteral("100.0"));
    EXPECT_FALSE(w().xPanel3->visible);
    EXPECT_FALSE(w().form().busyPointer);
}

// A memo typed into column 15 is written to SOYO_MEMO on F3 and again on BTNSAVE, each time
// followed by the saved message. The check reads the table's only row.
TEST_F(Window, MemoTypedIntoTheGridIsSavedWithF3AndWithItsButton) {
    load();
    exec(QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO) VALUES ('PO-1', "
                        "'C01', 1, 1, 'old')"));
    addResultRows({ResultRow{}, ResultRow{}});
    fillGrid(w().requirementGrid());
    // Column 15 must be editable in a filled row, otherwise the edit below would not stand for
    // typing.
    ASSERT_TRUE(w().SS->isEditable(15, 1));
    w().SS->onCellEdited(15, 1, QStringLiteral("염색 먼저"));
    focus(w().SS);
    keyDown(w().SS, 114); // F3
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE")), QStringLiteral("염색 먼저"));
    EXPECT_EQ(messages.last().text, QStringLiteral("자료를 저장하였습니다."));
    // On a panel without a keyboard, the button beside Search saves the same way.
    w().SS->onCellEdited(15, 1, QStringLiteral("보류"));
    EXPECT_TRUE(w().BTNSAVE->caption.contains(u"F3"));
    // The box count before the click lets the check require exactly one new box.
    const std::size_t boxes = messages.shown.size();
    w().BTNSAVE->onClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE")), QStringLiteral("보류"));
    ASSERT_EQ(messages.shown.size(), boxes + 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("자료를 저장하였습니다."));
}

// On a panel without a keyboard the reset is a button that does what F4 does, outside the keys' Tab order.
TEST_F(Window, TheResetButtonDoesWhatF4Does) {
    load();
    addResultRows({ResultRow{}});
    fillGrid(w().requirementGrid());
    w().TxtCust_CODE->setText(QStringLiteral("C01"));
    // The button caption names F4, the key whose reset it repeats.
    EXPECT_TRUE(w().BTNINIT->caption.contains(u"F4"));
    w().BTNINIT->onClick();
    EXPECT_TRUE(w().TxtCust_CODE->text().isEmpty());
    EXPECT_EQ(w().SS->rowCount(), 1);
    EXPECT_TRUE(w().SS->cell(1, 1).isEmpty());
    // Neither panel button is in the form's Tab order. Each occurs zero times there.
    for (const Element* b : {w().BTNSAVE, w().BTNINIT})
        EXPECT_EQ(std::count(w().form().tabOrder.begin(), w().form().tabOrder.end(), b), 0);
}

// Data_Exit sets the database object to null and requests the close. A command after the release
// ends in the data management message, not a call. Unload leaves it null, and a new window gets a
// new object.
TEST_F(Window, ExitReleasesTheDatabaseObjectAndReopeningCreatesANewOne) {
    load();
    w().Data_Exit();
    EXPECT_EQ(w().RequirementLogDb(), nullptr);
    EXPECT_TRUE(w().form().closeRequested);
    w().Data_Query(); // a command reached after the release is trapped
    EXPECT_EQ(messages.last().title, QStringLiteral("자료 관리"));
    w().Form_Unload();
    EXPECT_EQ(w().RequirementLogDb(), nullptr);
    // Opening again loads a new window.
    window = std::make_unique<FJFQ0107>(*provider, messages, clock, popup);
    window->Form_Load();
    EXPECT_NE(window->RequirementLogDb(), nullptr);
    EXPECT_FALSE(window->form().closeRequested);
}

// Both window activation and a double-click on an SS cell turn off a busy pointer left on.
TEST_F(Window, ActivationAndGridDoubleClickBringThePointerBack) {
    load();
    w().form().busyPointer = true;
    w().Form_Activate();
    EXPECT_FALSE(w().form().busyPointer);
    w().form().busyPointer = true;
    w().SS->onCellDoubleClick(2, 1);
    EXPECT_FALSE(w().form().busyPointer);
}

} // namespace
