// A listed roll opened for correction: the panel, correction and deletion in their transactions, back to the
// board, and relabelling through the label window.

#include "after_roll_fixture.h"
#include "frame/app_error.h"
#include "labels/print_window.h"
#include "terminal/shift_list_query.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Texts for the correction's question, success and failure; each is compared whole, trailing
// spaces included.
const QString kUpdateQuestion =
    QStringLiteral("선택하신 자료를 수정하시겠습니까?  수정하신자료는 복구할 수 없습니다.     \r\n\r\nDo you "
                   "want to update? You can not recover updated data.     ");
const QString kUpdateDone = QStringLiteral("자료를 수정하였습니다.     \r\n\r\nUpdate complete ");
const QString kUpdateError =
    QStringLiteral("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     \r\n\r\nUpdate error.     ");
// Texts for deletion's question, success and failure, compared the same way.
const QString kDeleteQuestion =
    QStringLiteral("선택하신 자료를 삭제하시겠습니까? 삭제하신자료는 복구할 수 없습니다.     \r\n\r\nDo you "
                   "want to delete? You can not recover deleted data.     ");
const QString kDeleteDone = QStringLiteral("자료를 삭제하였습니다.     \r\n\r\nDelete complete.     ");
const QString kDeleteError =
    QStringLiteral("자료를 삭제중 에러가 발생 했습니다.    \r\n\r\nDelete error.    ");

// A printer failure that escapes the label window (the window normally reports it itself).
class FailingLabelWindow final : public LabelWindow {
  public:
    // showModal calls the given function, so whatever it throws reaches the press that opened the
    // label window.
    explicit FailingLabelWindow(std::function<void()> fail) : fail_(std::move(fail)) {}
    void showModal() override { fail_(); }
    bool isLoaded() const override { return false; }
    void close() override {}

  private:
    std::function<void()> fail_;
};

// Each test starts with one order and one roll, listed as row 1 of the current shift.
class RollCorrection : public AfterRoll {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        addOrder({});
        addRoll({});
    }
    // Lists the current shift and opens its first roll.
    void openFirstRoll() {
        listCurrentShift();
        // SS1_Click takes column, then row, so this opens list row 1. The clears leave only what
        // follows for the assertions.
        f->SS1_Click(3, 1);
        messages.clear();
        statements.clear();
    }
    // The default roll number is the fixture roll's, the one in list row 1.
    QString rollField(const QString& column, const QString& roll = QStringLiteral("12-26121101")) {
        return scalar(QStringLiteral("SELECT %1 FROM MK_DAYMAKE WHERE ROLL_NUM = '%2'").arg(column, roll));
    }
    QString orderField(const QString& column) {
        return scalar(
            QStringLiteral("SELECT %1 FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M12' AND SERL = 1").arg(column));
    }
    // True only when SP1 is up and every other listed panel is down, the state a finished
    // correction, deletion or relabel leaves.
    bool onStartPanel() {
        return v().SP1->visible && !v().SP2->visible && !v().SP3->visible && !v().SP4->visible &&
               !v().SP5->visible && !v().SP6->visible && !v().sspLot->visible;
    }
};

} // namespace

TEST_F(RollCorrection, ARowClickOpensTheRollOnTheCorrectionPanel) {
    listCurrentShift();
    idleFor(20000);
    ASSERT_EQ(f->idleMilliseconds(), 20000);
    f->SS1_Click(15, 1); // the column clicked does not matter
    // Opening the roll counts as activity and resets the idle time.
    EXPECT_EQ(f->idleMilliseconds(), 0);
    // workInProgress is 1 while the panel is open; the No test below shows it returns to 0.
    EXPECT_EQ(f->workInProgress(), 1);
    EXPECT_EQ(f->selectedListRow(), 1);
    EXPECT_TRUE(v().SP4->visible);
    EXPECT_TRUE(v().SPUP->visible);
    EXPECT_FALSE(v().SPINS->visible);
    for (Element* p : {v().SP1, v().SP2, v().SP3, v().SP5, v().SP6, v().sspLot})
        EXPECT_FALSE(p->visible);
    // Captions as the panel shows them: the counter with one decimal, the weight with two, and the
    // worker as a name only.
    EXPECT_EQ(v().LBLSNAME->caption, QStringLiteral("[ST-100] 싱글 저지 30수 - 네이비"));
    EXPECT_EQ(v().LBLMAKEDATE->caption, QStringLiteral("2026/12/11 (Day)"));
    EXPECT_EQ(v().LBLWORKER->caption, QStringLiteral("김철수"));
    EXPECT_EQ(v().LBLRPM->caption, QStringLiteral("24.5"));
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-01"));
    EXPECT_EQ(v().LBLROLL_COUNT->caption, QStringLiteral("880.0"));
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121101"));
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("12.40"));
    // The roll's listed room code selects the first option.
    EXPECT_TRUE(v().OPTIPT[1]->checked);
}

