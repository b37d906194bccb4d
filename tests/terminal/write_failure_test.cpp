// Writes under faults as a plant meets them: a commit the database refuses, two terminals serving one
// machine, a connection that is gone. Nothing the operator is told is saved may be lost; nothing refused may
// look saved.

#include "after_roll_fixture.h"
#include "support/log_capture.h"
#include "terminal/roll_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The one box every failed save must end with: a Warning titled Save with only an Ok button. The
// refused-commit test and the removed-plant-file test both expect this same value, so both failure
// paths have to produce an identical box.
const MessageBox kSaveFailed{
    QStringLiteral("Save"),
    QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     \r\n\r\nCould not "
                   "be saved. Please try again.     "),
    BoxIcon::Warning, BoxButtons::Ok};

// Each test starts with a store for rolls in doubt kept in the test folder, the file label window,
// and one default order on the board.
class WriteFailure : public AfterRoll {
  protected:
    // The base SetUp has to run first, because `dir` and the terminal window come from it.
    void SetUp() override {
        AfterRoll::SetUp();
        // `doubt` owns the store. The fixture member `rollsInDoubt` only borrows it through the
        // raw pointer, so that pointer is valid only while `doubt` holds the object.
        doubt = std::make_unique<RollsInDoubt>(dir.filePath(QStringLiteral("state")));
        rollsInDoubt = doubt.get();
        useFileLabelWindow();
        // A default order, which the tests later take up as slot 1.
        addOrder({});
    }
    // The database accepts the statements of a write to `table` but refuses its commit: a deferred rule that
    // is checked only when the transaction commits (as a full log or a deadlock turns a commit down).
    void refuseCommitsOf(const QString& table, const QString& event) {
        // COMMIT_RULE starts empty. Each row the trigger puts into COMMIT_GATE refers to ID 1,
        // which does not exist yet. Because the reference is deferred, the statements succeed and
        // the foreign-key check fails only at COMMIT, which is why the log shows "FOREIGN KEY". IF
        // NOT EXISTS lets the loop in the correction test call this once per case, while only the
        // trigger is new each time.
        rawSql(QStringLiteral("CREATE TABLE IF NOT EXISTS COMMIT_RULE (ID INTEGER PRIMARY KEY)"));
        rawSql(
            QStringLiteral("CREATE TABLE IF NOT EXISTS COMMIT_GATE (ID INTEGER REFERENCES COMMIT_RULE (ID) "
                           "DEFERRABLE INITIALLY DEFERRED)"));
        // The trigger is named after its table and event, so several can exist at once, and each
        // can be dropped by that name.
        rawSql(
            QStringLiteral("CREATE TRIGGER refuse_commit_%1_%2 AFTER %2 ON %1 BEGIN INSERT INTO COMMIT_GATE "
                           "VALUES (1); END")
                .arg(table, event));
        rawSql(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    std::unique_ptr<RollsInDoubt> doubt;
    // Once row 1 exists in COMMIT_RULE, the gate rows the trigger keeps inserting refer to an
    // existing row, so later commits pass even though the trigger stays in place.
    void acceptCommitsAgain() { rawSql(QStringLiteral("INSERT INTO COMMIT_RULE VALUES (1)")); }
    // Leaves the terminal on roll entry for order slot 1, with the weight shown as the scale would
    // show it. Clearing `messages` means a test sees only the boxes raised by its own save. The
    // default 12.31kg is the value the lost-commit test later expects as `scaleWeight`.
    void takeUpAndWeigh(const QString& weight = QStringLiteral("12.31kg")) {
        chooseMachine();
        takeUp(1);
        v().LBLWEIGHT->caption = weight;
        messages.clear();
    }
    // What another terminal sees: only committed rows.
    QString committedRolls() {
        // A second provider with the same options opens its own connection. Rows still inside an
        // open transaction on the terminal's connection are therefore not counted. EXPECT is used
        // rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        ConnectionProvider other(provider->options());
        EXPECT_TRUE(other.Open());
        QSqlQuery q(other.Connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")) && q.next());
        return q.value(0).toString();
    }
};

TEST_F(WriteFailure, RefusedCommitOfASaveAnnouncesNothingPrintsNothingAndKeepsTheNumber) {
    refuseCommitsOf(QStringLiteral("MK_DAYMAKE"), QStringLiteral("INSERT"));
    takeUpAndWeigh();
    // The number the terminal offers before any roll is stored. The second save must offer this
    // same number again.
    ASSERT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121101"));
    {
        // The capture lives in this block only, so the lines it checks come from the refused save
        // and not from the retry.
        LogCapture log;
        f->BTNSAVE_Click();
        // The database layer has to log both the refused commit, with the driver's error text, and
        // that the roll was not saved. The terminal must log no success.
        EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("commit failed"), QStringLiteral("FOREIGN KEY")}))
            << log.all().toStdString();
        EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("roll save not saved")}))
            << log.all().toStdString();
        EXPECT_FALSE(log.has("rollterm.terminal", {QStringLiteral("roll saved")}));
    }
    // Exactly one box: the failure, with no success box shown before it.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), kSaveFailed);
    EXPECT_EQ(labelFiles(), 0) << "no label for a roll that is not stored";
    EXPECT_EQ(committedRolls(), QStringLiteral("0"));
    // The terminal is back on the start panel after the failure. That is why the retry below has
    // to take up and weigh the roll again.
    EXPECT_TRUE(v().SP1->visible);

    // The next save, on the same connection, takes the same number and is stored for every terminal to see.
    acceptCommitsAgain();
    takeUpAndWeigh();
    // The refused insert was rolled back, so the number it carried is still free and is offered
    // again.
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121101")) << "the number was not consumed";
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(committedRolls(), QStringLiteral("1"));
    EXPECT_EQ(labelFiles(), 1);
    // The printed label carries the number that was actually stored.
    EXPECT_EQ(labels.LabelRollNo, QStringLiteral("12-26121101"));
}

