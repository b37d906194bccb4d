// Saving a new roll: checks, the insert in its transaction, the label, the start panel; and the cancel.

#include "labels/direct_label_window.h"
#include "labels/file_label_backend.h"
#include "terminal_fixture.h"

#include <QDir>
#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Fixture that sends labels to files in a folder under the test directory, opens the terminal
// window and adds a small plant, so each test starts on the start panel.
class RollSave : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        labelDir = dir.filePath(QStringLiteral("labels"));
        QDir().mkpath(labelDir);
        // The factory captures this and reads labelDir each time it is called, so every backend it
        // makes writes into the folder made just above.
        printWindow = std::make_unique<DirectLabelWindow>(
            labels, [this] { return std::make_unique<FileLabelBackend>(labelDir); }, messages, clock);
        // Assigned before startWindow, so the window started next can reach this label window.
        labelWindow = printWindow.get();
        startWindow();
        addSmallPlant();
    }
    FrmfacView& v() { return f->view(); }
    // Adds an order, chooses the machine and taps the first order button, ending on the roll entry
    // panel SP4. Messages and statements are then cleared, so a test sees only what its own save
    // produces.
    void takeUpFirstOrder(const Order& o = {}) {
        addOrder(o);
        chooseMachine();
        f->BTNORD_Click(1);
        ASSERT_TRUE(v().SP4->visible);
        messages.clear();
        statements.clear();
    }
    int rollCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")).toInt(); }
    QStringList labelFiles() { return QDir(labelDir).entryList(QDir::Files, QDir::Name); }

    QString labelDir;
    std::unique_ptr<DirectLabelWindow> printWindow;
};

// The box every refused weight shows; the comparison checks its trailing spaces and CRLF pairs
// exactly.
const MessageBox weightBox{QStringLiteral("Save"),
                           QStringLiteral("중량을 입력하여 주십시오.     \r\n\r\nEnter the weight.     "),
                           BoxIcon::Warning, BoxButtons::Ok};

} // namespace

TEST_F(RollSave, SavesTheRollPrintsItsLabelAndReturnsToTheStartPanel) {
    takeUpFirstOrder();
    // The scale reading 12.31 is stored as REAL_KG, while the billed 12.4 is stored as WEIGHT and
    // printed on the label.
    v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    // The save sends exactly one statement, the insert; the checks before it send nothing.
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(
        statements[0],
        QStringLiteral(
            "INSERT INTO MK_DAYMAKE  (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, "
            "THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE,  MANAGER , INS_DATE, INS_SCODE) \r\n VALUES ( "
            "'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-01', 24.5, 1500, 12.4, 12.31,  '04', 'E001', "
            "GETDATE(), 'E001')"));
    EXPECT_EQ(
        firstRow(QStringLiteral(
                     "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, "
                     "WEIGHT, REAL_KG, IPT_CODE, MANAGER, INS_SCODE FROM MK_DAYMAKE"))
            .join(u'|'),
        QStringLiteral("2026/12/11|M12|1|D|12-26121101|L-01|24.5|1500|12.4|12.31|04|E001|E001"));
    // INS_DATE comes from GETDATE() on the server, so only its presence is checked, not its value.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT INS_DATE FROM MK_DAYMAKE")).isEmpty())
        << "the server's clock is stamped";

    EXPECT_EQ(labels,
              (RollLabelFields{QStringLiteral("2026/12/11"), QStringLiteral("12-26121101"),
                               QStringLiteral("ST-100"), QStringLiteral("한빛섬유"), QStringLiteral("L-01"),
                               QStringLiteral("싱글 저지 30수"), QStringLiteral("네이비"),
                               QStringLiteral("12.4"), QStringLiteral("2112")}));
    EXPECT_EQ(printWindow->printCount(), 1);
    EXPECT_EQ(labelFiles().filter(QStringLiteral(".png")).size(), 1);
    // The clock is the fixture's, so the three-second wait is recorded instead of slept.
    EXPECT_FLOAT_EQ(clock.waitedSeconds, 3.0f) << "the label window waits three seconds";

    EXPECT_TRUE(v().SP1->visible);
    // After a save only the start panel SP1 stays visible; every other panel and the lot sheet are
    // hidden.
    for (Element* p : {v().SP2, v().SP3, v().SP4, v().SP5, v().SP6, v().sspLot})
        EXPECT_FALSE(p->visible);
    // The machine buttons are indexed 1 to 60, and every one goes back to the idle colour
    // 236,235,210.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(v().BTN_HO[i]->background, (Rgb{236, 235, 210}));
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("0.0"));
    EXPECT_EQ(f->workInProgress(), 0);

    // The next roll of the machine gets the next number.
    chooseMachine();
    f->BTNORD_Click(1);
    // Roll numbers count on per machine: after 12-26121101 is saved, the next take-up shows
    // 12-26121102.
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121102"));
}