TEST_F(RollCorrection, InspectionRoomOptionFollowsTheListedCode) {
    struct Case {
        const char* code;
        int option;
    } cases[] = {{"01", 1}, {"02", 2}, {"03", 3}, {"04", 4}, {"", 4}, {"7", 4}};
    // n starts at 1 and is incremented before use, so the added rolls are numbered ...02 to ...07,
    // after the fixture's ...01.
    int n = 1;
    for (const Case& c : cases) {
        Roll r;
        r.roll = QStringLiteral("12-2612110%1").arg(++n);
        r.ipt = QLatin1String(c.code);
        addRoll(r);
    }
    listCurrentShift();
    // The fixture roll fills row 1, so the six added rolls are rows 2 to 7 in case order.
    for (int row = 2; row <= 7; ++row) {
        const Case& c = cases[row - 2];
        // Confirms the list shows the code before the click is judged.
        ASSERT_EQ(v().SS1->cell(ss1::IPT_CODE, row), QLatin1String(c.code));
        f->SS1_Click(1, row);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(v().OPTIPT[i]->checked, i == c.option) << "code '" << c.code << "'";
    }
}

TEST_F(RollCorrection, NightRollShowsItsDateAndNight) {
    Order night;
    night.shift = QStringLiteral("N");
    night.serl = 2;
    addOrder(night);
    Roll r;
    r.roll = QStringLiteral("12-26121190");
    r.shift = QStringLiteral("N");
    r.serl = 2;
    addRoll(r);
    // At 03:00 on the 12th the listed shift is the night of the 11th, so the caption keeps the
    // shift's date rather than the clock's.
    clock.set(2026, 12, 12, 3, 0);
    listCurrentShift();
    f->SS1_Click(1, 1);
    EXPECT_EQ(v().LBLMAKEDATE->caption, QStringLiteral("2026/12/11 (Night)"));
}

TEST_F(RollCorrection, HeaderAndRowsWithoutARollOpenNothing) {
    listCurrentShift();
    // Row 0 is the header, row 2 is empty with one roll listed, and -1 is outside the grid; none
    // of them opens the panel.
    for (int row : {0, 2, -1}) {
        f->SS1_Click(1, row);
        EXPECT_TRUE(v().SP6->visible) << row;
        EXPECT_FALSE(v().SP4->visible) << row;
        EXPECT_EQ(f->workInProgress(), 0) << row;
    }
}

