// Labels that did not print wait in the label ledger: the roll is saved all the same, the start panel shows
// how many labels wait, and one tap prints them once the printer is back. The ledger outlives a restart and
// never stands in the way of a save.

#include "after_roll_fixture.h"
#include "labels/file_label_backend.h"
#include "labels/label_ledger.h"
#include "support/test_files.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

class WaitingLabels : public AfterRoll {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        labelFolder = dir.filePath(QStringLiteral("labels"));
        stateDir = dir.filePath(QStringLiteral("state"));
        restart();
        addOrder({});
    }
    // A new start of the terminal: a fresh ledger object on the same state folder, a fresh main window.
    void restart() {
        ledger = std::make_unique<LabelLedger>(stateDir);
        printer =
            std::make_unique<DirectLabelWindow>(labels, printerFactory(), messages, clock, ledger.get());
        labelWindow = printer.get();
        labelLedger = ledger.get();
        startWindow();
    }
    // A printer that can be switched off: off, it is a network label printer nobody listens to (the
    // connection is refused, printer error 482).
    LabelBackendFactory printerFactory() {
        return [this]() -> std::unique_ptr<LabelBackend> {
            if (printerUp) return std::make_unique<FileLabelBackend>(labelFolder);
            return labelBackendFactory(QStringLiteral("zpl:127.0.0.1:1"))();
        };
    }
    void saveRoll(const QString& weight = QStringLiteral("12.31kg")) {
        chooseMachine();
        takeUp();
        v().LBLWEIGHT->caption = weight;
        f->BTNSAVE_Click();
    }
    int rolls() { return scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")).toInt(); }
    Element* reminder() { return v().BTNLABELWAIT; }

    bool printerUp = false;
    QString stateDir;
    std::unique_ptr<LabelLedger> ledger;
    std::unique_ptr<DirectLabelWindow> printer;
};

} // namespace

TEST_F(WaitingLabels, PrinterDownKeepsTheRollAndItsMissingLabel) {
    EXPECT_FALSE(reminder()->visible) << "nothing waits at first";
    saveRoll();
    EXPECT_EQ(rolls(), 1) << "the roll is saved whatever the printer does";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_EQ(ledger->waiting(), QStringList{QStringLiteral("12-26121101")});

    saveRoll(QStringLiteral("14.00kg"));
    EXPECT_EQ(rolls(), 2);
    EXPECT_EQ(ledger->waiting(), (QStringList{QStringLiteral("12-26121101"), QStringLiteral("12-26121102")}));
    EXPECT_TRUE(v().SP1->visible);
    EXPECT_TRUE(reminder()->visible);
    EXPECT_EQ(reminder()->face.lines.value(1), QStringLiteral("2 LABEL(S) WAITING - TAP TO PRINT"));
    EXPECT_TRUE(reminder()->face.lines.value(0).contains(u"2장"));
}

TEST_F(WaitingLabels, OneTapPrintsThemOnceThePrinterIsBackAndTheLedgerSurvivesARestart) {
    saveRoll();
    saveRoll(QStringLiteral("14.00kg"));
    ASSERT_EQ(ledger->count(), 2);

    restart();
    EXPECT_TRUE(reminder()->visible) << "the count is back after a restart";
    EXPECT_EQ(reminder()->face.lines.value(1), QStringLiteral("2 LABEL(S) WAITING - TAP TO PRINT"));

    // Still down: the tap tries the first label, says so once, and everything keeps waiting.
    messages.clear();
    f->BTNLABELWAIT_Click();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(ledger->count(), 2);
    EXPECT_TRUE(reminder()->visible);

    printerUp = true;
    messages.clear();
    f->BTNLABELWAIT_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(labelFiles(), 2);
    EXPECT_EQ(ledger->count(), 0);
    EXPECT_FALSE(reminder()->visible);
    // The last label printed is the second roll's, from its saved data.
    EXPECT_EQ(labels.LabelRollNo, QStringLiteral("12-26121102"));
    EXPECT_EQ(labels.LabelWeight,
              scalar(QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE WHERE ROLL_NUM = '12-26121102'")));
    EXPECT_EQ(labels.LabelStyleNo, QStringLiteral("ST-100"));
}

TEST_F(WaitingLabels, AReprintByBarcodeTakesTheRollOffTheLedger) {
    saveRoll();
    ASSERT_EQ(ledger->count(), 1);
    printerUp = true;
    f->Btn_Barcode_Click();
    f->TxtBarcode_Change(QStringLiteral("12-26121101"));
    messages.answer({BoxAnswer::Yes});
    f->CmdBarCode_Ok_Click();
    EXPECT_EQ(labelFiles(), 1);
    EXPECT_EQ(ledger->count(), 0);
    EXPECT_FALSE(reminder()->visible);
}

TEST_F(WaitingLabels, ADeletedRollLeavesTheLedgerWithoutALabel) {
    saveRoll();
    sql(QStringLiteral("DELETE FROM MK_DAYMAKE"));
    printerUp = true;
    f->BTNLABELWAIT_Click();
    EXPECT_EQ(labelFiles(), 0);
    EXPECT_EQ(ledger->count(), 0);
    EXPECT_FALSE(reminder()->visible);
}

TEST_F(WaitingLabels, ALedgerThatCannotBeWrittenNeverBlocksASave) {
    // The state folder's place is taken by a file: nothing can be written there (even by root).
    writeFile(stateDir, "not a folder");
    restart();
    saveRoll();
    EXPECT_EQ(rolls(), 1);
    ASSERT_EQ(messages.shown.size(), 1u) << "only the printer's own message";
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_TRUE(v().SP1->visible);
}
