// Saving the memos typed into the requirement grid, on the real engine.
#include "reqlog/memo_save.h"
#include "reqlog_fixture.h"
#include "support/log_capture.h"

#include <QFile>
#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Wires a requirement grid over a grid named "SS" to a DbAccess on the plant connection, whose
// statementObserver collects the text of each statement it sends.
class MemoSave : public PlantDb {
  protected:
    Grid grid{QStringLiteral("SS")};
    RequirementGrid rg{grid};
    RecordingMessages messages;
    DbAccess db;
    QStringList sent;

    void SetUp() override {
        PlantDb::SetUp();
        // The columns must exist before fillGrid lays the fixture rows into the grid.
        rg.setupColumns();
        db.SetConnection(*provider);
        db.statementObserver = [this](const QString& s) { sent << s; };
    }
    // Five fabric steps of one style (two rows for the first), each with its MK_WS_STYLE row.
    void fiveSteps() {
        std::vector<ResultRow> rows;
        for (int step = 1; step <= 5; ++step) {
            ResultRow r;
            r.step = QString::number(step);
            r.memo = QStringLiteral("old");
            rows.push_back(r);
            // Step 1 is pushed twice so that it spans two grid rows; an edit in either row marks
            // the same step.
            if (step == 1) rows.push_back(r);
            // Each step gets its own stored row under order PO-1, company C01 and serial 1, with
            // memo 'old', so later reads show which steps were written.
            exec(QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO) VALUES "
                                "('PO-1', 'C01', 1, %1, 'old')")
                     .arg(step));
        }
        // A second order shares company, serial and step 1, so an update that ignored PO_NO would
        // show up in its memo.
        exec(QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO) VALUES "
                            "('PO-2', 'C01', 1, 1, 'other order')"));
        addResultRows(rows);
        fillGrid(rg);
    }
    // Grid row of the first data row of a step (steps 1..5 laid out as D D 계 D 계 D 계 D 계 D 계 소계 합계).
    static int rowOfStep(int step) { return step == 1 ? 1 : 2 * step; }
    QString memoOf(int step, const char* po = "PO-1") {
        return scalar(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = '%1' AND STEP = %2")
                          .arg(QString::fromUtf8(po))
                          .arg(step));
    }
};

// The memo and order number are trimmed, the serial stays quoted, and the step is trimmed and left
// unquoted, as " 2 " becoming STEP = 2. Each clause ends in CRLF.
TEST_F(MemoSave, StatementTextForOneStep) {
    EXPECT_EQ(
        memoUpdateStatement(QStringLiteral(" 먼저 염색 "), QStringLiteral("PO-1 "), QStringLiteral("C01"),
                            QStringLiteral("3"), QStringLiteral(" 2 "))
            .text(),
        QStringLiteral(" UPDATE MK_WS_STYLE SET \r\n SOYO_MEMO = '먼저 염색' \r\n WHERE PO_NO = 'PO-1' \r\n"
                       " AND COM_CODE = 'C01' \r\n AND WS_SERL = '3' \r\n AND STEP = 2 \r\n"));
}

// With no marks nothing is sent, yet the success box is still shown and the transaction is ended.
TEST_F(MemoSave, NothingMarkedStillCommitsAndSaysSaved) {
    fiveSteps();
    saveMarkedMemos(rg, db, messages);
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("저장완료"), QStringLiteral("자료를 저장하였습니다."), BoxIcon::None,
                          BoxButtons::Ok}));
    // The transaction is closed: a new one can begin.
    EXPECT_TRUE(db.BeginTrans());
    EXPECT_TRUE(db.RollbackTrans());
}

// The edits come in the order step 4, step 1 row 2, step 1 row 1. Two statements are expected,
// with step 1 first: steps go in grid order, not edit order. Step 1's two edits make one update,
// which stores the memo typed in row 1.
TEST_F(MemoSave, EditedStepsAreWrittenOncePerStepInGridOrder) {
    fiveSteps();
    rg.editMemo(rowOfStep(4), QStringLiteral("4번 보류"));
    rg.editMemo(2, QStringLiteral("1번 먼저")); // the second row of step 1
    rg.editMemo(1, QStringLiteral("1번 먼저 염색"));
    saveMarkedMemos(rg, db, messages);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(u"AND STEP = 1 "));
    EXPECT_TRUE(sent[1].contains(u"AND STEP = 4 "));
    EXPECT_EQ(memoOf(1), QStringLiteral("1번 먼저 염색"));
    EXPECT_EQ(memoOf(4), QStringLiteral("4번 보류"));
    EXPECT_EQ(memoOf(2), QStringLiteral("old"));
    // Step 1 of the other order keeps its memo, so the WHERE clause includes the order number.
    EXPECT_EQ(memoOf(1, "PO-2"), QStringLiteral("other order")) << "only the step's own order";
    EXPECT_EQ(messages.last().text, QStringLiteral("자료를 저장하였습니다."));
    // Saved steps are no longer marked: saving again sends nothing.
    sent.clear();
    // A successful save clears the marks, which is why the second save sends nothing.
    saveMarkedMemos(rg, db, messages);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MemoSave, QuotesInTheMemoAreStoredAsTyped) {
    fiveSteps();
    // The memo holds single quotes and statement text so that a quote which closed the literal
    // early would change the table.
    const QString memo = QStringLiteral("O'Neil 'A' 급'); DELETE FROM MK_WS_STYLE; --");
    rg.editMemo(rowOfStep(3), memo);
    saveMarkedMemos(rg, db, messages);
    EXPECT_EQ(memoOf(3), memo);
    // Six rows means the five PO-1 rows plus the PO-2 row, so nothing was deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_WS_STYLE")), QStringLiteral("6"));
}