TEST_F(RollCorrection, CorrectionStoresLotCounterRoomAndWorkerInRollAndOrder) {
    addWorker(QStringLiteral("E002"), QStringLiteral("이영희"));
    addLot(QStringLiteral("L-01"));
    addLot(QStringLiteral("L-07"));
    openFirstRoll();
    // The lot and the worker from their pickers, the counter from the keypad, room 2.
    f->OpenLotPicker();
    f->view().ssLot->onCellClick(1, 2);
    ASSERT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-07"));
    f->OpenWorkerPicker();
    f->view().SS2->onCellClick(2, 2); // names in order down the first column: 김철수 (E001), 이영희 (E002)
    ASSERT_EQ(v().LBLWORKER->caption, QStringLiteral("이영희\r\n(E002)"));
    // Clicking the counter points the keypad at it, and 9, 0, 0 type 900.
    f->LBLROLL_COUNT_Click();
    for (int digit : {9, 0, 0})
        f->BTN_NUM_Click(digit);
    // The second room option is stored as IPT_CODE '02'.
    v().OPTIPT[2]->onClick();
    // Cleared so writes() holds only what the correction runs.
    statements.clear();

    messages.answer({BoxAnswer::Yes});
    f->BTNMOD_Click();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0],
              (MessageBox{QStringLiteral("Update"), kUpdateQuestion, BoxIcon::Warning, BoxButtons::YesNo,
                          BoxAnswer::No}));
    EXPECT_EQ(messages.shown[1],
              (MessageBox{QStringLiteral("Update"), kUpdateDone, BoxIcon::Information, BoxButtons::Ok}));
    // The roll row is updated first, keyed by roll number, job date, machine, day and a quoted
    // ORD_SERL. The order follows, with the same keys the closing uses. The counter goes in
    // unquoted as 900.
    ASSERT_EQ(writes().size(), 2);
    EXPECT_EQ(
        writes()[0],
        QStringLiteral(
            " UPDATE MK_DAYMAKE SET \r\n IPT_CODE = '02', \r\n LOT_NO = 'L-07', \r\n THIS_COUNT = 900, \r\n"
            " INS_SCODE = 'E002' \r\n WHERE ROLL_NUM = '12-26121101' AND JOB_DATE = '2026/12/11' AND "
            "MACH_CODE = 'M12' AND DAY_GUBUN = 'D' AND ORD_SERL = '1'\r\n"));
    EXPECT_EQ(
        writes()[1],
        QStringLiteral(
            " UPDATE MK_ROLL_ORDER SET \r\n IPT_CODE = '02', \r\n LOT_NO = 'L-07', \r\n WORK_ID = 'E002' \r\n"
            " WHERE MACH_CODE = 'M12' \r\n AND PO_NO = 'PO-1' \r\n AND COM_CODE = '0001' \r\n AND WS_SERL = "
            "1 "
            "\r\n AND NAME_NO = 1 \r\n AND SMP_NO = '' \r\n AND BODY_GUBUN = '' \r\n"));
    EXPECT_EQ(rollField(QStringLiteral("LOT_NO")), QStringLiteral("L-07"));
    EXPECT_EQ(rollField(QStringLiteral("THIS_COUNT")), QStringLiteral("900"));
    EXPECT_EQ(rollField(QStringLiteral("IPT_CODE")), QStringLiteral("02"));
    EXPECT_EQ(rollField(QStringLiteral("INS_SCODE")), QStringLiteral("E002"));
    // WEIGHT is not in the SET list, so the stored value is unchanged.
    EXPECT_EQ(rollField(QStringLiteral("WEIGHT")), QStringLiteral("12.4")) << "the weight stays as saved";
    EXPECT_EQ(orderField(QStringLiteral("LOT_NO")), QStringLiteral("L-07"));
    EXPECT_EQ(orderField(QStringLiteral("IPT_CODE")), QStringLiteral("02"));
    EXPECT_EQ(orderField(QStringLiteral("WORK_ID")), QStringLiteral("E002"));
    // Success returns to the start panel, clears the weight caption and ends the work in progress.
    EXPECT_TRUE(onStartPanel());
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
    EXPECT_EQ(f->workInProgress(), 0);
}

TEST_F(RollCorrection, AFailingOrderStatementUndoesTheRollStatement) {
    openFirstRoll();
    v().LBLLOT_NO->caption = QStringLiteral("L-09");
    // Only the order table is refused, so the roll statement has already run and must be undone.
    refuseChangesOf(QStringLiteral("MK_ROLL_ORDER"));
    messages.answer({BoxAnswer::Yes});
    f->BTNMOD_Click();
    ASSERT_EQ(writes().size(), 2) << "both statements were tried";
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Update"), kUpdateError, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(rollField(QStringLiteral("LOT_NO")), QStringLiteral("L-01")) << "rolled back";
    EXPECT_TRUE(v().SP4->visible) << "the panel stays open for another try";
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-09"));
}

TEST_F(RollCorrection, ARefusedRollStatementStopsBeforeTheOrder) {
    openFirstRoll();
    // Refusing the roll table fails the first statement, so the order statement is never tried.
    refuseChangesOf(QStringLiteral("MK_DAYMAKE"));
    messages.answer({BoxAnswer::Yes});
    f->BTNMOD_Click();
    EXPECT_EQ(writes().size(), 1);
    EXPECT_EQ(messages.last().text, kUpdateError);
    EXPECT_TRUE(v().SP4->visible);
}

// A roll update that matches no row counts as a failure, and the order update is skipped.
TEST_F(RollCorrection, ACorrectionThatFindsNoRollIsAFailure) {
    openFirstRoll();
    v().LBLLOT_NO->caption = QStringLiteral("L-09");
    sql(QStringLiteral("DELETE FROM MK_DAYMAKE")); // removed meanwhile at another terminal
    messages.answer({BoxAnswer::Yes});
    f->BTNMOD_Click();
    EXPECT_EQ(writes().size(), 1) << "the order is not touched";
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Update"), kUpdateError, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(orderField(QStringLiteral("LOT_NO")), QStringLiteral("L-01"));
    EXPECT_TRUE(v().SP4->visible);
}

