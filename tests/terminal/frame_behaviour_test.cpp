// Start-up, the exit panel, the idle timeout and the keypad of the main window.

#include "frame/site_config.h"
#include "support/log_capture.h"
#include "support/test_files.h"
#include "terminal/terminal_startup.h"
#include "terminal_fixture.h"

#include <QFileInfo>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Lists visible panels in panels() order, with SPBarcode checked separately and appended last.
// Comparing the result with {"SP1"} therefore asserts that exactly one panel shows.
QStringList shownPanels(FrmfacView& v) {
    QStringList shown;
    for (Element* p : v.panels())
        if (p->visible) shown << p->name;
    if (v.SPBarcode->visible) shown << v.SPBarcode->name;
    return shown;
}

// Counts machine buttons 1 to 60; index 0 is not looked at.
int visibleMachineButtons(FrmfacView& v) {
    int n = 0;
    for (int i = 1; i <= 60; ++i)
        n += v.BTN_HO[i]->visible ? 1 : 0;
    return n;
}

} // namespace

TEST(Startup, SecondInstanceIsRefusedWithTheWarningBox) {
    QTemporaryDir lockDir;
    RecordingMessages messages;
    // Both guards use the same lock directory. `first` lives until the end of the test, so `again`
    // meets a lock that is still held.
    SingleInstanceGuard first(lockDir.path());
    ASSERT_TRUE(checkSingleInstance(first, messages));
    EXPECT_TRUE(messages.shown.empty());

    SingleInstanceGuard again(lockDir.path());
    EXPECT_FALSE(checkSingleInstance(again, messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.last(),
        (MessageBox{
            QStringLiteral("Warning"),
            QStringLiteral("프로그램이 이미 실행중입니다.     \r\n\r\nThe program is already running.     "),
            BoxIcon::Information, BoxButtons::Ok}));
}

TEST(Startup, MissingOrUnusableConfigurationEndsWithTheErrorBox) {
    QTemporaryDir dir;
    RecordingMessages messages;
    // The directory is empty, so the settings come from an absent site file and start-up fails
    // with one error box.
    TerminalSettings settings = readTerminalSettings(dir.path());
    EXPECT_EQ(InitializeDatabaseConnection(dir.path(), settings, messages), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.last(),
        (MessageBox{QStringLiteral("에러"),
                    QStringLiteral(
                        "프로그램 초기화에 실패하여 강제종료됩니다.\n프로그램 종료후 다시 시도해 주십시요."),
                    BoxIcon::Warning, BoxButtons::Ok}));

    // A readable site file with an unknown database driver fails the same way.
    writeFile(dir.filePath(QLatin1String(kSiteFileName)), siteFileContent({u'1', "srv", "user", "pw", "db"}));
    // The driver is overridden after reading, so the site file is valid but the driver is unknown;
    // a second box follows.
    settings.databaseDriver = QStringLiteral("oracle");
    EXPECT_EQ(InitializeDatabaseConnection(dir.path(), settings, messages), nullptr);
    EXPECT_EQ(messages.shown.size(), 2u);

    // Without its database file the terminal does not start (it would otherwise make an empty plant); the log
    // names the file.
    settings = readTerminalSettings(dir.path());
    {
        // The capture is scoped to this block, so it records only this attempt.
        LogCapture log;
        EXPECT_EQ(InitializeDatabaseConnection(dir.path(), settings, messages), nullptr);
        EXPECT_EQ(messages.shown.size(), 3u);
        EXPECT_EQ(messages.last().title, QStringLiteral("에러"));
        EXPECT_TRUE(log.has("rollterm.terminal", {QStringLiteral("start-up failed"), settings.databaseFile}))
            << log.all().toStdString();
        EXPECT_FALSE(QFileInfo::exists(settings.databaseFile)) << "no empty plant was made";
    }

    // Any existing file, even an empty one, counts as an installed plant. Start-up now succeeds,
    // the provider carries the site file's four values, and no further box is shown.
    writeFile(settings.databaseFile, QByteArray()); // an installed (here empty) plant database
    auto provider = InitializeDatabaseConnection(dir.path(), settings, messages);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->Server, QStringLiteral("srv"));
    EXPECT_EQ(provider->UserId, QStringLiteral("user"));
    EXPECT_EQ(provider->Password, QStringLiteral("pw"));
    EXPECT_EQ(provider->Database, QStringLiteral("db"));
    EXPECT_EQ(messages.shown.size(), 3u);
}

