// Rolls and changes in doubt over the production path: the window's connection goes through a link relay the
// test cuts, FreeTDS and the test TDS server, whose sessions hold the rows they write and outlive a vanished
// client for a keep-alive period. A save whose commit lost the link goes into the ledger while the old session
// may still commit, and the terminal settles it by itself on the idle start panel: a stored roll's label
// prints once, a roll not stored is to be entered again. Nothing is sent twice; no label without its row, no
// row without a label or a ledger entry. A correction, a deletion and an order closing go the same way through
// the ledger of changes in doubt.
#include "after_roll_fixture.h"

#include "labels/label_ledger.h"
#include "terminal/changes_in_doubt.h"

#include "link_relay.h"
#include "odbc_config.h"
#include "tds_test_server.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

using namespace rollterm;
using namespace rollterm::testing;
using namespace rollterm::tdstest;
using namespace rollterm::linkrelay;

namespace {

const QString odbcFolder = useOwnOdbcConfiguration();

// How long the server keeps the session of a vanished client (its open transaction and the rows it holds).
constexpr int kKeepAliveMs = 4000;

const QString kRoll = QStringLiteral("12-26121101");

class DoubtRoad : public AfterRoll, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        ServerSettings s;
        s.plantFile = dir.filePath(QStringLiteral("plant.db"));
        s.serverClock = [] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0, 5)); };
        s.keepAliveMs = kKeepAliveMs;
        server = std::make_unique<TdsTestServer>(s);
        relay = std::make_unique<LinkRelay>(server->start());
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = relay->start();
        o.tdsVersion = QString::fromLatin1(GetParam());
        o.statementTimeoutSeconds = 2;
        tds = std::make_unique<ConnectionProvider>(o);
        tds->Server = QStringLiteral("127.0.0.1");
        tds->UserId = QStringLiteral("terminal");
        tds->Password = QStringLiteral("knit");
        tds->Database = QStringLiteral("KNITPROD");
        ASSERT_TRUE(tds->Open()) << tds->lastError().toStdString();
        windowProvider = tds.get();
        state = dir.filePath(QStringLiteral("state"));
        waitingLabels = std::make_unique<LabelLedger>(state);
        labelLedger = waitingLabels.get();
        openLedger();
        labelFolder = dir.filePath(QStringLiteral("labels"));
        fileLabels = std::make_unique<DirectLabelWindow>(labels, labelBackendFactory(u"file:" + labelFolder),
                                                         messages, clock, waitingLabels.get());
        labelWindow = fileLabels.get();
        startWindow();
    }
    void TearDown() override {
        AfterRoll::TearDown();
        tds.reset();
        relay.reset();
        server.reset();
    }
    // The server holds every commit (the old session's transaction stays open, its rows locked) until the
    // test lets it go on, or for a minute at most.
    void holdCommitsUntil(std::atomic<bool>& goesOn) {
        server->addHook(HookPoint::BeforeCommit, [&goesOn](HookContext&) {
            QElapsedTimer t;
            t.start();
            while (!goesOn && t.elapsed() < 60000)
                QThread::msleep(10);
            return HookResult::Continue;
        });
    }
    // The ledger of rolls in doubt as a terminal (re)started now reads it.
    void openLedger() {
        doubts = std::make_unique<RollsInDoubt>(state);
        rollsInDoubt = doubts.get();
        changes = std::make_unique<ChangesInDoubt>(state);
        changesInDoubt = changes.get();
    }

    // The terminal restarted: the ledgers as it now reads them, shown on its start panel.
    void restartTerminal() {
        f.reset();
        openLedger();
        startWindow();
        EXPECT_TRUE(v().PICDOUBT->visible) << "the ledger survives the restart";
    }

    // An order taken up on machine M12, the scale at 12.31 kg (billed 12.4 kg), and the save tapped.
    void saveRoll() {
        addOrder({});
        chooseMachine();
        takeUp(1);
        ASSERT_TRUE(v().SP4->visible) << messages.last().text.toStdString();
        messages.clear();
        v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
        f->BTNSAVE_Click();
    }
    int storedRows() {
        return scalar(u"SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '" + kRoll + u'\'').toInt();
    }
    int sent(const QString& text) const {
        int n = 0;
        for (const QString& b : server->batches())
            n += b.contains(text) ? 1 : 0;
        return n;
    }
    // The promises that hold in every case.
    void expectEveryRollAccountedFor() {
        const int rows = storedRows();
        EXPECT_LE(rows, 1) << "stored twice";
        if (labelFiles() > 0) {
            EXPECT_EQ(rows, 1) << "a label without its row";
        }
        if (rows == 1) {
            EXPECT_TRUE(labelFiles() == 1 || doubts->count() == 1 || waitingLabels->waiting().contains(kRoll))
                << "a stored roll without a label or a ledger entry";
        }
        EXPECT_EQ(sent(QStringLiteral("INSERT INTO MK_DAYMAKE")), 1) << "the roll is sent once";
    }
    // Exactly one box since the last clear, and it says `text`.
    void expectOneBoxSaying(const QString& text) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.last().title, QStringLiteral("Save"));
        EXPECT_TRUE(messages.last().text.contains(text)) << messages.last().text.toStdString();
    }
    // The save's own box when the roll went into the ledger.
    void expectKeptInDoubt() {
        expectOneBoxSaying(
            u"The server connection was lost: could not check whether roll " + kRoll +
            u" was saved. The terminal keeps this roll and will settle it once the connection is "
            u"back. Do not enter it again.");
        EXPECT_EQ(doubts->count(), 1);
        EXPECT_TRUE(v().PICDOUBT->visible);
        EXPECT_EQ(labelFiles(), 0);
        messages.clear();
    }
    bool serverDroppedASession(int withinMs) const {
        QElapsedTimer t;
        t.start();
        do {
            for (const Record& r : server->records())
                if (r.kind == u"dropped") return true;
            QThread::msleep(20);
        } while (t.elapsed() < withinMs);
        return false;
    }

    std::unique_ptr<TdsTestServer> server;
    std::unique_ptr<LinkRelay> relay;
    std::unique_ptr<ConnectionProvider> tds;
    QString state;
    std::unique_ptr<LabelLedger> waitingLabels;
    std::unique_ptr<RollsInDoubt> doubts;
    std::unique_ptr<ChangesInDoubt> changes;
};

