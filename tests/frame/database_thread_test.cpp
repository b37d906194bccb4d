// The plant database on a thread of its own: every step runs there while the caller's timers go on, the
// operator's input during a wait is dropped (not delivered afterwards), a call made by a timer while another
// waits comes back in order, and a transaction never goes on on a connection reopened under it.
#include "frame/app_error.h"
#include "frame/database_thread.h"
#include "frame/db_access.h"
#include "frame/db_transaction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace rollterm;

namespace {

// Records the events that reach it.
class EventRecorder : public QObject {
  public:
    std::vector<QEvent::Type> seen;
    bool event(QEvent* e) override {
        seen.push_back(e->type());
        return true;
    }
    int count(QEvent::Type t) const { return static_cast<int>(std::count(seen.begin(), seen.end(), t)); }
};

class RecordingNotice : public DatabaseWaitNotice {
  public:
    std::vector<DatabaseWait> begun;
    int ended = 0;
    void waitBegins(const DatabaseWait& wait) override { begun.push_back(wait); }
    void waitEnds() override { ++ended; }
};

// A job that holds the database thread until `release` is set (or ten seconds pass, so a broken test ends).
void holdUntil(const std::atomic<bool>& release) {
    QElapsedTimer t;
    t.start();
    while (!release && t.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Runs `onTick` every 5 ms on the calling thread while it lives.
struct Ticker {
    explicit Ticker(std::function<void()> onTick) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, std::move(onTick));
        timer.start();
    }
    QTimer timer;
};

TEST(DatabaseThread, TimersRunAndTheOperatorsInputIsDroppedWhileACallWaits) {
    DatabaseThread thread;
    RecordingNotice notice;
    thread.setNotice(&notice);
    EventRecorder target;
    std::atomic<bool> release{false};
    int ticks = 0;
    bool waitingSeen = false;
    Ticker ticker([&] {
        if (++ticks == 1) {
            waitingSeen = thread.waiting();
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress,
                                   QEvent::TouchBegin, QEvent::User})
                QCoreApplication::postEvent(&target, new QEvent(t));
        }
        if (ticks == 5) release = true;
    });
    thread.run([&] { holdUntil(release); }, DatabaseWait{QStringLiteral("roll save"), 30});
    EXPECT_GE(ticks, 5) << "the caller's timers ran during the wait";
    EXPECT_TRUE(waitingSeen);
    EXPECT_FALSE(thread.waiting());
    QCoreApplication::processEvents();
    EXPECT_EQ(target.count(QEvent::User), 1) << "other events are delivered during the wait";
    EXPECT_EQ(target.count(QEvent::MouseButtonPress) + target.count(QEvent::MouseButtonRelease) +
                  target.count(QEvent::KeyPress) + target.count(QEvent::TouchBegin),
              0)
        << "taps and keys made during the wait are dropped, not delivered afterwards";
    ASSERT_EQ(notice.begun.size(), 1u);
    EXPECT_EQ(notice.begun[0].action, QStringLiteral("roll save"));
    EXPECT_EQ(notice.begun[0].boundSeconds, 30);
    EXPECT_EQ(notice.ended, 1);

    QCoreApplication::postEvent(&target, new QEvent(QEvent::KeyPress));
    QCoreApplication::processEvents();
    EXPECT_EQ(target.count(QEvent::KeyPress), 1) << "after the wait, input reaches the window again";
}

TEST(DatabaseThread, ACallMadeByATimerWhileAnotherWaitsIsQueuedBehindItAndBothComeBack) {
    DatabaseThread thread;
    std::atomic<bool> release{false};
    QStringList ran, returned; // ran: on the database thread, in its order
    bool nestedDone = false;
    Ticker ticker([&] {
        if (nestedDone || ran.isEmpty()) return;
        nestedDone = true;
        release = true;
        thread.run([&] { ran << QStringLiteral("timer's call"); }, {});
        returned << QStringLiteral("timer's call");
    });
    thread.run(
        [&] {
            ran << QStringLiteral("first call");
            holdUntil(release);
        },
        {});
    returned << QStringLiteral("first call");
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first call"), QStringLiteral("timer's call")}));
    EXPECT_EQ(returned, (QStringList{QStringLiteral("timer's call"), QStringLiteral("first call")}))
        << "the nested wait ends first; the first call returns after it, with its own answer";
}

TEST(DatabaseThread, AWindowOpenedDuringAWaitGetsItsInput) {
    // A message box opened by a timer while a call waits runs its own event loop: its taps must reach it, or
    // nobody could close it and the wait could never end.
    DatabaseThread thread;
    EventRecorder box;
    std::atomic<bool> release{false};
    bool opened = false;
    Ticker ticker([&] {
        if (opened) return;
        opened = true;
        QEventLoop boxLoop;
        QCoreApplication::postEvent(&box, new QEvent(QEvent::MouseButtonPress));
        QTimer::singleShot(20, &boxLoop, &QEventLoop::quit);
        boxLoop.exec();
        release = true;
    });
    thread.run([&] { holdUntil(release); }, {});
    EXPECT_EQ(box.count(QEvent::MouseButtonPress), 1);
}

TEST(DatabaseThread, WhatAJobThrowsReachesTheCaller) {
    DatabaseThread thread;
    EXPECT_THROW(thread.run([] { throw AppError(QStringLiteral("boom")); }, {}), AppError);
    int value = 0;
    thread.run([&] { value = 7; }, {});
    EXPECT_EQ(value, 7) << "the thread serves the next call";
}

