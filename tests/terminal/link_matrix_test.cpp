// The main window's writes over the production path (Qt's ODBC driver, unixODBC, FreeTDS) through a link the
// test cuts, at TDS 7.4 (encrypted, the default) and 7.0: the link held before the commit past the statement
// bound, the commit lost, the commit's answer lost, the link still down when the terminal checks, and another
// terminal saving under the same number while this one is cut off. Every case shows the operator one exact
// message; no label without its own row, no row without a label or a ledger entry, no change that cannot be
// checked without a ledger entry, nothing stored twice. The
// link is cut from the server's hooks (the bytes are encrypted at 7.4, so the relay cannot find a commit in
// them); the relay does the cutting, holding and refusing.
#include "after_roll_fixture.h"

#include "link_relay.h"
#include "odbc_config.h"
#include "reqlog/memo_save.h"
#include "terminal/changes_in_doubt.h"
#include "tds_test_server.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <iostream>

using namespace rollterm;
using namespace rollterm::testing;
using namespace rollterm::tdstest;
using namespace rollterm::linkrelay;

namespace {

// unixODBC reads its configuration folder at the first ODBC call of the program.
const QString odbcFolder = useOwnOdbcConfiguration();

// The statement bound of these tests (the terminal's default is 30 s); ROLLTERM_MATRIX_BOUND sets another one
// for a timing run by hand.
const int kBoundSeconds = qEnvironmentVariableIntValue("ROLLTERM_MATRIX_BOUND") > 0
                              ? qEnvironmentVariableIntValue("ROLLTERM_MATRIX_BOUND")
                              : 3;

enum class Cut {
    HeldPastTheBound, // (a) the link stops before the commit, comes back after the bound
    CommitLost,       // (b) the link goes down as the commit travels: the server never commits
    AnswerLost,       // (c) the server commits, the link goes down before its answer
    StillDown,        // the commit lost, and the server cannot be reached when the terminal checks
};
const char* cutName(Cut c) {
    const char* names[] = {"HeldPastTheBound", "CommitLost", "AnswerLost", "StillDown"};
    return names[static_cast<int>(c)];
}

QString both(const char* korean, const char* english) {
    return texts::bilingual(QString::fromUtf8(korean), QString::fromUtf8(english));
}

class LinkMatrix : public AfterRoll, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        ServerSettings s;
        s.plantFile = dir.filePath(QStringLiteral("plant.db"));
        s.serverClock = [] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0, 5)); };
        static const TlsIdentity identity = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
        if (QByteArray(GetParam()) != "7.0") {
            s.tls = identity;
            s.requireEncryption = true;
        }
        server = std::make_unique<TdsTestServer>(s);
        relay = std::make_unique<LinkRelay>(server->start());
        tds = connect(relay->start());
        if (onItsOwnThread) tds->runOnOwnThread(); // as the terminal runs it
        ASSERT_TRUE(tds->Open()) << tds->lastError().toStdString();
        windowProvider = tds.get();
        doubt = std::make_unique<RollsInDoubt>(dir.filePath(QStringLiteral("state")));
        rollsInDoubt = doubt.get();
        changeDoubt = std::make_unique<ChangesInDoubt>(dir.filePath(QStringLiteral("state")));
        changesInDoubt = changeDoubt.get();
        useFileLabelWindow();
        record = [this](const QString& st) { statements << st; };
        f->terminalDb()->statementObserver = record;
        memoDb.SetConnection(*tds);
        memoDb.statementObserver = record;
        memos.setupColumns();
    }
    void TearDown() override {
        AfterRoll::TearDown();
        tds.reset();
        relay.reset();
        server.reset();
    }
    std::unique_ptr<ConnectionProvider> connect(uint16_t port) {
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = port;
        o.tdsVersion = QString::fromLatin1(GetParam());
        o.statementTimeoutSeconds = kBoundSeconds;
        auto p = std::make_unique<ConnectionProvider>(o);
        p->Server = QStringLiteral("127.0.0.1");
        p->UserId = QStringLiteral("terminal");
        p->Password = QStringLiteral("knit");
        p->Database = QStringLiteral("KNITPROD");
        return p;
    }

    // Arms the cut for the next write whose batch holds `marker`; one shot.
    void arm(Cut cut, const QString& marker, DbAccess* writer = nullptr) {
        armed = true;
        server->clearHooks();
        if (cut == Cut::HeldPastTheBound) {
            server->addHook(HookPoint::Statement, [this, marker](HookContext& c) {
                if (armed && c.text.contains(marker)) {
                    armed = false;
                    relay->setMode(Direction::Up, Mode::Hold);
                    relay->setMode(Direction::Down, Mode::Hold);
                }
                return HookResult::Continue;
            });
            return;
        }
        const HookPoint at = cut == Cut::AnswerLost ? HookPoint::AfterCommit : HookPoint::BeforeCommit;
        server->addHook(at, [this, cut](HookContext&) {
            if (!armed) return HookResult::Continue;
            armed = false;
            relay->setMode(cut == Cut::AnswerLost ? Direction::Down : Direction::Up, Mode::Cut);
            return HookResult::CloseLink;
        });
        if (cut == Cut::StillDown) {
            // The link stays down: the check's reopening is refused.
            (writer ? writer : f->terminalDb())->statementObserver = [this](const QString& st) {
                record(st);
                if (!armed && st.trimmed().startsWith(u"SELECT")) stoppedRelay();
            };
        }
    }
    void stoppedRelay() {
        if (relayStopped) return;
        relay->stop();
        relayStopped = true;
    }
    // The link passes again. Held bytes never reach the server: the held connection is cut.
    void linkBack(Cut cut) {
        server->clearHooks();
        f->terminalDb()->statementObserver = record;
        memoDb.statementObserver = record;
        if (relayStopped) relay->start();
        relayStopped = false;
        if (cut == Cut::HeldPastTheBound) relay->setMode(Direction::Up, Mode::Cut);
        relay->setMode(Direction::Up, Mode::Pass);
        relay->setMode(Direction::Down, Mode::Pass);
    }
    // The boxes that tell something (the question before a write left out).
    std::vector<MessageBox> told() const {
        std::vector<MessageBox> out;
        for (const MessageBox& m : messages.shown)
            if (m.buttons == BoxButtons::Ok) out.push_back(m);
        return out;
    }
    // How often the server received a batch holding `marker`.
    int received(const QString& marker) const {
        int n = 0;
        for (const QString& b : server->batches())
            n += b.contains(marker) ? 1 : 0;
        return n;
    }
    // Polls briefly: the server ends a session whose link was cut on its own thread.
    QString settled(const QString& query, const QString& expected) {
        QElapsedTimer t;
        t.start();
        QString v = scalar(query);
        while (v != expected && t.elapsed() < 3000) {
            QThread::msleep(50);
            v = scalar(query);
        }
        return v;
    }

    std::unique_ptr<TdsTestServer> server;
    std::unique_ptr<LinkRelay> relay;
    std::unique_ptr<ConnectionProvider> tds;
    std::unique_ptr<RollsInDoubt> doubt;
    std::unique_ptr<ChangesInDoubt> changeDoubt;
    std::function<void(const QString&)> record;
    std::atomic<bool> armed{false};
    // The requirement log's memo save, on the terminal's connection.
    DbAccess memoDb;
    Grid memoCells{QStringLiteral("SS")};
    RequirementGrid memos{memoCells};
    bool relayStopped = false;
    // The connection on a database thread of its own, as the terminal runs it.
    bool onItsOwnThread = true;
};

