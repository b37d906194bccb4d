// Two terminals on one plant file: what one writes inside a transaction is seen by the other only once it is
// committed, and never after a rollback.
#include "frame/app_error.h"
#include "frame/db_transaction.h"
#include "plant_fixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Runs each test once per engine. Two providers are opened on one fixture file, so a and b use
// separate connections: a writes, and b's count is what the other terminal sees.
class TwoTerminals : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        // The fixture file must exist before openPlant, since the embedded engine does not create
        // a missing file (see AMissingDatabaseFileIsNotCreated). It starts with 7 rows in
        // MK_DAYMAKE, the base count every test checks against.
        createFixturePlant(file);
        first = openPlant(GetParam(), file);
        second = openPlant(GetParam(), file);
        a.SetConnection(*first);
        b.SetConnection(*second);
    }
    // Counts through b, never a, so an uncommitted row of a's would not be counted. The result
    // comes back as text, hence comparisons with "7" and not 7.
    QString rollsSeenBySecond() { return rowsOf(b, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"))[0][0]; }
    // Every value but the roll number is fixed, so inserting the same roll number twice breaks the
    // UNIQUE rule, which the failure tests rely on. The DbStatus it returns converts to bool for
    // ASSERT_TRUE.
    DbStatus insertRoll(const QString& rollNo) {
        return a.Execute(
            u"INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, WEIGHT, "
            u"INS_DATE) VALUES ('2026/12/11', 'M0311', 1, 'D', '" +
            rollNo + u"', 'L-1', 20, GETDATE())");
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ConnectionProvider> first, second;
    DbAccess a, b;
};

// Traced counts: 7 at the start, still 7 with one uncommitted row, 7 after the rollback, 7 with
// two uncommitted rows, then 9 after the commit.
TEST_P(TwoTerminals, RollbackIsNeverSeenAndCommitIsSeen) {
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));
    ASSERT_TRUE(a.BeginTrans());
    ASSERT_TRUE(insertRoll(QStringLiteral("B01-26121101"))) << a.lastError().toStdString();
    // Getting an answer here at all shows that b's read is not blocked by a's open write.
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7")) << "not committed yet; the reader is not blocked";
    ASSERT_TRUE(a.RollbackTrans());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));

    ASSERT_TRUE(a.BeginTrans());
    ASSERT_TRUE(insertRoll(QStringLiteral("B01-26121101")));
    ASSERT_TRUE(insertRoll(QStringLiteral("B01-26121102")));
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));
    ASSERT_TRUE(a.CommitTrans());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("9"));
}

// Here a's own statement fails, not the commit; the rollback must also remove the first,
// successful insert.
TEST_P(TwoTerminals, AFailedStatementRolledBackUndoesTheEarlierOne) {
    ASSERT_TRUE(a.BeginTrans());
    ASSERT_TRUE(insertRoll(QStringLiteral("B01-26121101")));
    EXPECT_FALSE(insertRoll(QStringLiteral("B01-26121101"))) << "same roll twice";
    ASSERT_TRUE(a.RollbackTrans());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));
}

TEST_P(TwoTerminals, ARefusedCommitLeavesNothingAndTheConnectionOutsideTheTransaction) {
    // A rule checked only at the commit (deferred), as a full log or a deadlock turns a commit down.
    QSqlQuery raw(first->Connection());
    for (const char* s :
         {"CREATE TABLE COMMIT_RULE (ID INTEGER PRIMARY KEY)",
          "CREATE TABLE COMMIT_GATE (ID INTEGER REFERENCES COMMIT_RULE (ID) DEFERRABLE INITIALLY DEFERRED)",
          "CREATE TRIGGER refuse_commit AFTER INSERT ON MK_DAYMAKE BEGIN INSERT INTO COMMIT_GATE VALUES (1); "
          "END",
          "PRAGMA foreign_keys = ON"})
        ASSERT_TRUE(raw.exec(QLatin1String(s))) << s << raw.lastError().text().toStdString();

    // runWrite wraps the lambda in a transaction labelled "roll save". A refused commit must come
    // back as Refused, with a reason, and with a no longer in a transaction.
    const DbStatus refusedCommit =
        runWrite(a, QStringLiteral("roll save"), [&] { return insertRoll(QStringLiteral("B01-26121101")); });
    ASSERT_FALSE(refusedCommit.ok());
    EXPECT_EQ(refusedCommit.kind(), DbErrorKind::Refused);
    EXPECT_FALSE(refusedCommit.error().reason.isEmpty());
    EXPECT_FALSE(a.inTransaction());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));

    // The same connection writes again, committed and seen by the other terminal.
    ASSERT_TRUE(raw.exec(QStringLiteral("INSERT INTO COMMIT_RULE VALUES (1)")));
    // With row 1 now in COMMIT_RULE the deferred reference holds, so the same call commits and b's
    // count goes from 7 to 8.
    const DbStatus saved =
        runWrite(a, QStringLiteral("roll save"), [&] { return insertRoll(QStringLiteral("B01-26121101")); });
    EXPECT_TRUE(saved.ok()) << (saved.ok() ? std::string() : saved.error().reason.toStdString());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("8"));
}