class FrameBehaviour : public TerminalFixture {
  protected:
    // The operator takes up the order of machine M12: the roll panel shows and work is in progress.
    void startWork() {
        addSmallPlant();
        addOrder({});
        chooseMachine();
        f->BTNORD_Click(1);
        ASSERT_EQ(f->workInProgress(), 1);
        ASSERT_TRUE(f->view().SP4->visible);
    }
};

// With the fixture's clock only SP1 shows, all seven BTN_S buttons are visible, and every panel
// sits at the same position (3070, 990).
TEST_F(FrameBehaviour, AfterStartTheStartPanelShowsAndNoMachineButton) {
    FrmfacView& v = f->view();
    EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP1")});
    EXPECT_EQ(visibleMachineButtons(v), 0);
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(v.BTN_S[k]->visible);
    for (Element* p : v.panels()) {
        EXPECT_EQ(p->geometry.left, 3070) << p->name.toStdString();
        EXPECT_EQ(p->geometry.top, 990) << p->name.toStdString();
    }
    EXPECT_EQ(v.LBLDATE->caption, QStringLiteral("2026/12/11"));
    EXPECT_EQ(v.LBLDATE1->caption, QStringLiteral("2026 / 12 / 11"));
    EXPECT_EQ(v.LBLDN->caption, QStringLiteral("(Day)"));
    EXPECT_EQ(f->terminalIp(), QStringLiteral("192.168.10.150"));
}

TEST_F(FrameBehaviour, LoadWritesTodayInTheSpacedFormBeforeTheFirstTick) {
    // At 03:00 on the 11th, the first tick turns the compact date into the 10th and the shift
    // label into "(Night)". A fresh window after Form_Load alone still shows the 11th in the
    // spaced form.
    clock.set(2026, 12, 11, 3, 0); // night shift: the first tick will turn it into the 10th
    startWindow();
    // startWindow ticks once; a fresh window before its tick shows today.
    TerminalServices s{clock, messages, *provider, measurer, settings, labels};
    FRMFAC fresh(s);
    fresh.Form_Load();
    EXPECT_EQ(fresh.view().LBLDATE->caption, QStringLiteral("2026 / 12 / 11"));
    EXPECT_EQ(f->view().LBLDATE->caption, QStringLiteral("2026/12/10"));
    EXPECT_EQ(f->view().LBLDN->caption, QStringLiteral("(Night)"));
}

TEST_F(FrameBehaviour, ExitPanelOpensAndClosesOnDoubleClicks) {
    FrmfacView& v = f->view();
    // The "12" typed here shows that opening the panel empties the box and moves the focus to it.
    v.TXTPW->setText(QStringLiteral("12"));
    f->LBL_DblClick();
    EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP2")});
    EXPECT_EQ(v.TXTPW->text(), QString());
    EXPECT_EQ(v.form.focused(), v.TXTPW);
    EXPECT_EQ(f->activeInputField(), QStringLiteral("TXTPW"));
    f->LBL_DblClick();
    EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP1")});
    EXPECT_EQ(f->activeInputField(), QString());
}

TEST_F(FrameBehaviour, ExitCodeComparedExactlyAsTyped) {
    bool closed = false;
    settings.exitPassword = QStringLiteral("4619");
    startWindow();
    FrmfacView& v = f->view();
    // The code is compared exactly: a leading space, a trailing space, an empty box or a near miss
    // each leave the window open, and only "4619" closes it.
    struct Case {
        const char* typed;
        bool closes;
    } cases[] = {{"4618", false}, {"4619 ", false}, {" 4619", false}, {"", false}, {"4619", true}};
    for (const Case& c : cases) {
        f->LBL_DblClick();
        v.TXTPW->setText(QLatin1String(c.typed));
        // Button 3 is painted grey before each try, so a failed code is seen to repaint it (236,
        // 235, 210).
        v.BTN_HO[3]->background = Rgb{192, 192, 192};
        f->cmdEXIT_Click();
        EXPECT_EQ(v.form.closeRequested, c.closes) << c.typed;
        if (!c.closes) {
            EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP1")});
            EXPECT_EQ(v.TXTPW->text(), QLatin1String(c.typed)) << "a wrong code stays in the box";
            EXPECT_EQ(v.BTN_HO[3]->background, (Rgb{236, 235, 210}));
        }
    }
    EXPECT_TRUE(messages.shown.empty()) << "a wrong code shows no message";
    // The last case closes the window, and closing releases the terminal's database object.
    EXPECT_EQ(f->terminalDb(), nullptr) << "closing releases the database object";
    (void)closed;
}