TEST_F(WriteFailure, RefusedCommitOfACorrectionADeletionOrAClosingShowsItsOwnBox) {
    const QString updateError =
        QStringLiteral("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     \r\n\r\nUpdate "
                       "error.     ");
    const QString deleteError =
        QStringLiteral("자료를 삭제중 에러가 발생 했습니다.    \r\n\r\nDelete error.    ");
    const QString closeError =
        QStringLiteral("작업지시 종료가 실행되지 않았습니다.     \r\n\r\nCan not complete.     ");
    Order second;
    second.po = QStringLiteral("PO-2");
    second.serl = 2;
    addOrder(second); // a second order on the board lets the first be closed at any hour
    // A default roll is stored for the correction and the deletion to act on. Its lot L-01 and the
    // count of one are the "before" values those cases check.
    addRoll({});
    // `table` and `event` choose the refusing trigger. `act` drives the screen up to the write.
    // `title` and `failure` give the expected box, and running `unchanged` must still return
    // `before`.
    struct Case {
        const char* table;
        const char* event;
        std::function<void()> act;
        QString title, failure;
        QString unchanged; // query that shows the write did not happen
        QString before;
    } cases[] = {
        {"MK_DAYMAKE", "UPDATE",
         [&] {
             listCurrentShift();
             f->SS1_Click(3, 1);
             v().LBLLOT_NO->caption = QStringLiteral("L-09");
             // The queued Yes answers the confirmation the correction asks for, so the write is
             // actually attempted.
             messages.answer({BoxAnswer::Yes});
             f->BTNMOD_Click();
         },
         QStringLiteral("Update"), updateError, QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE"),
         QStringLiteral("L-01")},
        {"MK_DAYMAKE", "DELETE",
         [&] {
             listCurrentShift();
             f->SS1_Click(3, 1);
             messages.answer({BoxAnswer::Yes});
             f->BTNDEL_Click();
         },
         QStringLiteral("Delete"), deleteError, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"),
         QStringLiteral("1")},
        {"MK_ROLL_ORDER", "UPDATE",
         [&] {
             // The close of order 1 is an update of MK_ROLL_ORDER, which the check query reads
             // through HIDE_YN: no order is hidden before it.
             chooseMachine();
             messages.clear();
             messages.answer({BoxAnswer::Yes});
             f->BTNEND_Click(1);
         },
         QStringLiteral("Warning"), closeError,
         QStringLiteral("SELECT COUNT(*) FROM MK_ROLL_ORDER WHERE HIDE_YN = 'Y'"), QStringLiteral("0")},
    };
    // COMMIT_RULE stays empty throughout the loop, so every trigger installed here refuses.
    // Dropping each trigger at the end of its case keeps it from refusing a later case or the
    // final save. No trigger is ever installed on MK_DAYMAKE inserts, so the final save can
    // commit.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.event);
        refuseCommitsOf(QLatin1String(c.table), QLatin1String(c.event));
        messages.clear();
        c.act();
        // ASSERT ends the case at once if no box was shown at all, since the checks that follow
        // would mean nothing.
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.last(), (MessageBox{c.title, c.failure, BoxIcon::Warning, BoxButtons::Ok}));
        // The action must not first announce success with an Information box and then report the
        // failure.
        for (const MessageBox& m : messages.shown)
            EXPECT_NE(m.icon, BoxIcon::Information) << "nothing announced as done: " << m.text.toStdString();
        EXPECT_EQ(scalar(c.unchanged), c.before);
        rawSql(QStringLiteral("DROP TRIGGER refuse_commit_%1_%2")
                   .arg(QLatin1String(c.table), QLatin1String(c.event)));
    }
    // The connection is outside any transaction: the next roll is saved and seen by other terminals.
    takeUpAndWeigh();
    // Two committed rows are expected: the roll added above plus this one. If a refused write had
    // left the connection inside a transaction, another connection would still count only one.
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(committedRolls(), QStringLiteral("2"));
}