// Two main windows in one test: the second one's save is started from the first one's statements, so both
// run their connections on the test's thread.
class TwoTerminals : public LinkMatrix {
  protected:
    void SetUp() override {
        onItsOwnThread = false;
        LinkMatrix::SetUp();
    }
};

const QString kRoll = QStringLiteral("12-26121101");

struct Write {
    const char* name;
    std::function<void()> prepare, act;
    QString marker; // a piece of the write's statement
    QString state;  // what the plant holds of it
    QString stored, unchanged;
    QString told[4];            // per Cut
    DbAccess* writer = nullptr; // the access that writes, when not the main window's
};

TEST_P(LinkMatrix, EveryWriteUnderEveryCutTellsTheOperatorWhatIsStored) {
    Order second;
    second.po = QStringLiteral("PO-2");
    second.serl = 2;
    const QString updateError =
        both("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     ", "Update error.     ");
    const QString deleteError = both("자료를 삭제중 에러가 발생 했습니다.    ", "Delete error.    ");
    const QString closeError = both("작업지시 종료가 실행되지 않았습니다.     ", "Can not complete.     ");
    const Write writes[] = {
        {"save",
         [&] {
             addOrder({});
             chooseMachine();
             takeUp(1);
             v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
         },
         [&] { f->BTNSAVE_Click(); },
         QStringLiteral("INSERT INTO MK_DAYMAKE"),
         QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '12-26121101' AND REAL_KG = 12.31"),
         QStringLiteral("1"),
         QStringLiteral("0"),
         {both("자료가 저장되지 않았습니다. 다시시도하여주십시오.     ",
               "Could not be saved. Please try again.     "),
          both("서버 연결이 끊어져 단번 12-26121101 은(는) 저장되지 않았습니다. 다시시도하여주십시오.     ",
               "The server connection was lost: roll 12-26121101 was not saved. Please try again.     "),
          both("서버 연결이 끊어졌으나 단번 12-26121101 은(는) 저장되었습니다.     ",
               "The server connection was lost, but roll 12-26121101 was saved.     "),
          both("서버 연결이 끊어져 단번 12-26121101 의 저장 여부를 확인할 수 없습니다.  단말기가 이 롤을 "
               "보관하고 "
               "연결이 돌아오면 확인합니다.  다시 입력하지 마십시오.     ",
               "The server connection was lost: could not check whether roll 12-26121101 was saved. The "
               "terminal keeps this roll and will settle it once the connection is back. Do not enter it "
               "again.     ")}},
        {"correction",
         [&] {
             addOrder({});
             addRoll({});
             listCurrentShift();
             f->SS1_Click(3, 1);
             v().LBLLOT_NO->caption = QStringLiteral("L-09");
         },
         [&] {
             messages.answer({BoxAnswer::Yes});
             f->BTNMOD_Click();
         },
         QStringLiteral("UPDATE MK_DAYMAKE"),
         QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE"),
         QStringLiteral("L-09"),
         QStringLiteral("L-01"),
         {updateError,
          both("서버 연결이 끊어져 단번 12-26121101 은(는) 수정되지 않았습니다. 다시 수정하여주십시오.     ",
               "The server connection was lost: roll 12-26121101 was not updated. Please update it again.    "
               " "),
          both("서버 연결이 끊어졌으나 단번 12-26121101 의 수정은 저장되었습니다.     ",
               "The server connection was lost, but the update of roll 12-26121101 was saved.     "),
          both("서버 연결이 끊어져 단번 12-26121101 의 수정 여부를 확인할 수 없습니다.  단말기가 이 수정을 "
               "보관하고 연결이 돌아오면 확인합니다.  다시 수정하지 마십시오.     ",
               "The server connection was lost: could not check whether roll 12-26121101 was updated. The "
               "terminal keeps this update and will settle it once the connection is back. Do not update it "
               "again.     ")}},
        {"deletion",
         [&] {
             addOrder({});
             addRoll({});
             listCurrentShift();
             f->SS1_Click(3, 1);
         },
         [&] {
             messages.answer({BoxAnswer::Yes});
             f->BTNDEL_Click();
         },
         QStringLiteral("DELETE FROM MK_DAYMAKE"),
         QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE"),
         QStringLiteral("0"),
         QStringLiteral("1"),
         {deleteError,
          both("서버 연결이 끊어져 단번 12-26121101 은(는) 삭제되지 않았습니다. 다시 삭제하여주십시오.     ",
               "The server connection was lost: roll 12-26121101 was not deleted. Please delete it again.    "
               " "),
          both("서버 연결이 끊어졌으나 단번 12-26121101 은(는) 삭제되었습니다.     ",
               "The server connection was lost, but roll 12-26121101 was deleted.     "),
          both("서버 연결이 끊어져 단번 12-26121101 의 삭제 여부를 확인할 수 없습니다.  단말기가 이 삭제를 "
               "보관하고 연결이 돌아오면 확인합니다.  다시 삭제하지 마십시오.     ",
               "The server connection was lost: could not check whether roll 12-26121101 was deleted. The "
               "terminal keeps this deletion and will settle it once the connection is back. Do not delete "
               "it again.     ")}},
        {"order closing",
         [&] {
             addOrder({});
             addOrder(second); // a second order on the board lets the first be closed at any hour
             chooseMachine();
         },
         [&] {
             messages.answer({BoxAnswer::Yes});
             f->BTNEND_Click(1);
         },
         QStringLiteral("HIDE_YN = 'Y'"),
         QStringLiteral("SELECT COUNT(*) FROM MK_ROLL_ORDER WHERE HIDE_YN = 'Y'"),
         QStringLiteral("1"),
         QStringLiteral("0"),
         {closeError,
          both("서버 연결이 끊어져 작업지시가 종료되지 않았습니다. 다시 종료하여주십시오.     ",
               "The server connection was lost: the work order was not closed. Please close it again.     "),
          both("서버 연결이 끊어졌으나 작업지시는 종료되었습니다.     ",
               "The server connection was lost, but the work order was closed.     "),
          both("서버 연결이 끊어져 작업지시 PO-1 (호기 M12) 의 종료 여부를 확인할 수 없습니다.  단말기가 이 "
               "종료를 보관하고 연결이 돌아오면 확인합니다.     ",
               "The server connection was lost: could not check whether work order PO-1 (machine M12) was "
               "closed. The terminal keeps this closing and will settle it once the connection is back.     ")}},
        {"memo save",
         [&] {
             rawSql(QStringLiteral("DELETE FROM MK_WS_STYLE"));
             rawSql(
                 QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO) VALUES "
                                "('PO-1', 'C01', 1, 1, 'old')"));
             // One fabric step of the requirement log, as its procedure gives it.
             ASSERT_TRUE(fixtureDb.OpenRecordset(
                 QStringLiteral("SELECT 'C01', '한빛섬유', 'NORTHWIND', 'ST-100', '싱글저지', '1', "
                                "'2026/04/01', '1', 'BLACK', "
                                "'100', '10', '40', '60', '대한염색', 'old', '', '', '2280', 'PO-1', '1'")));
             memos.clear();
             memos.fill(fixtureDb);
             fixtureDb.CloseRecordset();
             ASSERT_TRUE(memos.editMemo(1, QStringLiteral("먼저 염색")));
         },
         [&] { saveMarkedMemos(memos, memoDb, messages); },
         QStringLiteral("UPDATE MK_WS_STYLE"),
         QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO-1' AND STEP = 1"),
         QStringLiteral("먼저 염색"),
         QStringLiteral("old"),
         {QStringLiteral("저장중 에러가 발생하여저장하지 못했습니다. 다시 저장하여 주십시오."),
          QStringLiteral("서버 연결이 끊어져 메모가 저장되지 않았습니다. 다시 저장하여 주십시오."),
          QStringLiteral("서버 연결이 끊어졌으나 메모는 저장되었습니다."),
          QStringLiteral(
              "서버 연결이 끊어져 메모의 저장 여부를 확인할 수 없습니다. 연결이 돌아오면 다시 조회하여 "
              "확인하여 주십시오.")},
         &memoDb},
    };
    for (const Write& w : writes) {
        for (const Cut cut : {Cut::HeldPastTheBound, Cut::CommitLost, Cut::AnswerLost, Cut::StillDown}) {
            SCOPED_TRACE(std::string(w.name) + " " + cutName(cut));
            for (const char* t : {"MK_DAYMAKE", "MK_DAYMAKE_MAIN", "MK_ROLL_ORDER", "MK_DAY_ORDER",
                                  "MK_JSTYLE", "MK_WORKSHEET", "MK_WS_PATTERN"})
                rawSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
            for (const RollInDoubt& d : doubt->entries())
                doubt->remove(d.rollNumber);
            for (const ChangeInDoubt& d : changeDoubt->entries())
                changeDoubt->remove(d.key());
            QDir(labelFolder).removeRecursively();
            w.prepare();
            messages.clear();
            server->clearRecords();
            arm(cut, w.marker, w.writer);
            QElapsedTimer took;
            took.start();
            w.act();
            const qint64 ms = took.elapsed();
            linkBack(cut);
            std::cout << "[ timing ] TDS " << GetParam() << " " << w.name << " " << cutName(cut) << ": " << ms
                      << " ms at a " << kBoundSeconds << " s bound\n";

            const std::vector<MessageBox> boxes = told();
            ASSERT_EQ(boxes.size(), 1u) << messages.last().text.toStdString();
            const int i = static_cast<int>(cut);
            EXPECT_EQ(boxes[0].text, w.told[i]) << boxes[0].text.toStdString();
            EXPECT_EQ(received(w.marker), 1) << "the write reached the server once and was never sent again";
            const bool stored = cut == Cut::AnswerLost;
            EXPECT_EQ(settled(w.state, stored ? w.stored : w.unchanged), stored ? w.stored : w.unchanged);
            if (std::string(w.name) == "save") {
                // No label without its own row; no row without a label or a ledger entry.
                EXPECT_EQ(labelFiles(), stored ? 1 : 0);
                EXPECT_EQ(doubt->count(), cut == Cut::StillDown ? 1 : 0);
                EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), stored ? u"1" : u"0");
            }
            // A change that cannot be checked is kept by the terminal until it is settled; the memo (typed
            // text still on the screen, marked) is not.
            const bool change = w.writer == nullptr && std::string(w.name) != "save";
            EXPECT_EQ(changeDoubt->count(), change && cut == Cut::StillDown ? 1 : 0);
            // The next action works on a reopened connection.
            messages.clear();
            f->BTN_S_Click(1);
            EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
            messages.answers.clear();
        }
    }
}

