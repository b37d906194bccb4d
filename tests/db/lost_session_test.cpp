// A session that lost its terminal, seen through FreeTDS as the terminal sees it. The test server's row locks
// and keep-alive: a session's open write holds its rows; a read under READCOMMITTEDLOCK waits for them (error
// 1222 at the session's lock timeout), a plain read answers from the last committed version; a session whose
// client vanished keeps its transaction and rows for the keep-alive period, then is rolled back; a link that
// is only held looks alive. And the terminal's side: a connection it gives up is reset, not closed in order.
#include "plant_fixture.h"

#include "frame/db_transaction.h"

#include "link_relay.h"
#include "odbc_config.h"
#include "tds_test_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

using namespace rollterm;
using namespace rollterm::testing;
using namespace rollterm::tdstest;
using namespace rollterm::linkrelay;

namespace {

const QString odbcFolder = useOwnOdbcConfiguration();

using Rows = std::vector<QStringList>;

const QString kInsert = QStringLiteral(
    "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, THIS_COUNT, "
    "WEIGHT, "
    "REAL_KG, IPT_CODE, MANAGER, INS_DATE, INS_SCODE) VALUES ('2026/12/11', 'M0301', 1, 'D', 'A01-26121150', "
    "'L-150', 24, 1500, 20, 19.9, '01', 'E001', GETDATE(), 'E001')");
const QString kLockedRead =
    QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WITH (READCOMMITTEDLOCK) WHERE ROLL_NUM = 'A01-26121150'");
const QString kPlainRead = QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121150'");

class RowLocksOverFreeTds : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
    }
    void startServer(int keepAliveMs) {
        ServerSettings s;
        s.plantFile = file;
        s.serverClock = [] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0)); };
        s.keepAliveMs = keepAliveMs;
        server = std::make_unique<TdsTestServer>(s);
        port = server->start();
    }
    std::unique_ptr<ConnectionProvider> connect(uint16_t to, DbAccess& access,
                                                int statementBoundSeconds = 10) {
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = to;
        o.statementTimeoutSeconds = statementBoundSeconds;
        o.tdsVersion = QString::fromLatin1(GetParam());
        auto p = std::make_unique<ConnectionProvider>(o);
        p->Server = QStringLiteral("127.0.0.1");
        p->UserId = QStringLiteral("terminal");
        p->Password = QStringLiteral("knit");
        p->Database = QStringLiteral("KNITPROD");
        EXPECT_TRUE(p->Open()) << p->lastError().toStdString();
        access.SetConnection(*p);
        return p;
    }
    static Rows rows(DbAccess& db, const QString& sql) {
        Rows out;
        if (!db.OpenRecordset(sql, 1, 3)) return {{QStringLiteral("failed: ") + db.lastError()}};
        for (bool more = !db.IsEof(); more; more = db.MoveNext()) {
            QStringList row;
            for (int c = 0; c < db.FieldCount(); ++c)
                row << db.FieldValue(c);
            out.push_back(row);
        }
        db.CloseRecordset();
        return out;
    }
    // A read under the lock that the server refuses with 1222 within the reader's lock timeout.
    static void expectLockTimeout(DbAccess& reader, const QString& sql) {
        const DbStatus read = reader.OpenRecordset(sql, 1, 3);
        ASSERT_FALSE(read) << "answered although the row is held";
        EXPECT_TRUE(reader.lastFailureLockTimeout()) << reader.lastError().toStdString();
        EXPECT_TRUE(reader.lastError().contains(u"Lock request time out period exceeded."))
            << reader.lastError().toStdString();
        EXPECT_EQ(read.kind(), DbErrorKind::Refused) << "a lock timeout leaves the session usable";
    }
    size_t lockedReadsArrived() const {
        const std::vector<QString> b = server->batches();
        return size_t(std::count(b.begin(), b.end(), kLockedRead));
    }
    bool waitForDrop(int withinMs) {
        QElapsedTimer t;
        t.start();
        do {
            for (const Record& r : server->records())
                if (r.kind == u"dropped") return true;
            QThread::msleep(20);
        } while (t.elapsed() < withinMs);
        return false;
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TdsTestServer> server;
    uint16_t port = 0;
};

