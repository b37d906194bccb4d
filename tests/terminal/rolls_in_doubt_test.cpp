// The ledgers of rolls and of changes in doubt: every value written comes back after a restart, a settled
// entry leaves the ledger, and a damaged file is reported and kept aside, never lost or written over.

#include "terminal/changes_in_doubt.h"
#include "terminal/rolls_in_doubt.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Every field but the number and the weights is fixed. The scale weight is the billed weight plus
// 0.1, so roll(n, 18.4) has scaleWeight 18.5. The lot number holds a quote and Hangul, and the
// time has 250 ms, so a round trip must keep escaping, non-ASCII text and milliseconds exactly.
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

// Each test gets its own temporary directory, and state names a subdirectory inside it that is not
// created here. The first test shows that a ledger opened on it starts out empty.
class Ledger : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // dir is declared before state, so it already exists when filePath() runs in this initialiser.
    QString state = dir.filePath(QStringLiteral("state"));
};

TEST_F(Ledger, KeepsEveryValueAcrossARestartAndLetsASettledRollGo) {
    {
        RollsInDoubt ledger(state);
        EXPECT_TRUE(ledger.entries().isEmpty()) << "no file yet: nothing in doubt";
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121101"), 18.4)));
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121102"), 20.25)));
        // The expected order below puts 12-26121102 before 12-26121101. So the replacing entry
        // moves to the end rather than keeping the earlier entry's place.
        ASSERT_TRUE(ledger.add(roll(QStringLiteral("12-26121101"), 18.5))) << "the same roll again replaces it";
    }
    RollsInDoubt restarted(state);
    EXPECT_EQ(restarted.entries(),
              (QList<RollInDoubt>{roll(QStringLiteral("12-26121102"), 20.25), roll(QStringLiteral("12-26121101"), 18.5)}));
    ASSERT_TRUE(restarted.remove(QStringLiteral("12-26121102")));
    // Removing a number that is not in the ledger still reports success.
    ASSERT_TRUE(restarted.remove(QStringLiteral("12-99999999"))) << "a roll not in doubt: nothing to do";
    // A fresh ledger rereads the file, which shows the removal was written and not only held in
    // memory.
    EXPECT_EQ(RollsInDoubt(state).entries(), QList<RollInDoubt>{roll(QStringLiteral("12-26121101"), 18.5)});
    // Normal adds and removes never leave a set-aside file behind.
    EXPECT_TRUE(QDir(state).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
}

// A damaged ledger file: set aside with its content whole, the log says so, and the next entry starts a new
// ledger.
template <class LedgerType, class Entry>
void expectSetAside(const QString& state, const QByteArray& content, const char* ledgerName, const Entry& next) {
    // Failures are labelled with the damaged content, so it is clear which of the looped inputs
    // went wrong.
    SCOPED_TRACE(content.toStdString());
    // Each call starts from an empty directory. Otherwise files set aside by earlier calls would
    // break the expectation of exactly one below.
    QDir(state).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(state));
    // The ledger is built before the damaged file exists. The checks below expect entries() to
    // notice the damage.
    LedgerType ledger(state);
    {
        QFile f(ledger.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Capture starts only after the file is written, so the expected message has to come from
    // entries().
    LogCapture log;
    EXPECT_TRUE(ledger.entries().isEmpty());
    EXPECT_TRUE(log.has("rollterm.terminal", {QString::fromLatin1(ledgerName), QStringLiteral("is damaged"),
                                              ledger.filePath(), QStringLiteral("kept aside as")}))
        << log.all().toStdString();
    // Exactly one file matching *.damaged-* must appear: the damaged ledger moved aside, not
    // copied twice or dropped.
    const QStringList aside = QDir(state).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(state).filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte with what was written.
    EXPECT_EQ(kept.readAll(), content) << "kept as it was";
    ASSERT_TRUE(ledger.add(next));
    // A reopened ledger counts only the new entry, so nothing from the damaged content was merged
    // in.
    EXPECT_EQ(LedgerType(state).count(), 1);
}

// Cut short by a full disk, edited by hand, or an entry without a value the terminal writes.
TEST_F(Ledger, ADamagedFileIsReportedAndKeptAside) {
    // The three inputs are a truncated array, a single object instead of an array, and an entry
    // holding only roll and machine.
    const QByteArray damaged[] = {
        "[{\"roll\": \"12-26121101\", \"machine\"",
        "{\"roll\": \"12-26121101\"}",
        "[{\"roll\": \"12-26121101\", \"machine\": \"M12\"}]",
    };
    for (const QByteArray& content : damaged)
        expectSetAside<RollsInDoubt>(state, content, "ledger of rolls in doubt", roll(QStringLiteral("12-26121103"), 19));
}

// What settling a change reads and compares, and what the operator is told of it, as text.
QStringList settling(const ChangeInDoubt& c) {
    // The change's key, its description, the kept box's text and the time with milliseconds.
    QStringList out{c.key(), c.describe(), c.keptBox().text, c.when.toString(Qt::ISODateWithMs)};
    for (const CheckedRow& row : c.rows()) {
        // For each row, its text and both of its reads, then each column as name=written/before. A
        // column with no before value shows "?".
        out << row.what << row.read.text() << row.lockedRead.text();
        for (const CheckedColumn& col : row.columns)
            out << col.name + u'=' + col.written + u'/' + col.before.value_or(QStringLiteral("?"));
    }
    return out;
}

// One change of each kind, all built from the same listed roll and the same time. The correction
// copies its keys from the listing and changes the room, lot, count and worker. The closing's
// order key repeats the correction's order fields.
std::vector<ChangeInDoubt> changesOfEachKind() {
    const QDateTime when(QDate(2026, 12, 11), QTime(10, 15, 3, 250));
    ListedRoll listed{QStringLiteral("12-26121101"), QStringLiteral("2026/12/11"), QStringLiteral("M12"),
                      QStringLiteral("D"),           QStringLiteral("3"),          QStringLiteral("L-01 '한글'"),
                      QStringLiteral("880.0"),       QStringLiteral("02"),         QStringLiteral("E001"),
                      QStringLiteral("18.40")};
    RollCorrection c;
    c.inspectionRoom = QStringLiteral("03");
    c.lotNumber = QStringLiteral("L-09");
    c.rollCount = QStringLiteral("900");
    c.workerCode = QStringLiteral("E002");
    c.rollNumber = listed.rollNumber;
    c.jobDate = listed.jobDate;
    c.machineCode = listed.machineCode;
    c.shiftCode = listed.shiftCode;
    c.orderSerial = listed.orderSerial;
    c.poNo = QStringLiteral("PO-1");
    c.comCode = QStringLiteral("C01");
    c.wsSerl = QStringLiteral("1");
    c.nameNo = QStringLiteral("2");
    c.smpNo = QStringLiteral("S-7");
    c.bodyGubun = QStringLiteral("B");
    const OrderKey k{QStringLiteral("M12"), QStringLiteral("PO-1"), QStringLiteral("C01"), QStringLiteral("1"),
                     QStringLiteral("2"),   QStringLiteral("S-7"),  QStringLiteral("B")};
    return {ChangeInDoubt::ofCorrection(c, listed, when), ChangeInDoubt::ofDeletion(listed, when),
            ChangeInDoubt::ofClosing(k, when)};
}

// A correction, a deletion and a closing kept together: after a restart each is read back and compared exactly
// as it was kept, and a later change of the same kind and roll replaces the earlier one.
TEST_F(Ledger, KeepsEachKindOfChangeAsItIsSettledAcrossARestart) {
    const std::vector<ChangeInDoubt> kept = changesOfEachKind();
    {
        ChangesInDoubt ledger(state);
        for (const ChangeInDoubt& c : kept)
            ASSERT_TRUE(ledger.add(c));
        ASSERT_TRUE(ledger.add(kept[0])) << "the same change again replaces it";
    }
    const QList<ChangeInDoubt> read = ChangesInDoubt(state).entries();
    ASSERT_EQ(read.size(), 3);
    const std::vector<ChangeInDoubt> inOrder = {kept[1], kept[2], kept[0]};
    for (size_t i = 0; i < inOrder.size(); ++i)
        EXPECT_EQ(settling(read[static_cast<qsizetype>(i)]), settling(inOrder[i]));
    // The correction records the new lot L-09 against the listed lot L-01 as its before value.
    EXPECT_TRUE(settling(kept[0]).join(u'\n').contains(u"LOT_NO=L-09/L-01")) << settling(kept[0]).join(u'\n').toStdString();
    ChangesInDoubt ledger(state);
    // Removing the deletion by its key leaves the correction and the closing.
    ASSERT_TRUE(ledger.remove(kept[1].key()));
    EXPECT_EQ(ledger.count(), 2);
    EXPECT_NE(kept[0].key(), kept[1].key()) << "a correction and a deletion of one roll are two entries";
}

TEST_F(Ledger, AChangeOfAnUnknownKindOrWithoutItsRowsIsADamagedFile) {
    // The first input has a kind no reader accepts. The second is a deletion whose listed roll has
    // only a roll number.
    const QByteArray damaged[] = {
        "[{\"kind\": \"transfer\", \"when\": \"2026-12-11T10:15:03.250\"}]",
        "[{\"kind\": \"deletion\", \"when\": \"2026-12-11T10:15:03.250\", \"listed\": {\"roll\": \"X\"}}]",
    };
    for (const QByteArray& content : damaged)
        expectSetAside<ChangesInDoubt>(state, content, "ledger of changes in doubt", changesOfEachKind()[1]);
}

} // namespace
