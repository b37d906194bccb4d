// The ledger of rolls in doubt: every value written for a roll comes back after a restart, a settled roll
// leaves it, and a damaged file is reported and kept aside, never lost or written over.

#include "terminal/rolls_in_doubt.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

RollInDoubt roll(const QString& number, double kg) {
    RollInDoubt r;
    r.rollNumber = number;
    r.machineCode = QStringLiteral("M12");
    r.jobDate = QStringLiteral("2026/12/11");
    r.shiftCode = QStringLiteral("D");
    r.orderSerial = QStringLiteral("3");
    r.lotNumber = QStringLiteral("L-01 '한글'");
    r.rollCount = QStringLiteral("880");
    r.rpm = QStringLiteral("24.5");
    r.billedWeight = kg;
    r.scaleWeight = kg + 0.1;
    r.inspectionRoom = QStringLiteral("02");
    r.workerCode = QStringLiteral("E001");
    r.when = QDateTime(QDate(2026, 12, 11), QTime(10, 15, 3, 250));
    return r;
}

class Ledger : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString state = dir.filePath(QStringLiteral("state"));
};

TEST_F(Ledger, KeepsEveryValueAcrossARestartAndLetsASettledRollGo) {
    {
        RollsInDoubt ledger(state);
        EXPECT_TRUE(ledger.entries().isEmpty()) << "no file yet: nothing in doubt";
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121101"), 18.4)));
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121102"), 20.25)));
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121101"), 18.5))) << "the same roll again replaces it";
    }
    RollsInDoubt restarted(state);
    EXPECT_EQ(restarted.entries(),
              (QList<RollInDoubt>{roll(QStringLiteral("12-26121102"), 20.25), roll(QStringLiteral("12-26121101"), 18.5)}));
    ASSERT_TRUE(restarted.remove(QStringLiteral("12-26121102")));
    ASSERT_TRUE(restarted.remove(QStringLiteral("12-99999999"))) << "a roll not in doubt: nothing to do";
    EXPECT_EQ(RollsInDoubt(state).entries(), QList<RollInDoubt>{roll(QStringLiteral("12-26121101"), 18.5)});
    EXPECT_TRUE(QDir(state).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
}

// Cut short by a full disk, edited by hand, or an entry without a value the terminal writes: the file is set
// aside with its content whole, the log says so, and the next roll in doubt starts a new ledger.
TEST_F(Ledger, ADamagedFileIsReportedAndKeptAside) {
    const QByteArray damaged[] = {
        "[{\"roll\": \"12-26121101\", \"machine\"",
        "{\"roll\": \"12-26121101\"}",
        "[{\"roll\": \"12-26121101\", \"machine\": \"M12\"}]",
    };
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.toStdString());
        QDir(state).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(state));
        RollsInDoubt ledger(state);
        {
            QFile f(ledger.filePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        LogCapture log;
        EXPECT_TRUE(ledger.entries().isEmpty());
        EXPECT_TRUE(log.has("rollterm.terminal", {QStringLiteral("is damaged"), ledger.filePath(),
                                                  QStringLiteral("kept aside as")}))
            << log.all().toStdString();
        const QStringList aside = QDir(state).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(state).filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content) << "kept as it was";
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121103"), 19)));
        EXPECT_EQ(RollsInDoubt(state).entries(), QList<RollInDoubt>{roll(QStringLiteral("12-26121103"), 19)});
    }
}

} // namespace