// (e) A late commit: the server takes the commit but stalls before doing it (its log disk, say) past the
// statement bound. The terminal gives the connection up; its check, a read under a lock, finds the row still
// held by the old session and keeps the roll in the ledger. The commit then goes through. The terminal
// settles the roll by itself (never while the operator is entering another roll), prints its label once and
// tells the operator once; also after a restart in between.
TEST_P(DoubtRoad, ALateCommitEndsInTheLedgerAndIsSettledWithItsLabel) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted in between" : "without a restart");
        std::atomic<bool> commitGoesOn{false};
        server->clearHooks();
        holdCommitsUntil(commitGoesOn);
        saveRoll();
        expectKeptInDoubt();
        EXPECT_EQ(storedRows(), 0) << "not committed yet";
        EXPECT_EQ(
            sent(QStringLiteral(" FROM MK_DAYMAKE WITH (READCOMMITTEDLOCK) WHERE ROLL_NUM = '") + kRoll), 1)
            << "the check reads under a lock";
        EXPECT_EQ(sent(QStringLiteral("SET LOCK_TIMEOUT 500")), 1);
        EXPECT_EQ(sent(QStringLiteral("SET LOCK_TIMEOUT -1")), 1) << "the session's lock timeout is set back";

        commitGoesOn = true;
        QElapsedTimer t;
        t.start();
        while (storedRows() == 0 && t.elapsed() < 10000)
            QThread::msleep(20);
        ASSERT_EQ(storedRows(), 1) << "the late commit went through";
        expectEveryRollAccountedFor();

        // The operator is entering another roll: no box comes up, nothing is settled meanwhile.
        chooseMachine();
        takeUp(1);
        messages.clear();
        idleFor(40000);
        EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
        EXPECT_EQ(doubts->count(), 1);
        f->BTNCANCEL_Click();

        if (restart) restartTerminal();
        idleFor(20000);
        expectOneBoxSaying(u"Roll " + kRoll +
                           u", kept since the server connection was lost, was saved. Its label prints now.");
        EXPECT_EQ(labelFiles(), 1);
        EXPECT_EQ(doubts->count(), 0);
        EXPECT_FALSE(v().PICDOUBT->visible);
        EXPECT_TRUE(waitingLabels->waiting().isEmpty());
        expectEveryRollAccountedFor();
        idleFor(60000);
        EXPECT_EQ(messages.shown.size(), 1u) << "told once";
        EXPECT_EQ(labelFiles(), 1) << "printed once";

        messages.clear();
        server->clearRecords();
        QDir(labelFolder).removeRecursively();
        rawSql(QStringLiteral("DELETE FROM MK_DAYMAKE"));
        for (const char* table :
             {"MK_ROLL_ORDER", "MK_DAY_ORDER", "MK_JSTYLE", "MK_WORKSHEET", "MK_WS_PATTERN"})
            rawSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