TEST_F(RollCorrection, NoToTheQuestionWritesNothing) {
    openFirstRoll();
    messages.answer({BoxAnswer::No});
    f->BTNMOD_Click();
    // A No still ends the work in progress.
    EXPECT_EQ(f->workInProgress(), 0) << "the idle timeout applies again";
    idleFor(3000);
    ASSERT_EQ(f->idleMilliseconds(), 3000);
    // A deletion answered No writes nothing, yet the press resets the idle time and the panel
    // stays open.
    messages.answer({BoxAnswer::No});
    f->BTNDEL_Click();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(v().SP4->visible);
    EXPECT_EQ(f->workInProgress(), 0);
    EXPECT_EQ(f->idleMilliseconds(), 0);
}

TEST_F(RollCorrection, ACounterThatIsNoNumberIsRefusedBeforeTheQuestion) {
    openFirstRoll();
    // Each typed counter is refused before any question, so one warning appears and nothing is
    // written; an empty counter is refused as well.
    for (const char* typed : {"1-2", "", "9.9.9", "5 OR 1=1"}) {
        messages.clear();
        v().LBLROLL_COUNT->caption = QLatin1String(typed);
        f->BTNMOD_Click();
        ASSERT_EQ(messages.shown.size(), 1u) << typed;
        EXPECT_EQ(messages.last(),
                  (MessageBox{QStringLiteral("Update"),
                              QStringLiteral("카운트가 숫자가 아닙니다. 다시 입력하여 주십시오.     "
                                             "\r\n\r\nCOUNT is not a number. Please enter it again.     "),
                              BoxIcon::Warning, BoxButtons::Ok}))
            << typed;
    }
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(v().SP4->visible);
}

TEST_F(RollCorrection, ALotWithAQuoteIsStoredAsItStands) {
    openFirstRoll();
    v().LBLLOT_NO->caption = QStringLiteral("L'5");
    messages.answer({BoxAnswer::Yes});
    f->BTNMOD_Click();
    // The quote is doubled in the statement text, while both tables store the lot with a single
    // quote.
    EXPECT_TRUE(writes()[0].contains(QStringLiteral(" LOT_NO = 'L''5', ")));
    EXPECT_EQ(rollField(QStringLiteral("LOT_NO")), QStringLiteral("L'5"));
    EXPECT_EQ(orderField(QStringLiteral("LOT_NO")), QStringLiteral("L'5"));
    EXPECT_EQ(messages.last().text, kUpdateDone);
}

TEST_F(RollCorrection, DeletionRemovesExactlyTheListedRoll) {
    // A plant database from before the unique roll number index may hold one number twice.
    sql(QStringLiteral("DROP INDEX UX_MK_DAYMAKE_ROLL_NUM"));
    Roll other; // the same roll number in another shift stays
    other.shift = QStringLiteral("N");
    addRoll(other);
    openFirstRoll();
    messages.answer({BoxAnswer::Yes});
    f->BTNDEL_Click();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0],
              (MessageBox{QStringLiteral("Delete"), kDeleteQuestion, BoxIcon::Warning, BoxButtons::YesNo,
                          BoxAnswer::No}));
    EXPECT_EQ(messages.shown[1],
              (MessageBox{QStringLiteral("Delete"), kDeleteDone, BoxIcon::Information, BoxButtons::Ok}));
    ASSERT_EQ(writes().size(), 1);
    // The WHERE adds DAY_GUBUN, an unquoted ORD_SERL and LOT_NO, so only the day-shift row with
    // lot L-01 is removed.
    EXPECT_EQ(writes()[0],
              QStringLiteral(" DELETE FROM MK_DAYMAKE \r\n WHERE ROLL_NUM = '12-26121101' AND JOB_DATE = "
                             "'2026/12/11' AND MACH_CODE = 'M12' AND DAY_GUBUN = 'D' AND ORD_SERL = 1 AND "
                             "LOT_NO = 'L-01'\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("1"));
    // The row that remains is the night one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DAY_GUBUN FROM MK_DAYMAKE")), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_ROLL_ORDER")), QStringLiteral("1"))
        << "the order stays";
    EXPECT_TRUE(onStartPanel());
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
}

TEST_F(RollCorrection, DeletionAfterPickingAnotherLotFindsNothingAndSaysSo) {
    addLot(QStringLiteral("L-01"));
    addLot(QStringLiteral("L-02"));
    openFirstRoll();
    f->OpenLotPicker();
    f->view().ssLot->onCellClick(1, 2);
    // The picker wrote L-02 into the list row the panel was opened from.
    ASSERT_EQ(v().SS1->cell(ss1::LOT_NO, 1), QStringLiteral("L-02"));
    statements.clear();
    messages.answer({BoxAnswer::Yes});
    f->BTNDEL_Click();
    ASSERT_EQ(writes().size(), 1);
    // The delete takes its LOT_NO from that cell, so it matches no stored row and is reported as a
    // delete error.
    EXPECT_TRUE(writes()[0].contains(QStringLiteral(" AND LOT_NO = 'L-02'")));
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Delete"), kDeleteError, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("1"));
    EXPECT_TRUE(v().SP4->visible);
}

TEST_F(RollCorrection, ARefusedDeletionKeepsThePanelOpen) {
    openFirstRoll();
    // Only DELETE on the roll table is refused.
    refuseChangesOf(QStringLiteral("MK_DAYMAKE"), QStringLiteral("DELETE"));
    messages.answer({BoxAnswer::Yes});
    f->BTNDEL_Click();
    EXPECT_EQ(messages.last().text, kDeleteError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("1"));
    EXPECT_TRUE(v().SP4->visible);
    // A failed delete leaves the weight caption as loaded, unlike a successful one.
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("12.40"));
}

