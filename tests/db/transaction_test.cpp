// Two terminals on one plant file: what one writes inside a transaction is seen by the other only once it is
// committed, and never after a rollback.
#include "plant_fixture.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

class TwoTerminals : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        first = openPlant(GetParam(), file);
        second = openPlant(GetParam(), file);
        a.SetConnection(*first);
        b.SetConnection(*second);
    }
    QString rollsSeenBySecond() { return rowsOf(b, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"))[0][0]; }
    bool insertRoll(const QString& rollNo) {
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

TEST_P(TwoTerminals, RollbackIsNeverSeenAndCommitIsSeen) {
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));
    ASSERT_TRUE(a.BeginTrans());
    ASSERT_TRUE(insertRoll(QStringLiteral("B01-26121101"))) << a.lastError().toStdString();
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

TEST_P(TwoTerminals, AFailedStatementRolledBackUndoesTheEarlierOne) {
    ASSERT_TRUE(a.BeginTrans());
    ASSERT_TRUE(insertRoll(QStringLiteral("B01-26121101")));
    EXPECT_FALSE(insertRoll(QStringLiteral("B01-26121101"))) << "same roll twice";
    ASSERT_TRUE(a.RollbackTrans());
    EXPECT_EQ(rollsSeenBySecond(), QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoTerminals, ::testing::Values(Engine::Embedded, Engine::Odbc),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST(EmbeddedEngine, SharesTheFileInWriteAheadLogMode) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    createFixturePlant(file);
    auto p = openPlant(Engine::Embedded, file);
    QSqlQuery q(p->Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
}

} // namespace