// The link cut exactly as the commit travels: the COMMIT never reaches the server, but the server does not
// know the terminal is gone until its keep-alive period is over, so the old session still holds the row.
// Meanwhile the roll stays in doubt (1222: nothing decided, nothing printed, no box); once the server has
// dropped the session and rolled it back, the roll is settled as not stored and the operator is told to enter
// it again.
TEST_P(DoubtRoad, ARollWhoseOldSessionIsDroppedByTheKeepAliveIsToBeEnteredAgain) {
    const QString commit = QStringLiteral("COMMIT TRANSACTION");
    relay->setModeAt(Direction::Up,
                     QByteArray(reinterpret_cast<const char*>(commit.utf16()), commit.size() * 2), Mode::Cut);
    saveRoll();
    EXPECT_TRUE(relay->markReached(Direction::Up));
    expectKeptInDoubt();
    EXPECT_EQ(storedRows(), 0);

    // Still held: the try finds the lock taken, decides nothing and shows nothing.
    const int readsBefore = sent(QStringLiteral("WITH (READCOMMITTEDLOCK)"));
    idleFor(20000);
    EXPECT_GT(sent(QStringLiteral("WITH (READCOMMITTEDLOCK)")), readsBefore) << "a settle try was made";
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(doubts->count(), 1);
    EXPECT_EQ(labelFiles(), 0);
    expectEveryRollAccountedFor();

    ASSERT_TRUE(serverDroppedASession(3 * kKeepAliveMs));
    idleFor(20000);
    expectOneBoxSaying(
        u"Roll " + kRoll +
        u" (machine M12, lot L-01, 12.4 kg), kept since the server connection was lost, was not "
        u"saved. Please enter this roll again.");
    EXPECT_EQ(doubts->count(), 0);
    EXPECT_FALSE(v().PICDOUBT->visible);
    EXPECT_EQ(labelFiles(), 0);
    EXPECT_EQ(storedRows(), 0);
    expectEveryRollAccountedFor();
}

// The link lost under the INSERT itself (its answer never comes back, the statement bound runs out): the old
// session holds the inserted row, but the terminal never sent it a COMMIT, so it can only end in a rollback.
// The roll is plainly not saved: the save's failure box, nothing in the ledger, no label. Entered again, it
// is stored once with one label (once the old session is gone and its row with it).
TEST_P(DoubtRoad, ALinkLostUnderTheInsertItselfIsNotSavedAndNeverInDoubt) {
    f->terminalDb()->statementObserver = [this](const QString& st) {
        statements << st;
        if (st.startsWith(u"INSERT INTO MK_DAYMAKE") && sent(QStringLiteral("INSERT INTO MK_DAYMAKE")) == 0)
            relay->setMode(Direction::Down, Mode::Hold);
    };
    saveRoll();
    relay->setMode(Direction::Down, Mode::Pass);
    expectOneBoxSaying(QStringLiteral("Could not be saved. Please try again."));
    EXPECT_EQ(doubts->count(), 0) << "never in doubt";
    EXPECT_FALSE(v().PICDOUBT->visible);
    EXPECT_EQ(labelFiles(), 0);
    EXPECT_EQ(sent(QStringLiteral("INSERT INTO MK_DAYMAKE")), 1) << "the INSERT reached the server";
    EXPECT_EQ(sent(QStringLiteral("COMMIT TRANSACTION")), 0) << "no COMMIT ever followed it";

    ASSERT_TRUE(serverDroppedASession(3 * kKeepAliveMs));
    EXPECT_EQ(storedRows(), 0) << "the old session was rolled back";
    messages.clear();
    chooseMachine();
    takeUp(1);
    messages.clear();
    v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(storedRows(), 1);
    EXPECT_EQ(labelFiles(), 1);
    EXPECT_EQ(doubts->count(), 0);
}

// A change the operator makes to what is stored, with what the plant holds of it.
struct Change {
    const char* name;
    std::function<void()> prepare, act;
    QString state;                 // a query of what the plant holds of the change (its columns joined by '/')
    QString stored, unchanged;     // its answer with the change stored, and without it
    QString title, marker;         // the boxes' title; a piece of the change's statement
    QString kept, saved, notSaved; // what the operator is told: kept, settled as stored, as not stored
};