TEST_F(MemoSave, FailingThirdUpdateRollsBackTheFirstTwoAndStops) {
    fiveSteps();
    // The trigger aborts only an update that sets the memo to 'refused'. That is step 3, the third
    // step in grid order.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON MK_WS_STYLE WHEN NEW.SOYO_MEMO = 'refused' "
                        "BEGIN SELECT RAISE(ABORT, 'refused by the plant'); END"));
    for (int step = 1; step <= 5; ++step)
        rg.editMemo(rowOfStep(step),
                    step == 3 ? QStringLiteral("refused") : QStringLiteral("new %1").arg(step));
    saveMarkedMemos(rg, db, messages);
    // Steps 1 and 2 succeed and step 3 is refused, so three statements are sent. All five memos
    // still reading 'old' shows the first two updates were rolled back.
    EXPECT_EQ(sent.size(), 3) << "rows four and five are not sent";
    for (int step = 1; step <= 5; ++step)
        EXPECT_EQ(memoOf(step), QStringLiteral("old")) << step;
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.last(),
        (MessageBox{QStringLiteral("저장실패"),
                    QStringLiteral("저장중 에러가 발생하여저장하지 못했습니다. 다시 저장하여 주십시오."),
                    BoxIcon::None, BoxButtons::Ok}));
    // The marks stay, so the operator can save again once the cause is gone.
    EXPECT_EQ(rg.markedCount(), 5);
    // With the trigger gone, the kept marks let the next save send all five steps.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    sent.clear();
    saveMarkedMemos(rg, db, messages);
    EXPECT_EQ(sent.size(), 5);
    EXPECT_EQ(memoOf(5), QStringLiteral("new 5"));
}

TEST_F(MemoSave, ACommitTheDatabaseRefusesIsASaveFailure) {
    fiveSteps();
    // A rule checked only when the transaction commits.
    exec(QStringLiteral("CREATE TABLE COMMIT_RULE (ID INTEGER PRIMARY KEY)"));
    // The deferred foreign key is checked only at COMMIT. Each update inserts a gate row pointing
    // at ID 1, which COMMIT_RULE lacks, so the UPDATE succeeds and the commit fails.
    exec(QStringLiteral(
        "CREATE TABLE COMMIT_GATE (ID INTEGER REFERENCES COMMIT_RULE (ID) DEFERRABLE INITIALLY DEFERRED)"));
    exec(QStringLiteral("CREATE TRIGGER refuse_commit AFTER UPDATE ON MK_WS_STYLE BEGIN INSERT INTO "
                        "COMMIT_GATE VALUES (1); END"));
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    rg.editMemo(rowOfStep(2), QStringLiteral("new 2"));
    saveMarkedMemos(rg, db, messages);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(memoOf(2), QStringLiteral("old"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("저장실패"));
    EXPECT_EQ(rg.markedCount(), 1) << "kept for another try";
    // A refused commit must not leave a transaction open, or the retry below could not begin its
    // own.
    EXPECT_FALSE(db.inTransaction());

    // Once the referenced row exists, the same kept mark commits on the retry.
    exec(QStringLiteral("INSERT INTO COMMIT_RULE VALUES (1)"));
    saveMarkedMemos(rg, db, messages);
    EXPECT_EQ(messages.last().title, QStringLiteral("저장완료"));
    EXPECT_EQ(memoOf(2), QStringLiteral("new 2"));
}

// The step arrives padded with spaces from the result rows and must still match the stored integer
// step.
TEST_F(MemoSave, StepNumberIsSentTrimmedAndUnquoted) {
    ResultRow r;
    r.step = QStringLiteral(" 2 ");
    addResultRows({r});
    exec(QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO) VALUES ('PO-1', "
                        "'C01', 1, 2, 'old')"));
    fillGrid(rg);
    rg.editMemo(1, QStringLiteral("new"));
    saveMarkedMemos(rg, db, messages);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral(" AND STEP = 2 \r\n")));
    EXPECT_EQ(memoOf(2), QStringLiteral("new"));
}