// For customer 0002, a 40 kg reading is stored as WEIGHT 40.2 and REAL_KG 40, and the label shows
// 40.2.
TEST_F(RollSave, BilledWeightForCustomer0002AndTheChosenInspectionRoom) {
    Order o;
    o.com = QStringLiteral("0002");
    takeUpFirstOrder(o);
    v().LBLWEIGHT->caption = QStringLiteral("40kg");
    // Inspection option 3 is written as IPT_CODE '03', where the first test, without a choice,
    // writes '04'.
    f->OPTIPT_Click(3);
    f->BTNSAVE_Click();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_TRUE(statements[0].contains(QStringLiteral(", 40.2, 40,  '03', 'E001'")))
        << statements[0].toStdString();
    EXPECT_EQ(firstRow(QStringLiteral("SELECT WEIGHT, REAL_KG FROM MK_DAYMAKE")).join(u'/'),
              QStringLiteral("40.2/40"));
    EXPECT_EQ(labels.LabelWeight, QStringLiteral("40.2"));
}

TEST_F(RollSave, RefusedLotOrWeightWritesNothing) {
    takeUpFirstOrder();
    // A lot made only of spaces counts as empty.
    v().LBLLOT_NO->caption = QStringLiteral("   ");
    v().LBLWEIGHT->caption = QStringLiteral("12kg");
    f->BTNSAVE_Click();
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Save"),
                          QStringLiteral("LOT NO를 입력하여 주십시오.     \r\n\r\nEnter the LOT NO.     "),
                          BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_TRUE(statements.isEmpty()) << "no database access";

    v().LBLLOT_NO->caption = QStringLiteral("L-01");
    // Each is refused: below 1, above 40, empty, an upper-case unit, or the scale's raw line with
    // its prefix. Each shows the weight box exactly once.
    for (const char* weight : {"0.0", "0.99kg", "40.01kg", "", "12.5KG", "ST,GS,+12.50kg"}) {
        messages.clear();
        v().LBLWEIGHT->caption = QLatin1String(weight);
        f->BTNSAVE_Click();
        ASSERT_EQ(messages.shown.size(), 1u) << weight;
        EXPECT_EQ(messages.last(), weightBox) << weight;
    }
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_EQ(rollCount(), 0);
    // A refused save keeps the entry panel and the order in progress, so the operator can correct
    // the value and save again.
    EXPECT_TRUE(v().SP4->visible) << "the entry stays open";
    EXPECT_EQ(f->workInProgress(), 1);
}

// Both ends of the range, 1 and 40, are accepted, with or without a decimal and with spaces
// around. Each pass takes up the order again, because a successful save returns to the start
// panel.
TEST_F(RollSave, WeightLimitsAreIncluded) {
    takeUpFirstOrder();
    int saved = 0;
    for (const char* weight : {"1kg", "40kg", "40.0kg", " 1.0 kg"}) {
        chooseMachine();
        f->BTNORD_Click(1);
        v().LBLWEIGHT->caption = QLatin1String(weight);
        f->BTNSAVE_Click();
        EXPECT_EQ(rollCount(), ++saved) << weight;
    }
}

// RPM and counter go into the statement unquoted (24.5, 1500 above), so a caption that is not one
// number is refused before any statement is sent.
TEST_F(RollSave, CounterOrRpmThatIsNotANumberIsRefusedBeforeTheStatement) {
    takeUpFirstOrder();
    v().LBLWEIGHT->caption = QStringLiteral("12kg");
    for (const char* count : {"1-2", "", "1.2.3", "12); DELETE FROM MK_DAYMAKE; --"}) {
        messages.clear();
        v().LBLROLL_COUNT->caption = QLatin1String(count);
        f->BTNSAVE_Click();
        ASSERT_EQ(messages.shown.size(), 1u) << count;
        EXPECT_EQ(messages.last().title, QStringLiteral("Save"));
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("RPM or COUNT is not a number.")));
    }
    EXPECT_TRUE(statements.isEmpty());
    // A sign and a decimal point still make a number, so -12.5 saves a row.
    v().LBLROLL_COUNT->caption = QStringLiteral("-12.5"); // the keypad can type these; they are numbers
    f->BTNSAVE_Click();
    EXPECT_EQ(rollCount(), 1);
}