// The lambda hands runWrite the first failure it meets. The duplicate insert fails with a UNIQUE
// reason, runWrite rolls back both inserts, and a plain insert afterwards commits at once (8).
TEST_P(TwoTerminals, AFailedStatementInTheHelperRollsBackTheEarlierOne) {
    const DbStatus r = runWrite(a, QStringLiteral("roll save"), [&] {
        const DbStatus first = insertRoll(QStringLiteral("B01-26121101"));
        // If the first insert failed, its status is returned and the second is never tried.
        return first ? insertRoll(QStringLiteral("B01-26121101")) : first;
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.kind(), DbErrorKind::Refused);
    EXPECT_TRUE(r.error().reason.contains(QStringLiteral("UNIQUE"))) << r.error().reason.toStdString();
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));
    EXPECT_TRUE(insertRoll(QStringLiteral("B01-26121101"))) << "outside any transaction again";
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("8"));
}

// The Qt connection is closed under the provider; a's next Execute must reopen it, and the row it
// writes reaches b (7 → 8).
TEST_P(TwoTerminals, AClosedConnectionIsReopenedBeforeTheNextStatement) {
    first->Connection().close();
    EXPECT_TRUE(insertRoll(QStringLiteral("B01-26121101"))) << a.lastError().toStdString();
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("8"));
}

// Each TEST_P runs twice, and engineName gives each run its readable suffix.
INSTANTIATE_TEST_SUITE_P(Engines, TwoTerminals, ::testing::Values(Engine::Embedded, Engine::Odbc),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// UserId and Password both hold ';', and the password also holds braces. Joined unquoted into the
// connection string they would split into extra keys. The test passes only if the login succeeds
// and the description shows no "Nope".
TEST(OdbcLogin, APasswordWithSemicolonAndBracesLogsIn) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    createFixturePlant(file);
    DatabaseOptions o;
    o.file = file;
    o.driver = QStringLiteral("odbc");
    o.odbcDriver = QStringLiteral("SQLite3");
    o.odbcDialect = QStringLiteral("sqlite");
    ConnectionProvider p(o);
    p.UserId = QStringLiteral("knit;terminal");
    p.Password = QStringLiteral("pw;DRIVER={Nope}"); // joined as it stands, it would name another driver
    ASSERT_TRUE(p.Open()) << p.lastError().toStdString();
    DbAccess db;
    db.SetConnection(p);
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"))[0][0], QStringLiteral("7"));
    EXPECT_FALSE(p.describeConnection().contains(QStringLiteral("Nope")));
}

// The write-ahead log is what lets b read while a holds an open write, as the
// RollbackIsNeverSeenAndCommitIsSeen test expects.
TEST(EmbeddedEngine, SharesTheFileInWriteAheadLogMode) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    createFixturePlant(file);
    auto p = openPlant(Engine::Embedded, file);
    QSqlQuery q(p->Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
    // A printed label promises a stored roll: every commit reaches the disk.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2) << "FULL";
}

// Without createFile, Open throws AppError instead of creating the file; no file is left behind,
// and lastError names the path.
TEST(EmbeddedEngine, AMissingDatabaseFileIsNotCreated) {
    QTemporaryDir dir;
    DatabaseOptions o;
    o.file = dir.filePath(QStringLiteral("plant.db"));
    ConnectionProvider p(o);
    EXPECT_THROW(p.Open(), AppError);
    EXPECT_FALSE(QFileInfo::exists(o.file));
    EXPECT_TRUE(p.lastError().contains(o.file));
}

} // namespace
