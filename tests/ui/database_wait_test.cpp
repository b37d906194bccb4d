// The main window on screen while the server is slow to answer a save, over the production path (Qt's ODBC
// driver, unixODBC and FreeTDS to the test TDS server, which holds back its answer to the insert): the cover
// says what the terminal waits for and the seconds left, the shift clock keeps ticking, taps made meanwhile
// (the save button again, a machine) do nothing, and the cover goes with the answer.

#include "../terminal/after_roll_fixture.h"
#include "frame/database_thread.h"
#include "odbc_config.h"
#include "tds_test_server.h"
#include "ui/database_wait_cover.h"
#include "ui/terminal_window.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace rollterm::testing {
namespace {

using namespace rollterm::tdstest;

// unixODBC reads its configuration folder at the first ODBC call of the program.
const QString odbcFolder = useOwnOdbcConfiguration();

const QString kInsert = QStringLiteral("INSERT INTO MK_DAYMAKE");

class DatabaseWaitTest : public AfterRoll {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        ServerSettings s;
        s.plantFile = dir.filePath(QStringLiteral("plant.db"));
        server = std::make_unique<TdsTestServer>(s);
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = server->start();
        o.statementTimeoutSeconds = 30;
        tds = std::make_unique<ConnectionProvider>(o);
        tds->Server = QStringLiteral("127.0.0.1");
        tds->UserId = QStringLiteral("terminal");
        tds->Password = QStringLiteral("knit");
        tds->Database = QStringLiteral("KNITPROD");
        tds->runOnOwnThread(); // as the terminal runs it
        ASSERT_TRUE(tds->Open()) << tds->lastError().toStdString();
        windowProvider = tds.get();
        useFileLabelWindow();
    }
    void TearDown() override {
        release = true;
        if (tds && tds->databaseThread()) tds->databaseThread()->setNotice(nullptr);
        cover.reset();
        window.reset();
        AfterRoll::TearDown();
        tds.reset();
        server.reset();
    }

    // The main window on the offscreen screen, with the waiting cover as the terminal wires it.
    void showWindow() {
        const std::function<void()> tick = v().Timer1->onTick;
        v().Timer1->onTick = [this, tick] {
            tick();
            if (tds->callWaiting()) ++ticksDuringWait;
        };
        window = std::make_unique<ui::TerminalWindow>(*f);
        window->resize(1024, 768);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        cover = std::make_unique<ui::DatabaseWaitCover>(window.get());
        tds->databaseThread()->setNotice(cover.get());
    }
    QWidget* widgetOf(const Element* e) const { return window->findChild<QWidget*>(e->name); }

    // The server holds the roll's insert, unrun and unanswered, until the test releases it.
    void holdTheInsertsAnswer() {
        server->addHook(HookPoint::Statement, [this](HookContext& c) {
            if (c.kind != u"batch" || !c.text.contains(kInsert)) return HookResult::Continue;
            held = true;
            QElapsedTimer t;
            t.start();
            while (!release && t.elapsed() < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return HookResult::Continue;
        });
    }

    std::unique_ptr<TdsTestServer> server;
    std::unique_ptr<ConnectionProvider> tds;
    std::unique_ptr<ui::TerminalWindow> window;
    std::unique_ptr<ui::DatabaseWaitCover> cover;
    std::atomic<bool> held{false}, release{false};
    int ticksDuringWait = 0;
};

TEST_F(DatabaseWaitTest, TheCoverShowsWhatTheSaveWaitsForAndTapsMadeMeanwhileDoNothing) {
    addOrder(Order{});
    chooseMachine();
    takeUp(1);
    ASSERT_TRUE(v().SP4->visible) << messages.last().text.toStdString();
    v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
    ASSERT_NO_FATAL_FAILURE(showWindow());
    int machine = 0;
    for (int i = 1; i <= 60; ++i)
        if (v().BTN_HO[i]->visible && v().BTN_HO[i]->tag == u"M12") machine = i;
    ASSERT_NE(machine, 0);
    holdTheInsertsAnswer();
    statements.clear();
    messages.clear();

    // While the insert waits: once the cover is up and the clock has ticked, the operator taps the save
    // button again and a machine button, then the server answers.
    DatabaseWaitText shown;
    bool tapped = false;
    QTimer during;
    during.setInterval(20);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!held || tapped || !cover->shownCover() || ticksDuringWait < 1) return;
        tapped = true;
        shown = cover->shownText();
        EXPECT_TRUE(cover->shownCover()->geometry().contains(window->rect()))
            << "the whole window is covered";
        QTest::mouseClick(widgetOf(v().BTNSAVE), Qt::LeftButton);
        QTest::mouseClick(widgetOf(v().BTN_HO[machine]), Qt::LeftButton);
        QTest::keyClick(window.get(), Qt::Key_Return);
        release = true;
    });
    during.start();
    QTest::mouseClick(widgetOf(v().BTNSAVE), Qt::LeftButton);
    during.stop();
    release = true;
    QTest::qWait(300); // anything a tap left queued would run now

    ASSERT_TRUE(tapped) << "the cover never showed during the held save";
    EXPECT_EQ(shown.korean, QStringLiteral("서버의 응답을 기다리고 있습니다 (단 저장)"));
    EXPECT_EQ(shown.english, QStringLiteral("Waiting for the server: saving the roll"));
    EXPECT_TRUE(shown.secondsLeft.endsWith(QStringLiteral(" s left"))) << shown.secondsLeft.toStdString();
    EXPECT_GE(ticksDuringWait, 1) << "the shift clock ticked during the wait";
    EXPECT_EQ(cover->shownCover(), nullptr) << "the cover went with the answer";
    EXPECT_FALSE(tds->callWaiting());

    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("1"))
        << "exactly one roll";
    EXPECT_EQ(labelFiles(), 1);
    ASSERT_EQ(statements.size(), 1) << statements.join(u'\n').toStdString();
    EXPECT_TRUE(statements[0].startsWith(kInsert)) << "no routine ran for the taps, during or after the wait";
    EXPECT_FALSE(v().SP3->visible) << "the machine tap did not open the work-order board";
    EXPECT_TRUE(v().SP1->visible) << "the save ended on the start panel";
}

} // namespace
} // namespace rollterm::testing