// Row a keeps the default step 1 and row b carries a step that is not a number. Edits go to grid
// rows 1 and 3, which are the two data rows.
TEST_F(MemoSave, StepThatIsNotANumberRollsBackWithTheStandardMessage) {
    ResultRow a, b;
    b.step = QStringLiteral("2 OR 1=1");
    addResultRows({a, b});
    exec(QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO) VALUES ('PO-1', "
                        "'C01', 1, 1, 'old')"));
    fillGrid(rg);
    rg.editMemo(1, QStringLiteral("first"));
    rg.editMemo(3, QStringLiteral("second"));
    saveMarkedMemos(rg, db, messages);
    // Step 1's update is sent before the bad step is rejected, so the rollback is what keeps its
    // memo 'old'.
    EXPECT_EQ(sent.size(), 1) << "the bad step is never sent";
    EXPECT_EQ(memoOf(1), QStringLiteral("old")) << "the first update is rolled back";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("자료 관리"));
    EXPECT_EQ(messages.last().icon, BoxIcon::Warning);
}

} // namespace

// A memo save whose commit lost its answer is never sent again: the memos read back decide what the operator
// is told. Found stored, the marks are cleared as after a save; otherwise they stay, so nothing typed is
// lost.
TEST_F(MemoSave, ACommitWhoseAnswerWasLostIsDecidedByTheStoredMemos) {
    // The connection is lost at commit in three ways: after the data was really committed, before
    // it was, and before it with the database file also out of reach so the read-back cannot run.
    enum Way { Committed, NotCommitted, CannotCheck };
    // Each case gives the expected box, the step-4 memo expected in storage, and how many marks
    // should be left.
    const struct Case {
        Way way;
        MessageBox told;
        const char* stored;
        int marksLeft;
    } cases[] = {
        {Committed,
         {QStringLiteral("저장완료"), QStringLiteral("서버 연결이 끊어졌으나 메모는 저장되었습니다."),
          BoxIcon::None, BoxButtons::Ok},
         "4번 보류",
         0},
        {NotCommitted,
         {QStringLiteral("저장실패"),
          QStringLiteral("서버 연결이 끊어져 메모가 저장되지 않았습니다. 다시 저장하여 주십시오."),
          BoxIcon::None, BoxButtons::Ok},
         "old",
         1},
        {CannotCheck,
         {QStringLiteral("저장확인"),
          QStringLiteral(
              "서버 연결이 끊어져 메모의 저장 여부를 확인할 수 없습니다. 연결이 돌아오면 다시 조회하여 "
              "확인하여 주십시오."),
          BoxIcon::None, BoxButtons::Ok},
         "old",
         1},
    };
    fiveSteps();
    // The database file that the CannotCheck case moves away and later restores.
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    // Reads through a second provider with the same options, because each case closes the save's
    // own connection.
    const auto storedMemo = [&] {
        ConnectionProvider other(provider->options());
        EXPECT_TRUE(other.Open());
        QSqlQuery q(other.Connection());
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO-1' AND STEP = 4")) &&
            q.next());
        return q.value(0).toString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.text.toStdString());
        // Resetting every memo and re-marking step 4 gives each case the same start, since the
        // Committed case clears the mark.
        exec(QStringLiteral("UPDATE MK_WS_STYLE SET SOYO_MEMO = 'old'"));
        rg.editMemo(rowOfStep(4), QStringLiteral("4번 보류"));
        messages.clear();
        sent.clear();
        bool away = false;
        // The hook commits the data itself in the Committed case, then closes the connection in
        // every case, so the save's own commit gets no answer. In CannotCheck it also swaps the
        // observer so that the next statement sent moves the file away.
        db.beforeCommit = [&] {
            QSqlQuery q(provider->Connection());
            if (c.way == Committed) {
                ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
            }
            // The query is finished so that no statement is still active when the connection
            // closes.
            q.finish();
            provider->Connection().close();
            if (c.way != CannotCheck) return;
            db.statementObserver = [&](const QString& s) {
                sent << s;
                if (!away) {
                    ASSERT_TRUE(QFile::rename(file, file + u".away"));
                    away = true;
                }
            };
        };
        LogCapture log;
        saveMarkedMemos(rg, db, messages);
        // Hook and observer are reset before the next case, and a moved file is put back so later
        // reads and cases find the database.
        db.beforeCommit = nullptr;
        db.statementObserver = [this](const QString& s) { sent << s; };
        if (away) {
            ASSERT_TRUE(QFile::rename(file + u".away", file));
        }
        // Counting UPDATEs over the save and whatever follows it proves the memo is not sent a
        // second time.
        EXPECT_EQ(sent.filter(QStringLiteral("UPDATE")).size(), 1) << "the memo is sent once";
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.last(), c.told) << messages.last().text.toStdString();
        EXPECT_EQ(storedMemo(), QString::fromUtf8(c.stored));
        EXPECT_EQ(rg.markedCount(), c.marksLeft);
        // Every case logs the lost connection; CannotCheck also logs the memo that was written, so
        // the text survives the unknown outcome.
        EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("memo save after the lost connection")}))
            << log.all().toStdString();
        if (c.way == CannotCheck) {
            EXPECT_TRUE(
                log.has("rollterm.db", {QStringLiteral("written:"), QStringLiteral("SOYO_MEMO '4번 보류'")}))
                << log.all().toStdString();
        }
    }
}