TEST_F(FrameBehaviour, ExitCodeComesFromTheTerminalSetting) {
    int programEnds = 0;
    settings.exitPassword = QStringLiteral("7788");
    TerminalServices s{clock, messages, *provider, measurer, settings, labels};
    // The close is counted instead of ending the process, which shows that "4619" no longer works
    // once the setting says "7788".
    s.closeProgram = [&] { ++programEnds; };
    FRMFAC w(s);
    w.Form_Load();
    w.LBL_DblClick();
    w.view().TXTPW->setText(QStringLiteral("4619"));
    w.cmdEXIT_Click();
    EXPECT_EQ(programEnds, 0);
    w.LBL_DblClick();
    w.view().TXTPW->setText(QStringLiteral("7788"));
    w.cmdEXIT_Click();
    EXPECT_EQ(programEnds, 1);
}

TEST_F(FrameBehaviour, IdleTimeoutReturnsToTheStartScreenOnlyWithoutWork) {
    FrmfacView& v = f->view();
    startWork();
    // 18:41 puts the clock in another shift, so IsShiftUnchanged turns false while the order is
    // still open.
    clock.set(2026, 12, 11, 18, 41); // the shift has changed meanwhile
    // 500 ticks at half a second each is 250 seconds, far past the idle limit, yet work in
    // progress blocks the reset.
    for (int t = 0; t < 500; ++t)
        f->Timer1_Timer();
    EXPECT_TRUE(v.SP4->visible) << "an order being worked on is never interrupted";
    EXPECT_EQ(v.LBLDN->caption, QStringLiteral("(Day)")) << "the shift is not refreshed while busy";
    EXPECT_FALSE(f->IsShiftUnchanged());

    // Opening and closing the exit panel ends the work; the roll panel is put back by hand to watch it go.
    f->LBL_DblClick();
    f->LBL_DblClick();
    EXPECT_EQ(f->workInProgress(), 0);
    // The roll panel state is restored by hand, so the idle reset has something visible to clear.
    v.SP1->visible = false;
    v.SP4->visible = true;
    v.LBLWEIGHT->caption = QStringLiteral("12.5kg");
    v.BTN_HO[5]->visible = true;
    v.BTN_S[2]->visible = false;
    // 119 ticks × 0.5 s = 59.5 s. The 120th tick reaches 60 s and resets everything: SP1 only,
    // weight "0.0", the shift refreshed to "(Night)", no machine buttons, BTN_S[2] shown, and the
    // idle counter back to 0.
    for (int t = 0; t < 119; ++t)
        f->Timer1_Timer();
    EXPECT_TRUE(v.SP4->visible) << "59.5 seconds are not yet idle";
    f->Timer1_Timer();
    EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP1")});
    EXPECT_EQ(v.LBLWEIGHT->caption, QStringLiteral("0.0"));
    EXPECT_EQ(v.LBLDN->caption, QStringLiteral("(Night)"));
    EXPECT_EQ(visibleMachineButtons(v), 0);
    EXPECT_TRUE(v.BTN_S[2]->visible);
    EXPECT_EQ(f->idleMilliseconds(), 0);
}

TEST_F(FrameBehaviour, ActivationBringsTheStartPanelBackAtTheNextTick) {
    FrmfacView& v = f->view();
    startWork();
    // Activation ends the work at once, but the panel switch waits for the next Timer1 tick.
    f->Form_Activate();
    EXPECT_EQ(f->workInProgress(), 0);
    f->Timer1_Timer();
    EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP1")});
}

TEST_F(FrameBehaviour, ExitPanelDuringRollEntryDiscardsTheEntry) {
    FrmfacView& v = f->view();
    startWork();
    f->LBL_DblClick();
    EXPECT_EQ(f->workInProgress(), 0);
    EXPECT_EQ(shownPanels(v), QStringList{QStringLiteral("SP2")});
}