// One session's open insert and update against another session's reads: the locking read waits (1222 at its
// timeout) for exactly the held rows, a plain read gives the committed version, and the end of the holder's
// transaction (commit or rollback) lets the waiting read through with what it left behind.
TEST_P(RowLocksOverFreeTds, AnOpenWriteHoldsItsRowsAgainstALockingReadOnly) {
    startServer(0);
    DbAccess holder, reader;
    const auto h = connect(port, holder);
    const auto r = connect(port, reader);
    ASSERT_TRUE(reader.Execute(QStringLiteral("SET LOCK_TIMEOUT 300")));
    const QString otherRoll = QStringLiteral(
        "SELECT LOT_NO FROM MK_DAYMAKE WITH (READCOMMITTEDLOCK) WHERE ROLL_NUM = 'A01-26121101'");
    const Rows otherRollBefore = rows(reader, otherRoll);
    ASSERT_EQ(otherRollBefore, Rows{{QStringLiteral("L-100")}});

    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        ASSERT_TRUE(holder.BeginTrans());
        ASSERT_TRUE(holder.Execute(kInsert)) << holder.lastError().toStdString();
        expectLockTimeout(reader, kLockedRead);
        EXPECT_EQ(rows(reader, kPlainRead), Rows{}) << "a plain read answers from the last committed version";
        EXPECT_EQ(rows(reader, otherRoll), otherRollBefore) << "rows the holder did not write are not held";
        // A read without a bound (on a connection of its own thread) waits until the holder ends its
        // transaction, and only then answers.
        std::atomic<bool> ended{false}, answeredAfterTheEnd{false};
        Rows seen;
        const size_t readsBefore = lockedReadsArrived();
        std::thread waiting([&] {
            DbAccess own;
            const auto c = connect(port, own);
            ASSERT_TRUE(own.Execute(QStringLiteral("SET LOCK_TIMEOUT -1")));
            seen = rows(own, kLockedRead);
            answeredAfterTheEnd = ended.load();
        });
        QElapsedTimer t;
        t.start();
        while (lockedReadsArrived() == readsBefore && t.elapsed() < 10000)
            QThread::msleep(10);
        QThread::msleep(300);
        ended = true;
        EXPECT_TRUE(commit ? holder.CommitTrans() : holder.RollbackTrans());
        waiting.join();
        EXPECT_TRUE(answeredAfterTheEnd) << "the locking read answered while the row was still held";
        EXPECT_EQ(seen, commit ? Rows{{QStringLiteral("L-150")}} : Rows{});
    }

    // An update holds the row it changed: the plain read still sees the committed lot.
    ASSERT_TRUE(holder.BeginTrans());
    ASSERT_TRUE(holder.Execute(
        QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-151' WHERE ROLL_NUM = 'A01-26121150'")));
    expectLockTimeout(reader, kLockedRead);
    EXPECT_EQ(rows(reader, kPlainRead), Rows{{QStringLiteral("L-150")}});
    ASSERT_TRUE(holder.RollbackTrans());
    EXPECT_EQ(rows(reader, kLockedRead), Rows{{QStringLiteral("L-150")}}) << "released by the rollback";
}

// The holder's client vanishes (the relay cuts its link) in the middle of its transaction: the server keeps
// the session, its transaction and its rows for the keep-alive period, then rolls it back. A link that is
// only held (no byte passes, but TCP still answers) never looks gone.
TEST_P(RowLocksOverFreeTds, AVanishedClientsRowsAreHeldForTheKeepAlivePeriodThenRolledBack) {
    startServer(1500);
    LinkRelay relay(port);
    DbAccess holder, reader;
    const auto h = connect(relay.start(), holder);
    const auto r = connect(port, reader);
    ASSERT_TRUE(reader.Execute(QStringLiteral("SET LOCK_TIMEOUT 200")));

    // Held: the session lives on past twice the keep-alive period.
    ASSERT_TRUE(holder.BeginTrans());
    ASSERT_TRUE(holder.Execute(kInsert));
    relay.setMode(Direction::Up, Mode::Hold);
    relay.setMode(Direction::Down, Mode::Hold);
    QThread::msleep(3000);
    expectLockTimeout(reader, kLockedRead);
    EXPECT_FALSE(waitForDrop(0)) << "a held link looks alive";

    // Cut: still held within the keep-alive period, then rolled back and released.
    relay.setMode(Direction::Up, Mode::Cut);
    relay.setMode(Direction::Down, Mode::Pass);
    expectLockTimeout(reader, kLockedRead);
    ASSERT_TRUE(waitForDrop(10000)) << "the session of the vanished client is never dropped";
    EXPECT_EQ(rows(reader, kLockedRead), Rows{}) << "its transaction was rolled back";
}

// The local ports of this machine's IPv4 TCP sockets whose far end is `port`, with their states (hex, as the
// kernel lists them: 01 established, 04/05 closing, 06 TIME_WAIT ...).
std::map<uint16_t, QString> clientSocketsTo(uint16_t port) {
    std::map<uint16_t, QString> out;
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    f.readLine();
    while (!f.atEnd()) {
        const QStringList parts = QString::fromLatin1(f.readLine()).simplified().split(u' ');
        if (parts.size() < 4) continue;
        if (parts[2].section(u':', 1).toUShort(nullptr, 16) == port)
            out[parts[1].section(u':', 1).toUShort(nullptr, 16)] = parts[3];
    }
    return out;
}

// A connection given up is reset, whoever closes it (the terminal giving it up, or FreeTDS itself once a
// statement timed out on a link that stopped answering): its socket is gone at once, with nothing left for
// the kernel to deliver (an orderly close would leave it closing, delivering what it still holds, then in
// TIME_WAIT).
TEST_P(RowLocksOverFreeTds, AConnectionGivenUpIsResetSoNothingQueuedOnItArrivesLater) {
    startServer(0);
    LinkRelay relay(port);
    const uint16_t relayPort = relay.start();
    DbAccess db;
    const auto p = connect(relayPort, db, 2);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"given up by the terminal", [&] { p->markLost(QStringLiteral("given up by the test")); }},
        {"closed by the driver after a timeout",
         [&] {
             relay.setMode(Direction::Down, Mode::Hold);
             EXPECT_FALSE(db.OpenRecordset(QStringLiteral("SELECT 3"), 1, 3));
             relay.setMode(Direction::Down, Mode::Pass);
         }},
    };
    for (const auto& [how, giveUp] : ways) {
        SCOPED_TRACE(how);
        ASSERT_EQ(rows(db, QStringLiteral("SELECT 1")), Rows{{QStringLiteral("1")}});
        const std::map<uint16_t, QString> before = clientSocketsTo(relayPort);
        ASSERT_EQ(before.size(), 1u);
        const uint16_t givenUp = before.begin()->first;
        giveUp();
        ASSERT_EQ(rows(db, QStringLiteral("SELECT 2")), Rows{{QStringLiteral("2")}}) << "reopened";
        QThread::msleep(200);
        const std::map<uint16_t, QString> after = clientSocketsTo(relayPort);
        EXPECT_EQ(after.count(givenUp), 0u)
            << "the given-up socket lingers in state " << after.at(givenUp).toStdString();
        EXPECT_EQ(after.size(), 1u) << "one connection, the new one";
    }
}

INSTANTIATE_TEST_SUITE_P(Tds, RowLocksOverFreeTds, ::testing::Values("7.4", "7.0"),
                         [](const auto& info) { return info.param[2] == '4' ? "v74" : "v70"; });

} // namespace