TEST_F(WriteFailure, TwoTerminalsOnOneMachineNeverStoreOneNumberTwice) {
    Order second;
    second.po = QStringLiteral("PO-2");
    second.serl = 2;
    addOrder(second);
    // Terminal B: its own connection to the same plant file, its own window and label texts.
    auto providerB = std::make_unique<ConnectionProvider>(provider->options());
    ASSERT_TRUE(providerB->Open());
    OtherTerminal other;
    startOther(other, *providerB);
    FRMFAC& b = *other.window;
    RollLabelFields& labelsB = other.labels;
    RecordingMessages& messagesB = other.messages;
    // `takeUpOn` presses start button 1, taps the machine button tagged M12 among the sixty,
    // answers Yes to the order prompt, and takes up `slot`. It then clears the unused answers so a
    // later box is not answered by mistake.
    auto takeUpOn = [&](FRMFAC& t, RecordingMessages& m, int slot) {
        t.BTN_S_Click(1);
        for (int i = 1; i <= 60; ++i)
            if (t.view().BTN_HO[i]->visible && t.view().BTN_HO[i]->tag == u"M12") t.BTN_HO_Click(i);
        m.answer({BoxAnswer::Yes});
        t.BTNORD_Click(slot);
        m.answers.clear();
        t.view().LBLWEIGHT->caption = QStringLiteral("15kg");
    };

    struct Case {
        int slotA, slotB;
        QString first, second;
    } cases[] = {{1, 2, QStringLiteral("12-26121101"), QStringLiteral("12-26121102")},
                 {1, 1, QStringLiteral("12-26121103"), QStringLiteral("12-26121104")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotB == c.slotA ? "same order" : "different orders");
        takeUpOn(*f, messages, c.slotA);
        takeUpOn(b, messagesB, c.slotB);
        ASSERT_EQ(f->view().LBLROLL_NO->caption, c.first);
        ASSERT_EQ(b.view().LBLROLL_NO->caption, c.first) << "both were shown the same next number";
        messages.clear();
        messagesB.clear();

        // A saves first and keeps the shown number. B saves second and must end up with the next
        // number on its screen and label, without any box asking the operator to retry.
        f->BTNSAVE_Click();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(labels.LabelRollNo, c.first);
        b.BTNSAVE_Click();
        EXPECT_TRUE(messagesB.shown.empty()) << "no failure for the operator to retry";
        EXPECT_EQ(labelsB.LabelRollNo, c.second) << "B's label carries the number B stored";
        EXPECT_EQ(b.view().LBLROLL_NO->caption, c.second);
        // The contested number is stored once, and B's row carries B's own order serial, so B's
        // roll was not merged into A's.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(c.first)),
            QStringLiteral("1"));
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT ORD_SERL FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(c.second)),
            QString::number(c.slotB));
    }
    // After both cases there are four rows, and every one has a distinct number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ROLL_NUM) FROM MK_DAYMAKE")), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("4"));
}