TEST_F(RollCorrection, BeforeGoesBackToTheBoard) {
    openFirstRoll();
    // BTNCAN goes back to the board (SP3), not to the start panel, and writes nothing.
    f->BTNCAN_Click();
    EXPECT_TRUE(v().SP3->visible);
    for (Element* p : {v().SP1, v().SP2, v().SP4, v().SP5, v().SP6, v().sspLot})
        EXPECT_FALSE(p->visible);
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
    EXPECT_EQ(f->workInProgress(), 0);
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(RollCorrection, RelabellingPrintsTheListedRoll) {
    useFileLabelWindow();
    openFirstRoll();
    bool coverShown = false;
    // duringWait runs while the clock waits, so it records whether the SP5 cover is up during
    // printing.
    clock.duringWait = [&](float) { coverShown = v().SP5->visible; };
    f->BTNPRT_Click();
    EXPECT_TRUE(coverShown) << "the cover is up while the label prints";
    EXPECT_EQ(labelFiles(), 1);
    // The label carries the listed roll's fields, with the weight formatted with two decimals as
    // on the panel.
    EXPECT_EQ(labels,
              (RollLabelFields{QStringLiteral("2026/12/11"), QStringLiteral("12-26121101"),
                               QStringLiteral("ST-100"), QStringLiteral("한빛섬유"), QStringLiteral("L-01"),
                               QStringLiteral("싱글 저지 30수"), QStringLiteral("네이비"),
                               QStringLiteral("12.40"), QStringLiteral("2112")}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(onStartPanel());
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
    // After relabelling, all 60 machine buttons have the background 236,235,210.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(v().BTN_HO[i]->background, (Rgb{236, 235, 210}));
    // Relabelling only prints; no statement changes the database.
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(RollCorrection, RelabellingWithoutAPrinterGoesOnAfterTheWindowsOwnMessage) {
    useFileLabelWindow(QStringLiteral("file:")); // a setting that names no printer
    openFirstRoll();
    f->BTNPRT_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    // The window's own no-printer box is the only message, and the flow still returns to the start
    // panel.
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_TRUE(onStartPanel());
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
}

TEST_F(RollCorrection, APrinterErrorEscapingTheWindowGetsThePrintBox) {
    // A PrinterError thrown past the window is caught by the press and shown as the Print warning,
    // after which the start panel returns.
    FailingLabelWindow window(
        [] { throw PrinterError(PrinterError::kPrinterError, QStringLiteral("offline")); });
    labelWindow = &window;
    startWindow();
    openFirstRoll();
    f->BTNPRT_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Print"),
                          QStringLiteral("설치된 프린터가 없습니다.\r\n프린터를 설치한 후 시도해주십시오.    "
                                         " \r\n\r\nCan not find the printer.     "),
                          BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_TRUE(onStartPanel());
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
}

TEST_F(RollCorrection, AnyOtherPrintingErrorStopsInTheErrorTrap) {
    // Any other exception reaches the error trap, which shows the data management error with the
    // exception's message.
    FailingLabelWindow window([] { throw AppError(QStringLiteral("label window broke")); });
    labelWindow = &window;
    startWindow();
    openFirstRoll();
    f->BTNPRT_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), texts::dataManagementError(QStringLiteral("label window broke")));
    EXPECT_TRUE(v().SP5->visible) << "the screen stays as the failing step left it";
}