struct ThreadedPlant : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
    RecordingNotice notice;

    void SetUp() override {
        DatabaseOptions o;
        o.file = dir.filePath(QStringLiteral("plant.db"));
        o.createFile = true;
        provider = std::make_unique<ConnectionProvider>(o);
        provider->runOnOwnThread();
        provider->databaseThread()->setNotice(&notice);
        ASSERT_TRUE(provider->Open()) << provider->lastError().toStdString();
        db.SetConnection(*provider);
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE T (A TEXT, B INTEGER)")));
    }
};

TEST_F(ThreadedPlant, EveryStepRunsOnTheDatabaseThreadAndTheCallerSeesItsRows) {
    std::set<QThread*> threads;
    db.statementObserver = [&](const QString&) { threads.insert(QThread::currentThread()); };
    const DbStatus write = runWrite(db, QStringLiteral("roll save"), [&]() -> DbStatus {
        return db.Execute(QStringLiteral("INSERT INTO T VALUES ('김', 1), ('b', 2)"));
    });
    ASSERT_TRUE(write.ok()) << db.lastError().toStdString();
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT A, B FROM T ORDER BY B")));
    ASSERT_EQ(db.RecordCount(), 2);
    EXPECT_EQ(db.FieldValue(0), QStringLiteral("김"));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), QThread::currentThread()) << "no statement ran on the caller's thread";
    EXPECT_FALSE(provider->Connection().isValid()) << "the connection belongs to the database thread";
    // The write's steps named it for the cover; the read after it did not.
    std::set<QString> actions;
    for (const DatabaseWait& w : notice.begun)
        actions.insert(w.action);
    EXPECT_EQ(actions, (std::set<QString>{QStringLiteral("roll save"), QString()}));
    EXPECT_EQ(notice.begun.back().action, QString());
    EXPECT_EQ(notice.ended, static_cast<int>(notice.begun.size()));
}

TEST_F(ThreadedPlant, ATransactionDoesNotGoOnOnAConnectionReopenedWhileItWaited) {
    // A timer's call found the connection lost and reopened it while a write was open: the write's rows went
    // with the old connection, and its next statement must not run on the new one as if nothing happened.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO T VALUES ('lost', 1)")));
    provider->markLost(QStringLiteral("the link dropped"));
    DbAccess timersCall;
    timersCall.SetConnection(*provider);
    ASSERT_TRUE(timersCall.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM T")));
    const DbStatus second = db.Execute(QStringLiteral("INSERT INTO T VALUES ('second', 2)"));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.kind(), DbErrorKind::LostLink);
    EXPECT_FALSE(db.CommitTrans());
    (void)db.RollbackTrans();
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM T")));
    EXPECT_EQ(db.FieldValue(0), QStringLiteral("0")) << "nothing of the write is stored";
}

TEST(DatabaseWaitText, SaysWhatTheTerminalWaitsForAndTheSecondsLeft) {
    struct Case {
        DatabaseWait wait;
        double waited;
        const char16_t* korean;
        const char16_t* english;
        const char16_t* left;
    };
    const Case cases[] = {
        {{QStringLiteral("roll save"), 5},
         0.5,
         u"서버의 응답을 기다리고 있습니다 (단 저장)",
         u"Waiting for the server: saving the roll",
         u"5초 남음  /  5 s left"},
        {{QStringLiteral("order closing"), 30},
         12.2,
         u"서버의 응답을 기다리고 있습니다 (작업지시 마감)",
         u"Waiting for the server: closing the work order",
         u"18초 남음  /  18 s left"},
        {{QString(), 5},
         7.0,
         u"서버의 응답을 기다리고 있습니다 (자료 조회)",
         u"Waiting for the server: reading the data",
         u"0초 남음  /  0 s left"},
        // Over FreeTDS: past the bound the statement is being cancelled, and the connection is given up when
        // the server does not answer that either.
        {{QStringLiteral("roll save"), 30, 30},
         29.5,
         u"서버의 응답을 기다리고 있습니다 (단 저장)",
         u"Waiting for the server: saving the roll",
         u"1초 남음  /  1 s left"},
        {{QStringLiteral("roll save"), 30, 30},
         41.2,
         u"서버의 응답을 기다리고 있습니다 (단 저장)",
         u"Waiting for the server: saving the roll",
         u"응답 없음 - 19초 후 연결을 끊습니다  /  No answer - giving up in 19 s"},
        {{QStringLiteral("roll save"), 30, 30},
         75.0,
         u"서버의 응답을 기다리고 있습니다 (단 저장)",
         u"Waiting for the server: saving the roll",
         u"응답 없음 - 0초 후 연결을 끊습니다  /  No answer - giving up in 0 s"},
        {{QStringLiteral("memo save"), 0},
         3.0,
         u"서버의 응답을 기다리고 있습니다 (메모 저장)",
         u"Waiting for the server: saving the memo",
         u""},
    };
    for (const Case& c : cases) {
        const DatabaseWaitText t = databaseWaitText(c.wait, c.waited);
        EXPECT_EQ(t.korean, QString::fromUtf16(c.korean));
        EXPECT_EQ(t.english, QString::fromUtf16(c.english));
        EXPECT_EQ(t.secondsLeft, QString::fromUtf16(c.left)) << c.wait.action.toStdString();
    }
}

} // namespace