TEST_F(WriteFailure, TheLastNumberOfTheDayTakenByTheOtherTerminalIsRefusedWithTheLimitMessage) {
    Roll r;
    r.roll = QStringLiteral("12-26121198");
    // With 12-26121198 already stored, the terminal offers 12-26121199, as the next assertion
    // checks.
    addRoll(r);
    takeUpAndWeigh();
    ASSERT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121199"));
    r.roll = QStringLiteral("12-26121199"); // the other terminal saved the 99th roll meanwhile
    addRoll(r);
    f->BTNSAVE_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("(99 rolls)")));
    // Only the two rows added directly are in the table: the terminal's own save was refused and
    // no label was printed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("2"));
    EXPECT_EQ(labelFiles(), 0);
}

TEST_F(WriteFailure, ASaveWhoseCommitLostTheLinkIsCheckedNeverSentAgainAndTheOperatorIsTold) {
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    // The check after the lost commit cannot be answered: the plant file goes away just as the check is asked.
    const auto record = f->terminalDb()->statementObserver;
    const auto awayAtTheCheck = [&, record](const QString& sql) {
        record(sql);
        // The file is moved away the moment the terminal sends its check query. The `exists` test
        // makes the move happen only once, even if the check is sent again.
        if (sql.contains(u"SELECT JOB_DATE, MACH_CODE, ORD_SERL") && QFile::exists(file)) {
            ASSERT_TRUE(QFile::rename(file, file + u".away"));
        }
    };
    struct Case {
        const char* name;
        std::function<void()> dropLink; // what happens to the commit on its way
        std::function<void()> after;
        int rolls, labels;
        QString text;
    } cases[] = {
        {"the server committed, the answer was lost",
         [&] {
             // Commits the terminal's open transaction by hand and then closes the connection. The
             // row is stored, but the terminal's own commit finds no link, so the expected outcome
             // is one roll, one label and the "was saved" text.
             QSqlQuery q(provider->Connection());
             ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
             provider->Connection().close();
         },
         [] {}, 1, 1,
         QStringLiteral(
             "서버 연결이 끊어졌으나 단번 12-26121101 은(는) 저장되었습니다.     \r\n\r\nThe server "
             "connection was lost, but roll 12-26121101 was saved.     ")},
        {"the link dropped before the commit arrived", [&] { provider->Connection().close(); }, [] {}, 0, 0,
         QStringLiteral(
             "서버 연결이 끊어져 단번 12-26121101 은(는) 저장되지 않았습니다. "
             "다시시도하여주십시오.     \r\n\r\nThe server connection was lost: roll 12-26121101 was "
             "not saved. Please try again.     ")},
        {"the server cannot be reached to check",
         [&] {
             // Besides closing the link, the observer is swapped so the check the terminal sends
             // afterwards cannot be answered.
             provider->Connection().close();
             f->terminalDb()->statementObserver = awayAtTheCheck;
         },
         [&] {
             // The file is put back before the plain recorder is restored, so the checks that
             // follow this case read the real plant file.
             ASSERT_TRUE(QFile::rename(file + u".away", file));
             f->terminalDb()->statementObserver = record;
         },
         0, 0,
         QStringLiteral(
             "서버 연결이 끊어져 단번 12-26121101 의 저장 여부를 확인할 수 없습니다.  단말기가 이 롤을 "
             "보관하고 연결이 돌아오면 확인합니다.  다시 입력하지 마십시오.     \r\n\r\nThe server "
             "connection was lost: could not check whether roll 12-26121101 was saved. The terminal keeps "
             "this roll and will settle it once the connection is back. Do not enter it again.     ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table and the label folder makes every case start with 12-26121101 offered
        // and counts that belong to that case alone.
        rawSql(QStringLiteral("DELETE FROM MK_DAYMAKE"));
        QDir(labelFolder).removeRecursively();
        takeUpAndWeigh();
        statements.clear();
        // The hook fires just before the terminal commits. It is cleared right after the save so
        // later queries, and `c.after`, run without it.
        f->terminalDb()->beforeCommit = c.dropLink;
        LogCapture log;
        f->BTNSAVE_Click();
        f->terminalDb()->beforeCommit = nullptr;
        c.after();
        // `statements` was cleared just before the save, so this counts only that save's writes.
        // Exactly one means the insert was never re-sent after the link was lost.
        EXPECT_EQ(writes().size(), 1) << "the roll is never sent twice";
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.last(),
                  (MessageBox{QStringLiteral("Save"), c.text, BoxIcon::Warning, BoxButtons::Ok}));
        EXPECT_EQ(committedRolls(), QString::number(c.rolls));
        EXPECT_EQ(labelFiles(), c.labels);
        EXPECT_TRUE(log.has("rollterm.terminal", {QStringLiteral("after the lost connection")}))
            << log.all().toStdString();
        // Only a roll whose outcome is undecided is kept in doubt, with every value written for it, and the
        // start panel shows it.
        const QList<RollInDoubt> kept = doubt->entries();
        // Only the case whose outcome cannot be decided expects a kept roll. That case is
        // recognised by its expected text.
        const bool undecided = c.text.contains(u"keeps this roll");
        ASSERT_EQ(kept.size(), undecided ? 1 : 0);
        EXPECT_EQ(v().PICDOUBT->visible, undecided);
        if (!undecided) continue;
        const RollInDoubt& r = kept[0];
        // Every field of the kept entry must match what was taken up: machine M12, order 1, day
        // shift, lot L-01, and the date set by the fixture's clock.
        EXPECT_EQ((QStringList{r.rollNumber, r.machineCode, r.jobDate, r.shiftCode, r.orderSerial, r.lotNumber,
                               r.rollCount, r.rpm, r.inspectionRoom, r.workerCode}),
                  (QStringList{QStringLiteral("12-26121101"), QStringLiteral("M12"), QStringLiteral("2026/12/11"),
                               QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("L-01"),
                               QStringLiteral("1500"), QStringLiteral("24.5"), QStringLiteral("04"),
                               QStringLiteral("E001")}))
            << "the values of the insert that was sent";
        // The write that was sent carries the same lot, rpm and count, in that column order.
        EXPECT_TRUE(writes().value(0).contains(u"'L-01', 24.5, 1500,")) << writes().value(0).toStdString();
        // The scale weight is the 12.31 set by `takeUpAndWeigh`. For the billed weight, only a
        // positive value is required.
        EXPECT_FLOAT_EQ(float(r.scaleWeight), 12.31f);
        EXPECT_GT(r.billedWeight, 0);
        EXPECT_EQ(r.when, clock.now());
        EXPECT_TRUE(log.has("rollterm.terminal", {QStringLiteral("12-26121101"), QStringLiteral("rolls in doubt")}));
        // The second line of the doubt picture shows how many rolls are held.
        EXPECT_EQ(v().PICDOUBT->face.lines.value(1),
                  QStringLiteral("1 ROLL(S) IN DOUBT - KEPT BY THE TERMINAL UNTIL SETTLED"));
    }
}

// After a commit whose answer was lost, the row under the roll's number decides only when it carries every
// value this terminal wrote: another terminal may have saved its own roll under the same number while this one
// was cut off, and that roll must not be announced (nor labelled) as this one.
TEST_F(WriteFailure, ALostCommitIsDecidedByTheRollsOwnValuesNotByItsNumber) {
    RollRecord mine;
    mine.jobDate = QStringLiteral("2026/12/11");
    mine.machineCode = QStringLiteral("M12");
    mine.orderSerial = QStringLiteral("1");
    mine.shiftCode = QStringLiteral("D");
    mine.rollNumber = QStringLiteral("12-26121101");
    mine.lotNumber = QStringLiteral("L-01");
    mine.rpm = QStringLiteral("24.5");
    mine.rollCount = QStringLiteral("1500");
    mine.billedWeight = 18.5f;
    mine.scaleWeight = 18.4f;
    mine.inspectionRoom = QStringLiteral("04");
    mine.workerCode = QStringLiteral("E001");
    // Leaves at most one row in MK_DAYMAKE, or none when `values` is empty, and then asks
    // `rollStoredAsWritten`. The query must succeed in every case, and the helper returns true
    // only when the answer is a match.
    const auto stored = [&](const QString& values) {
        rawSql(QStringLiteral("DELETE FROM MK_DAYMAKE"));
        if (!values.isEmpty())
            rawSql(QStringLiteral("INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, "
                                  "LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, MANAGER) VALUES (") +
                   values + u')');
        const DbResult<bool> r = rollStoredAsWritten(*f->terminalDb(), mine);
        EXPECT_TRUE(r.ok());
        return r.ok() && *r;
    };
    // Columns follow the insert list: order 1, rpm 24.5, count 1500, WEIGHT 18.5 as the billed
    // weight, and REAL_KG 18.4 as the scale weight.
    const QString same = QStringLiteral(
        "'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-01', 24.5, 1500, 18.5, 18.4, '04', 'E001'");
    EXPECT_TRUE(stored(same)) << "the row this terminal wrote";
    // 1.0, 1500.0 and 18.50000001 must still match. Numbers are compared as values, with an
    // allowance for a difference as small as 0.00000001, not as text.
    EXPECT_TRUE(stored(QStringLiteral(
        "'2026/12/11', 'M12', 1.0, 'D', '12-26121101', 'L-01', 24.5, 1500.0, 18.50000001, 18.4, '04', 'E001'")))
        << "numbers as the engine gives them back";
    EXPECT_FALSE(stored({})) << "nothing under the number";
    // Each entry differs from `same` in just one column, or in both weights, so each case shows
    // that this field alone decides the answer.
    const struct {
        const char* what;
        QString values;
    } others[] = {
        {"another weight", QStringLiteral("'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-01', 24.5, 1500, 31.7, "
                                          "31.7, '04', 'E001'")},
        {"another lot", QStringLiteral("'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-02', 24.5, 1500, 18.5, "
                                       "18.4, '04', 'E001'")},
        {"another order", QStringLiteral("'2026/12/11', 'M12', 2, 'D', '12-26121101', 'L-01', 24.5, 1500, 18.5, "
                                         "18.4, '04', 'E001'")},
        {"another counter", QStringLiteral("'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-01', 24.5, 1501, "
                                           "18.5, 18.4, '04', 'E001'")},
        {"another worker", QStringLiteral("'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-01', 24.5, 1500, 18.5, "
                                          "18.4, '04', 'E002'")},
        {"another room", QStringLiteral("'2026/12/11', 'M12', 1, 'D', '12-26121101', 'L-01', 24.5, 1500, 18.5, "
                                        "18.4, '03', 'E001'")},
        {"another shift", QStringLiteral("'2026/12/11', 'M12', 1, 'N', '12-26121101', 'L-01', 24.5, 1500, 18.5, "
                                         "18.4, '04', 'E001'")},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        LogCapture log;
        EXPECT_FALSE(stored(o.values));
        // The refusal has to be logged with the roll number, so a mismatch can be told apart from
        // "nothing stored".
        EXPECT_TRUE(log.has("rollterm.terminal", {QStringLiteral("12-26121101"), QStringLiteral("other values")}))
            << log.all().toStdString();
    }
}

// The embedded plant file moved away under the running terminal, with nothing, another plant file or a file that
// is no database in its place: a save stops with its failure box and a log line naming the file, announces
// nothing, prints nothing and writes into no file. Once the file is back, saves go on.
TEST_F(WriteFailure, APlantFileRemovedOrReplacedUnderTheTerminalStopsTheSave) {
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    const QString other = dir.filePath(QStringLiteral("other-plant.db"));
    // SQLite's VACUUM INTO writes a full copy of the plant file as it stands now, with no rolls
    // stored yet.
    rawSql(QStringLiteral("VACUUM INTO '%1'").arg(other)); // another plant file: a copy, as a restored backup
    // Reads a file through its own connection, named "look". The query lives in an inner block and
    // `db` is emptied before `removeDatabase`, so no handle still uses the connection when it is
    // removed. If the file cannot be opened or queried, the result is an empty string.
    const auto rollsIn = [](const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(path);
        QString n;
        {
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")) && q.next())
                n = q.value(0).toString();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
        return n;
    };
    struct Case {
        const char* name;
        std::function<void()> replace; // what is put where the plant file was
        const char* says;
    } cases[] = {
        {"removed", [] {}, "was removed"},
        {"replaced by another plant file", [&] { ASSERT_TRUE(QFile::copy(other, file)); }, "was replaced"},
        {"replaced by a file that is no database",
         [&] {
             // Plain text, which SQLite cannot open as a database.
             QFile junk(file);
             ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write("not a database\n");
         },
         "was replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        takeUpAndWeigh();
        // The real file is kept aside under another name, so it can be restored unchanged after
        // the case.
        ASSERT_TRUE(QFile::rename(file, file + u".kept"));
        c.replace();
        LogCapture log;
        f->BTNSAVE_Click();
        // The log must name the absolute path of the file and say whether it was removed or
        // replaced.
        EXPECT_TRUE(log.has("rollterm.db", {QFileInfo(file).absoluteFilePath(), QString::fromLatin1(c.says)}))
            << log.all().toStdString();
        EXPECT_FALSE(log.has("rollterm.terminal", {QStringLiteral("roll saved")}));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.last(), kSaveFailed);
        EXPECT_EQ(labelFiles(), 0);
        // QFile::rename does not overwrite an existing file, so whatever replaced the plant file
        // is removed before the real one is moved back.
        QFile::remove(file);
        ASSERT_TRUE(QFile::rename(file + u".kept", file));
        EXPECT_EQ(committedRolls(), QStringLiteral("0"));
        // The copy stays empty, so the save did not write its roll into whatever file stood at the
        // path.
        EXPECT_EQ(rollsIn(other), QStringLiteral("0")) << "nothing went into the other plant file";
    }
    // After every case the real file is back in place, and a normal save must commit and print.
    takeUpAndWeigh();
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(committedRolls(), QStringLiteral("1")) << "the plant file back in its place is written again";
    EXPECT_EQ(labelFiles(), 1);
}

TEST_F(WriteFailure, AClosedConnectionIsReopenedByTheNextAction) {
    provider->Connection().close(); // the link went away between two actions
    LogCapture log;
    // No reconnect is done by the test: taking up the roll and saving it must work over the closed
    // connection.
    takeUpAndWeigh();
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121101"));
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(committedRolls(), QStringLiteral("1"));
    // The database layer logs that it reopened. The success line names the roll, the machine and a
    // weight.
    EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("reopened")})) << log.all().toStdString();
    EXPECT_TRUE(log.has("rollterm.terminal", {QStringLiteral("roll saved"), QStringLiteral("12-26121101"),
                                              QStringLiteral("M12"), QStringLiteral("12.4")}))
        << log.all().toStdString();
}

} // namespace