// (d) Terminal A's link goes down as its commit travels; the server rolls A's roll back; terminal B, on the
// same machine and shown the same number, saves its own roll under that number before A can look. A is told
// its roll was not saved and prints nothing; B's row stays as B wrote it, the only one under the number.
TEST_P(TwoTerminals, AnotherTerminalsRollUnderTheSameNumberIsNotTakenForThisOne) {
    addOrder({});
    auto providerB = connect(server->port()); // B's own link, straight to the server
    ASSERT_TRUE(providerB->Open()) << providerB->lastError().toStdString();
    OtherTerminal other;
    startOther(other, *providerB);
    FRMFAC& b = *other.window;
    RollLabelFields& labelsB = other.labels;
    RecordingMessages& messagesB = other.messages;
    chooseMachine();
    takeUp(1);
    b.BTN_S_Click(1);
    for (int i = 1; i <= 60; ++i)
        if (b.view().BTN_HO[i]->visible && b.view().BTN_HO[i]->tag == u"M12") b.BTN_HO_Click(i);
    messagesB.answer({BoxAnswer::Yes});
    b.BTNORD_Click(1);
    ASSERT_EQ(v().LBLROLL_NO->caption, kRoll);
    ASSERT_EQ(b.view().LBLROLL_NO->caption, kRoll) << "both were shown the same number";
    v().LBLWEIGHT->caption = QStringLiteral("18.4kg");
    b.view().LBLWEIGHT->caption = QStringLiteral("31.7kg");
    messages.clear();
    messagesB.clear();

    arm(Cut::CommitLost, QStringLiteral("INSERT INTO MK_DAYMAKE"));
    // B saves while A is cut off, before A's check can look.
    bool bSaved = false;
    f->terminalDb()->statementObserver = [&](const QString& st) {
        record(st);
        // A's check of its roll: the row read back under its number (under a lock on SQL Server).
        if (!bSaved && !armed && st.contains(u"FROM MK_DAYMAKE") && st.contains(u"WHERE ROLL_NUM")) {
            bSaved = true;
            b.BTNSAVE_Click();
        }
    };
    f->BTNSAVE_Click();
    linkBack(Cut::CommitLost);

    ASSERT_TRUE(bSaved);
    EXPECT_TRUE(messagesB.shown.empty()) << messagesB.last().text.toStdString();
    EXPECT_EQ(labelsB.LabelRollNo, kRoll) << "B's label carries B's roll";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.last().text,
        both("서버 연결이 끊어져 단번 12-26121101 은(는) 저장되지 않았습니다. 다시시도하여주십시오.     ",
             "The server connection was lost: roll 12-26121101 was not saved. Please try again.     "));
    EXPECT_EQ(labelFiles(), 0) << "A prints nothing";
    EXPECT_EQ(doubt->count(), 0);
    EXPECT_EQ(firstRow(QStringLiteral("SELECT COUNT(*), MAX(REAL_KG) FROM MK_DAYMAKE WHERE ROLL_NUM = "
                                      "'12-26121101'")),
              (QStringList{QStringLiteral("1"), QStringLiteral("31.7")}))
        << "B's row, untouched, the only one under the number";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("1"));
}

const auto tdsName = [](const ::testing::TestParamInfo<const char*>& info) {
    return std::string("Tds") + (info.param[2] == '0' ? "70" : "74");
};
INSTANTIATE_TEST_SUITE_P(TdsVersions, LinkMatrix, ::testing::Values("7.0", "7.4"), tdsName);
INSTANTIATE_TEST_SUITE_P(TdsVersions, TwoTerminals, ::testing::Values("7.0", "7.4"), tdsName);

} // namespace