TEST_F(RollSave, QuotesInTheLotAreKeptAsText) {
    takeUpFirstOrder();
    // The single quote comes back unchanged both from the stored row and on the label.
    v().LBLLOT_NO->caption = QStringLiteral("L'7");
    v().LBLWEIGHT->caption = QStringLiteral("12kg");
    f->BTNSAVE_Click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE")), QStringLiteral("L'7"));
    EXPECT_EQ(labels.LabelLotNo, QStringLiteral("L'7"));
}

// A lot the database cannot store as written (a damaged scan: a NUL, half a surrogate pair) is refused with
// its box before anything is sent; the roll panel stays for another lot.
TEST_F(RollSave, ALotTheDatabaseCannotStoreIsRefusedBeforeAnythingIsSent) {
    takeUpFirstOrder();
    v().LBLWEIGHT->caption = QStringLiteral("12kg");
    // One lot holds a NUL character, the other a lone high surrogate 0xD800 with no low half.
    const QStringList lots = {QStringLiteral("L") + QChar(0) + QStringLiteral("7"),
                              QStringLiteral("L") + QChar(0xD800) + QStringLiteral("7")};
    for (const QString& lot : lots) {
        messages.clear();
        statements.clear();
        v().LBLLOT_NO->caption = lot;
        f->BTNSAVE_Click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.last().title, QStringLiteral("Save"));
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("cannot be stored")))
            << messages.last().text.toStdString();
        EXPECT_TRUE(statements.isEmpty()) << statements.join(u'|').toStdString();
        EXPECT_EQ(rollCount(), 0);
        EXPECT_TRUE(v().SP4->visible) << "the roll panel stays for another lot";
    }
}

// A row of another roll is stored first, then a trigger aborts every insert. The failed save must
// leave that row alone and roll back its own insert.
TEST_F(RollSave, RefusedInsertRollsBackAndShowsItsBox) {
    takeUpFirstOrder();
    // The database refuses the roll (a rule of the plant's database, here a trigger).
    sql(QStringLiteral(
        "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO) VALUES "
        "('2026/12/10', 'M12', 1, 'D', '12-26121001', 'OTHER')"));
    QSqlQuery trigger(provider->Connection());
    ASSERT_TRUE(trigger.exec(QStringLiteral(
        "CREATE TRIGGER refuse_roll BEFORE INSERT ON MK_DAYMAKE BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    v().LBLWEIGHT->caption = QStringLiteral("12.5kg");
    v().BTN_HO[1]->background = Rgb{192, 192, 192};
    f->BTNSAVE_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Save"),
                          QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     "
                                         "\r\n\r\nCould not be saved. Please try again.     "),
                          BoxIcon::Warning, BoxButtons::Ok}));
    // One row, the one stored before, so the refused insert left nothing behind.
    EXPECT_EQ(rollCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE")), QStringLiteral("OTHER"));
    EXPECT_TRUE(v().SP1->visible);
    EXPECT_FALSE(v().SP4->visible);
    // The failed save goes back to the start panel but, unlike a successful save, keeps the weight
    // caption and the button colours, and prints nothing.
    EXPECT_EQ(v().LBLWEIGHT->caption, QStringLiteral("12.5kg"));
    EXPECT_EQ(v().BTN_HO[1]->background, (Rgb{192, 192, 192})) << "the machine buttons keep their colours";
    EXPECT_EQ(printWindow->printCount(), 0);
    // The transaction is closed: the next write goes through.
    sql(QStringLiteral("DELETE FROM MK_DAYMAKE"));
    EXPECT_EQ(rollCount(), 0);
}

// Cancelling sends no statement, returns to the start panel, resets every button colour and ends
// the work in progress.
TEST_F(RollSave, CancelWritesNothing) {
    takeUpFirstOrder();
    v().LBLWEIGHT->caption = QStringLiteral("12.5kg");
    f->BTNCANCEL_Click();
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_TRUE(v().SP1->visible);
    EXPECT_FALSE(v().SP4->visible);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(v().BTN_HO[i]->background, (Rgb{236, 235, 210}));
    EXPECT_EQ(f->workInProgress(), 0);
}