TEST_F(FrameBehaviour, CloseOnTheWorkerPickerReturnsToTheRollPanelOnly) {
    FrmfacView& v = f->view();
    // SP7 is the worker picker. Closing it shows SP4 and leaves SP1 as it was set here.
    v.SP7->visible = true;
    v.SP1->visible = true; // whatever SP1..SP6 show stays as it is
    v.SP4->visible = false;
    f->BTNCLOSE_Click();
    EXPECT_FALSE(v.SP7->visible);
    EXPECT_TRUE(v.SP4->visible);
    EXPECT_TRUE(v.SP1->visible);
}

// The keypad: what each kind of key does to each field.
TEST_F(FrameBehaviour, KeypadOnTheExitCodeAndTheReprintBox) {
    FrmfacView& v = f->view();
    // The exit panel focuses TXTPW, so the digit keys type into it; key 26 clears the field and
    // keeps the focus.
    f->LBL_DblClick();
    for (int d : {4, 6, 1, 9})
        f->BTN_NUM_Click(d);
    EXPECT_EQ(v.TXTPW->text(), QStringLiteral("4619"));
    f->BTN_STR_Click(26);
    EXPECT_EQ(v.TXTPW->text(), QString());
    EXPECT_EQ(v.form.focused(), v.TXTPW);

    // This double click closes the exit panel; the barcode panel is then shown and focused by
    // hand.
    f->LBL_DblClick();
    v.SPBarcode->visible = true;
    v.form.setFocus(v.TxtBarcode);
    EXPECT_EQ(f->activeInputField(), QStringLiteral("SPBARCODE"));
    // The presses are digits 0 to 9 and then 0 to 3. The first thirteen give "0123456789012", and
    // the fourteenth, "3", is refused.
    for (int i = 0; i < 14; ++i)
        f->BTN_NUM_Click(i % 10);
    EXPECT_EQ(v.TxtBarcode->text(), QStringLiteral("0123456789012")) << "the fourteenth character is dropped";
    f->BTN_STR_Click(26);
    EXPECT_EQ(v.TxtBarcode->text(), QString());
    // A 16-character scan is cut to its first 13 characters, "12-2612110112".
    f->TxtBarcode_Change(QStringLiteral("12-2612110112345"));
    EXPECT_EQ(v.TxtBarcode->text(), QStringLiteral("12-2612110112")) << "a scanner is cut at 13 too";
}

TEST_F(FrameBehaviour, KeypadIsDeadOnTheStartScreen) {
    FrmfacView& v = f->view();
    // The caption set by hand after the click shows that keys on the start screen change nothing,
    // while each press, including key 0, still resets the idle time.
    f->LBLROLL_COUNT_Click();
    v.LBLROLL_COUNT->caption = QStringLiteral("5");
    idleFor(9000);
    ASSERT_EQ(f->idleMilliseconds(), 9000);
    f->BTN_NUM_Click(1);
    f->BTN_STR_Click(26);
    EXPECT_EQ(v.LBLROLL_COUNT->caption, QStringLiteral("5"));
    EXPECT_EQ(f->idleMilliseconds(), 0) << "each press still counts as activity";
    idleFor(9000);
    f->BTN_STR_Click(0);
    EXPECT_EQ(f->idleMilliseconds(), 0);
}

TEST_F(FrameBehaviour, ChoosingAFieldHighlightsAndEmptiesIt) {
    FrmfacView& v = f->view();
    v.LBLROLL_COUNT->caption = QStringLiteral("1500");
    v.LBLLOT_NO->caption = QStringLiteral("L1");
    // Choosing roll count paints its panel (199, 200, 155) and empties its caption, while the lot
    // panel stays white. selectionButtonGotFocus turns every field panel white, keeps the captions
    // and clears the active field.
    f->LBLROLL_COUNT_Click();
    EXPECT_EQ(v.SPROLL_COUNT->background, (Rgb{199, 200, 155}));
    EXPECT_EQ(v.LBLROLL_COUNT->caption, QString());
    EXPECT_EQ(v.SPLOT_NO->background, (Rgb{255, 255, 255}));
    v.LBLROLL_COUNT->caption = QStringLiteral("77");
    f->selectionButtonGotFocus();
    for (Element* p : v.fieldPanels())
        EXPECT_EQ(p->background, (Rgb{255, 255, 255}));
    EXPECT_EQ(v.LBLROLL_COUNT->caption, QStringLiteral("77")) << "whitening clears nothing";
    EXPECT_EQ(f->activeInputField(), QString());
}