class ChangeDoubtRoad : public DoubtRoad {
  protected:
    std::vector<Change> changeCases() {
        Order second;
        second.po = QStringLiteral("PO-2");
        second.serl = 2;
        const auto listRoll = [this] {
            addOrder({});
            addRoll({});
            listCurrentShift();
            f->SS1_Click(3, 1);
        };
        return {
            {"correction",
             [=, this] {
                 listRoll();
                 v().LBLLOT_NO->caption = QStringLiteral("L-09");
             },
             [this] {
                 messages.answer({BoxAnswer::Yes});
                 f->BTNMOD_Click();
             },
             QStringLiteral("SELECT (SELECT LOT_NO FROM MK_DAYMAKE), (SELECT LOT_NO FROM MK_ROLL_ORDER WHERE "
                            "PO_NO = 'PO-1')"),
             QStringLiteral("L-09/L-09"), QStringLiteral("L-01/L-01"), QStringLiteral("Update"),
             QStringLiteral("UPDATE MK_DAYMAKE"),
             u"The server connection was lost: could not check whether roll " + kRoll +
                 u" was updated. The terminal keeps this update and will settle it once the connection is "
                 u"back. Do not update it again.",
             u"The update of roll " + kRoll + u", kept since the server connection was lost, was saved.",
             u"The update of roll " + kRoll +
                 u", kept since the server connection was lost, was not saved. Please update it again."},
            {"deletion", listRoll,
             [this] {
                 messages.answer({BoxAnswer::Yes});
                 f->BTNDEL_Click();
             },
             QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"), QStringLiteral("0"), QStringLiteral("1"),
             QStringLiteral("Delete"), QStringLiteral("DELETE FROM MK_DAYMAKE"),
             u"The server connection was lost: could not check whether roll " + kRoll +
                 u" was deleted. The terminal keeps this deletion and will settle it once the connection is "
                 u"back. Do not delete it again.",
             u"The deletion of roll " + kRoll + u", kept since the server connection was lost, was saved.",
             u"The deletion of roll " + kRoll +
                 u", kept since the server connection was lost, was not saved: the roll is still stored. "
                 u"Please delete it again."},
            {"order closing",
             [=, this] {
                 addOrder({});
                 addOrder(second); // a second order on the board lets the first be closed at any hour
                 chooseMachine();
             },
             [this] {
                 messages.answer({BoxAnswer::Yes});
                 f->BTNEND_Click(1);
             },
             QStringLiteral("SELECT COUNT(*) FROM MK_ROLL_ORDER WHERE HIDE_YN = 'Y'"), QStringLiteral("1"),
             QStringLiteral("0"), QStringLiteral("Warning"), QStringLiteral("HIDE_YN = 'Y'"),
             QStringLiteral("The server connection was lost: could not check whether work order PO-1 (machine "
                            "M12) was closed. The terminal keeps this closing and will settle it once the "
                            "connection is back."),
             QStringLiteral(
                 "The closing of work order PO-1 (machine M12), kept since the server connection was lost, "
                 "was saved."),
             QStringLiteral("The closing of work order PO-1 (machine M12), kept since the server connection was "
                            "lost, was not saved. Please close it again.")},
        };
    }
    QString held(const Change& c) { return firstRow(c.state).join(u'/'); }
    void clearPlant() {
        for (const char* table : {"MK_DAYMAKE", "MK_ROLL_ORDER", "MK_DAY_ORDER", "MK_JSTYLE", "MK_WORKSHEET",
                                  "MK_WS_PATTERN"})
            rawSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        messages.clear();
        server->clearRecords();
        server->clearHooks();
    }
    // Exactly one box that tells something (the question before the change left out), under `title`, saying
    // `text`.
    void expectToldOnce(const Change& c, const QString& text) {
        std::vector<MessageBox> told;
        for (const MessageBox& m : messages.shown)
            if (m.buttons == BoxButtons::Ok) told.push_back(m);
        ASSERT_EQ(told.size(), 1u) << messages.last().text.toStdString();
        EXPECT_EQ(told[0].title, c.title);
        EXPECT_TRUE(told[0].text.contains(text)) << told[0].text.toStdString();
    }
    // The change's own box when it went into the ledger; the terminal back on its start panel for a roll's
    // change (a closing stays on the machine's board until the idle return).
    void expectChangeKept(const Change& c) {
        expectToldOnce(c, c.kept);
        EXPECT_EQ(changes->count(), 1);
        EXPECT_TRUE(v().PICDOUBT->visible);
        EXPECT_TRUE(v().PICDOUBT->face.lines.last().contains(u"1 CHANGE(S) IN DOUBT"))
            << v().PICDOUBT->face.lines.last().toStdString();
        EXPECT_EQ(sent(c.marker), 1) << "the change reached the server once";
        messages.clear();
    }
    void expectSettled(const Change& c, const QString& text, const QString& state) {
        expectToldOnce(c, text);
        EXPECT_EQ(changes->count(), 0);
        EXPECT_FALSE(v().PICDOUBT->visible);
        EXPECT_EQ(held(c), state);
        EXPECT_EQ(sent(c.marker), 1) << "never sent again";
        messages.clear();
        idleFor(60000);
        EXPECT_TRUE(messages.shown.empty()) << "told once: " << messages.last().text.toStdString();
    }
};

// (e) for a correction, a deletion and an order closing: the server takes the commit but stalls past the
// statement bound. The check, a read under a lock, finds the rows still held by the old session: the change
// is kept in the ledger of changes in doubt, the operator is told not to make it again. The commit then goes
// through, and on the idle start panel the terminal settles the change and tells the operator once; also
// after a restart in between.
TEST_P(ChangeDoubtRoad, ALateCommitOfAChangeEndsInTheLedgerAndIsSettled) {
    for (const Change& c : changeCases()) {
        for (const bool restart : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (restart ? ", restarted in between" : ""));
            clearPlant();
            c.prepare();
            std::atomic<bool> commitGoesOn{false};
            holdCommitsUntil(commitGoesOn);
            messages.clear();
            c.act();
            expectChangeKept(c);
            EXPECT_EQ(held(c), c.unchanged) << "not committed yet";
            EXPECT_GE(sent(QStringLiteral("WITH (READCOMMITTEDLOCK)")), 1) << "the check reads under a lock";
            EXPECT_EQ(sent(QStringLiteral("SET LOCK_TIMEOUT -1")), sent(QStringLiteral("SET LOCK_TIMEOUT 500")))
                << "the session's lock timeout is set back";

            commitGoesOn = true;
            QElapsedTimer t;
            t.start();
            while (held(c) != c.stored && t.elapsed() < 10000)
                QThread::msleep(20);
            ASSERT_EQ(held(c), c.stored) << "the late commit went through";
            server->clearHooks();
            if (restart) restartTerminal();
            idleFor(80000);
            expectSettled(c, c.saved, c.stored);
        }
    }
}

// The link cut as the commit travels: the COMMIT never reaches the server, whose session holds the rows until
// its keep-alive period is over. Meanwhile the change stays in doubt (nothing decided, no box); once the
// server has dropped the session and rolled it back, the operator is told the change was not saved.
TEST_P(ChangeDoubtRoad, AChangeWhoseOldSessionIsDroppedByTheKeepAliveIsToBeMadeAgain) {
    for (const Change& c : changeCases()) {
        SCOPED_TRACE(c.name);
        clearPlant();
        c.prepare();
        const QString commit = QStringLiteral("COMMIT TRANSACTION");
        relay->setModeAt(Direction::Up,
                         QByteArray(reinterpret_cast<const char*>(commit.utf16()), commit.size() * 2),
                         Mode::Cut);
        messages.clear();
        c.act();
        EXPECT_TRUE(relay->markReached(Direction::Up));
        relay->setMode(Direction::Up, Mode::Pass);
        expectChangeKept(c);

        const int readsBefore = sent(QStringLiteral("WITH (READCOMMITTEDLOCK)"));
        idleFor(80000);
        if (!serverDroppedASession(0)) {
            EXPECT_GT(sent(QStringLiteral("WITH (READCOMMITTEDLOCK)")), readsBefore) << "a settle try was made";
            EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
            EXPECT_EQ(changes->count(), 1);
        }
        ASSERT_TRUE(serverDroppedASession(3 * kKeepAliveMs));
        idleFor(20000);
        expectSettled(c, c.notSaved, c.unchanged);
    }
}

INSTANTIATE_TEST_SUITE_P(TdsVersions, ChangeDoubtRoad, ::testing::Values("7.0", "7.4"), [](const auto& info) {
    return std::string("tds") + (info.param[2] == '0' ? "70" : "74");
});

INSTANTIATE_TEST_SUITE_P(TdsVersions, DoubtRoad, ::testing::Values("7.0", "7.4"), [](const auto& info) {
    return std::string("tds") + (info.param[2] == '0' ? "70" : "74");
});

} // namespace
