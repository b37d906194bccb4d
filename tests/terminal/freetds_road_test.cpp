// The main window over the production path: its connection goes through Qt's ODBC driver, unixODBC and
// FreeTDS to the test TDS server on the fixture plant. What the server received must be, byte for byte, what
// the window built; the rows written must be the plant's, Korean text included.
#include "after_roll_fixture.h"

#include "db/rendered_statements.h"
#include "odbc_config.h"
#include "support/log_capture.h"
#include "tds_test_server.h"
#include "tds_wire.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace rollterm;
using namespace rollterm::testing;
using namespace rollterm::tdstest;

namespace {

// unixODBC reads its configuration folder at the first ODBC call of the program.
const QString odbcFolder = useOwnOdbcConfiguration();

class FreeTdsRoad : public AfterRoll, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        ServerSettings s;
        s.plantFile = dir.filePath(QStringLiteral("plant.db"));
        s.serverClock = [this] { return serverTime; };
        // A server that forces encryption: from 7.1 on every statement of the road goes through TLS; a 7.0
        // terminal, which cannot encrypt, meets a server that does not force it.
        static const TlsIdentity identity = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
        encrypted = QByteArray(GetParam()) != "7.0";
        if (encrypted) {
            s.tls = identity;
            s.requireEncryption = true;
        }
        server = std::make_unique<TdsTestServer>(s);
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = server->start();
        o.tdsVersion = QString::fromLatin1(GetParam());
        tds = std::make_unique<ConnectionProvider>(o);
        tds->Server = QStringLiteral("127.0.0.1");
        tds->UserId = QStringLiteral("terminal");
        tds->Password = QStringLiteral("knit");
        tds->Database = QStringLiteral("KNITPROD");
        ASSERT_TRUE(tds->Open()) << tds->lastError().toStdString();
        windowProvider = tds.get();
        useFileLabelWindow();
        // Every statement the window builds, kept apart from the fixture's list, which its helpers clear.
        f->terminalDb()->statementObserver = [this](const QString& st) {
            statements << st;
            built << st;
        };
    }
    void TearDown() override {
        for (bool e : server->encryptedLogins())
            EXPECT_EQ(e, encrypted) << "every login of the road went as the version allows";
        AfterRoll::TearDown();
        tds.reset();
        server.reset();
    }

    // The SQL batches the server received, without the driver's transaction statements.
    QStringList receivedStatements() const {
        static const QRegularExpression transaction(QStringLiteral(
            "^(BEGIN TRANSACTION|COMMIT TRANSACTION|IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION)$"));
        QStringList out;
        for (const QString& b : server->batches())
            if (!transaction.match(b).hasMatch()) out << b;
        return out;
    }
    QStringList transactionRequests() const {
        QStringList out;
        for (const Record& r : server->records())
            if (r.kind != u"login" && (r.kind != u"batch" || r.text.endsWith(u"TRANSACTION")))
                out << (r.kind == u"batch" ? r.text : r.kind + u' ' + r.text).trimmed();
        return out;
    }
    void clearRecords() {
        server->clearRecords();
        built.clear();
        statements.clear();
        messages.clear();
    }

    QDateTime serverTime{QDate(2026, 12, 11), QTime(10, 0, 5)};
    std::unique_ptr<TdsTestServer> server;
    bool encrypted = false;
    std::unique_ptr<ConnectionProvider> tds;
    QStringList built;
};

TEST_P(FreeTdsRoad, ASavedRollWithAKoreanLotArrivesAsBuiltAndIsStoredByteForByte) {
    Order o;
    o.lot = QStringLiteral("뷁똠로트-1");
    addOrder(o);
    chooseMachine();
    takeUp(1);
    ASSERT_TRUE(v().SP4->visible) << messages.last().text.toStdString();
    EXPECT_EQ(v().LBLLOT_NO->caption, o.lot) << "the lot read back through FreeTDS";
    clearRecords();
    v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
    f->BTNSAVE_Click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    const QString insert = QStringLiteral(
        "INSERT INTO MK_DAYMAKE  (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, "
        "THIS_COUNT, "
        "WEIGHT, REAL_KG, IPT_CODE,  MANAGER , INS_DATE, INS_SCODE) \r\n VALUES ( '2026/12/11', 'M12', 1, "
        "'D', "
        "'12-26121101', '뷁똠로트-1', 24.5, 1500, 12.4, 12.31,  '04', 'E001', GETDATE(), 'E001')");
    EXPECT_EQ(statements, QStringList{insert});
    EXPECT_EQ(receivedStatements(), QStringList{insert});
    EXPECT_EQ(transactionRequests(),
              (QStringList{QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("COMMIT TRANSACTION")}))
        << "one round trip to begin, one to commit";
    const QStringList row = firstRow(QStringLiteral("SELECT LOT_NO, WEIGHT, REAL_KG, INS_DATE, INS_SCODE "
                                                    "FROM MK_DAYMAKE WHERE ROLL_NUM = '12-26121101'"));
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row[0].toUtf8(), o.lot.toUtf8());
    EXPECT_EQ(row.mid(1, 2), (QStringList{QStringLiteral("12.4"), QStringLiteral("12.31")}));
    EXPECT_EQ(row[3], QStringLiteral("2026-12-11 10:00:05.000")) << "the server's clock stamps the roll";
    EXPECT_EQ(labelFiles(), 1);
}

TEST_P(FreeTdsRoad, ListCorrectionDeletionClosingAndReprintSendWhatTheWindowBuilt) {
    addWorker(QStringLiteral("E002"), QStringLiteral("이영희"));
    Order o;
    o.lot = QStringLiteral("가나-01");
    addOrder(o);
    addLot(o.lot);
    addLot(QStringLiteral("다라-02"));
    Roll r;
    r.lot = o.lot;
    addRoll(r);
    Roll second = r;
    second.roll = QStringLiteral("12-26121102");
    addRoll(second);
    // A quote in a value is doubled in the statement.
    for (const char* table : {"MK_ROLL_ORDER", "MK_LOT_IPHA", "MK_DAYMAKE", "MK_DAYMAKE_MAIN"})
        rawSql(QStringLiteral("UPDATE %1 SET LOT_NO = '가나''01' WHERE LOT_NO = '가나-01'")
                   .arg(QLatin1String(table)));
    clearRecords();

    // The shift list, then a correction: another lot, worker and room.
    listCurrentShift();
    ASSERT_TRUE(v().SP6->visible) << messages.last().text.toStdString();
    f->SS1_Click(3, 1);
    ASSERT_TRUE(v().SP4->visible);
    f->OpenLotPicker();
    f->view().ssLot->onCellClick(1, 2);
    ASSERT_EQ(v().LBLLOT_NO->caption, QStringLiteral("다라-02"));
    f->OpenWorkerPicker();
    f->view().SS2->onCellClick(2, 2);
    ASSERT_EQ(v().LBLWORKER->caption, QStringLiteral("이영희\r\n(E002)"));
    v().OPTIPT[2]->onClick();
    messages.answer({BoxAnswer::Yes});
    f->BTNMOD_Click();
    messages.answers.clear();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].title, QStringLiteral("Update"));
    EXPECT_EQ(firstRow(QStringLiteral("SELECT LOT_NO, INS_SCODE, IPT_CODE FROM MK_DAYMAKE WHERE ROLL_NUM = "
                                      "'12-26121101'")),
              (QStringList{QStringLiteral("다라-02"), QStringLiteral("E002"), QStringLiteral("02")}));

    // Deletion of the second roll (its lot still holds the quote).
    messages.clear();
    listCurrentShift();
    f->SS1_Click(3, 2);
    messages.answer({BoxAnswer::Yes});
    f->BTNDEL_Click();
    messages.answers.clear();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].title, QStringLiteral("Delete"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '12-26121102'")),
              QStringLiteral("0"));

    // A label reprint by its scanned roll number.
    messages.clear();
    f->Btn_Barcode_Click();
    f->TxtBarcode_Change(QStringLiteral("12-26121101"));
    messages.answer({BoxAnswer::Yes});
    f->CmdBarCode_Ok_Click();
    messages.answers.clear();
    EXPECT_EQ(labelFiles(), 1);

    // Closing the order at the end of the day shift (the server's clock says 18:30).
    serverTime = QDateTime(QDate(2026, 12, 11), QTime(18, 30));
    messages.clear();
    chooseMachine();
    messages.answer({BoxAnswer::Yes});
    f->BTNEND_Click(1);
    messages.answers.clear();
    EXPECT_EQ(scalar(QStringLiteral("SELECT HIDE_YN FROM MK_ROLL_ORDER WHERE PO_NO = 'PO-1'")),
              QStringLiteral("Y"));

    EXPECT_EQ(receivedStatements(), built) << "every statement arrives exactly as the window built it";
    const QStringList expectedDeletion{
        QStringLiteral(" DELETE FROM MK_DAYMAKE \r\n WHERE ROLL_NUM = '12-26121102' AND JOB_DATE = "
                       "'2026/12/11' AND MACH_CODE = "
                       "'M12' AND DAY_GUBUN = 'D' AND ORD_SERL = 1 AND LOT_NO = '가나''01'\r\n")};
    EXPECT_EQ(built.filter(QStringLiteral(" DELETE FROM")), expectedDeletion);

    // The catalogue's texts for the values the window had, checked against what actually left the terminal
    // (the counter goes back as the list shows it, with its one decimal).
    namespace st = rollterm::testing::statements;
    const QString date = QStringLiteral("2026/12/11"), mach = QStringLiteral("M12"),
                  po = QStringLiteral("PO-1"), com = QStringLiteral("0001"), one = QStringLiteral("1"),
                  shift = QStringLiteral("D");
    const QStringList handTyped{
        st::machineList(QStringLiteral("01")),
        st::board(date, true, QStringLiteral("01"), mach),
        st::shiftList(date, shift, QStringLiteral("01"), mach),
        st::lotList(com, po, one, one, date),
        st::workerList(QStringLiteral("3011")),
        st::rollCorrection(2, QStringLiteral("다라-02"), QStringLiteral("880.0"), QStringLiteral("E002"),
                           QStringLiteral("12-26121101"), date, mach, shift, one),
        st::orderCorrection(2, QStringLiteral("다라-02"), QStringLiteral("E002"), mach, po, com, one, one, {},
                            {}),
        st::rollDeletion(QStringLiteral("12-26121102"), date, mach, shift, one, QStringLiteral("가나'01")),
        st::reprint(QStringLiteral("12-26121101")),
        st::serverTime(),
        st::orderClose(mach, po, com, one, one, {}, {}),
        // before the correction's and the deletion's statements: the list switched the session's counts off
        QStringLiteral("SET NOCOUNT OFF"),
    };
    const QStringList received = receivedStatements();
    for (const QString& text : handTyped)
        EXPECT_TRUE(received.contains(text)) << "not sent as typed:\n" << text.toStdString();
    EXPECT_EQ(QSet<QString>(received.begin(), received.end()),
              QSet<QString>(handTyped.begin(), handTyped.end()))
        << "every statement sent is one of the typed texts";
}

// The shift list's statement switches the session's row counts off, and on SQL Server that holds for the rest
// of the session. A roll deleted by another terminal after the list was shown is then neither corrected nor
// deleted "with success": the correction and the deletion switch the counts back on inside their own
// transaction and go by the rows their statement really changed. Present, the roll is corrected or deleted as
// before, with the same boxes. A server that keeps its counts off all the same leaves the outcome unknown:
// the write is rolled back and reported as failed, never as done.
TEST_P(FreeTdsRoad, ACorrectionOrDeletionAfterTheListGoesByTheRowsItReallyChanged) {
    const QString updateDone = QStringLiteral("자료를 수정하였습니다.     \r\n\r\nUpdate complete ");
    const QString updateError =
        QStringLiteral("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     \r\n\r\nUpdate error.     ");
    const QString deleteDone = QStringLiteral("자료를 삭제하였습니다.     \r\n\r\nDelete complete.     ");
    const QString deleteError =
        QStringLiteral("자료를 삭제중 에러가 발생 했습니다.    \r\n\r\nDelete error.    ");
    const QString begin = QStringLiteral("BEGIN TRANSACTION"), countsOn = QStringLiteral("SET NOCOUNT OFF"),
                  rollUpdate = QStringLiteral("UPDATE MK_DAYMAKE SET"),
                  orderUpdate = QStringLiteral("UPDATE MK_ROLL_ORDER SET"),
                  deletion = QStringLiteral("DELETE FROM MK_DAYMAKE"),
                  commit = QStringLiteral("COMMIT TRANSACTION"),
                  rollback = QStringLiteral("IF @@TRANCOUNT >");
    struct Case {
        const char* name;
        bool deletes;
        bool goneMeanwhile; // another terminal deleted the roll after the list was shown
        bool countsStayOff; // the server ignores the request to count again
        MessageBox told;
        QStringList sent;   // the write's requests in order, by their first words
        QStringList stored; // rolls stored, the roll's lot, the order's lot
        const char* category;
        QStringList logged;
    };
    const Case cases[] = {
        {"correction of a roll deleted meanwhile",
         false,
         true,
         false,
         MessageBox{QStringLiteral("Update"), updateError, BoxIcon::Warning, BoxButtons::Ok},
         {begin, countsOn, rollUpdate, rollback},
         {QStringLiteral("0"), QString(), QStringLiteral("L-01")},
         "rollterm.db",
         {QStringLiteral("roll correction not saved:"), QStringLiteral("the roll is no longer stored")}},
        {"deletion of a roll deleted meanwhile",
         true,
         true,
         false,
         MessageBox{QStringLiteral("Delete"), deleteError, BoxIcon::Warning, BoxButtons::Ok},
         {begin, countsOn, deletion, rollback},
         {QStringLiteral("0"), QString(), QStringLiteral("L-01")},
         "rollterm.db",
         {QStringLiteral("roll deletion not saved:"), QStringLiteral("the roll is no longer stored")}},
        {"correction",
         false,
         false,
         false,
         MessageBox{QStringLiteral("Update"), updateDone, BoxIcon::Information, BoxButtons::Ok},
         {begin, countsOn, rollUpdate, orderUpdate, commit},
         {QStringLiteral("1"), QStringLiteral("L-09"), QStringLiteral("L-09")},
         "rollterm.terminal",
         {QStringLiteral("roll corrected: 12-26121101")}},
        {"deletion",
         true,
         false,
         false,
         MessageBox{QStringLiteral("Delete"), deleteDone, BoxIcon::Information, BoxButtons::Ok},
         {begin, countsOn, deletion, commit},
         {QStringLiteral("0"), QString(), QStringLiteral("L-01")},
         "rollterm.terminal",
         {QStringLiteral("roll deleted: 12-26121101")}},
        {"correction without counts",
         false,
         false,
         true,
         MessageBox{QStringLiteral("Update"), updateError, BoxIcon::Warning, BoxButtons::Ok},
         {begin, countsOn, rollUpdate, rollback},
         {QStringLiteral("1"), QStringLiteral("L-01"), QStringLiteral("L-01")},
         "rollterm.db",
         {QStringLiteral("roll correction not saved:"),
          QStringLiteral("the server did not tell whether the roll was changed")}},
        {"deletion without counts",
         true,
         false,
         true,
         MessageBox{QStringLiteral("Delete"), deleteError, BoxIcon::Warning, BoxButtons::Ok},
         {begin, countsOn, deletion, rollback},
         {QStringLiteral("1"), QStringLiteral("L-01"), QStringLiteral("L-01")},
         "rollterm.db",
         {QStringLiteral("roll deletion not saved:"),
          QStringLiteral("the server did not tell whether the roll was changed")}},
    };
    const auto firstWords = [](const QString& text) { return text.simplified().section(u' ', 0, 2); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t :
             {"MK_DAYMAKE", "MK_ROLL_ORDER", "MK_DAY_ORDER", "MK_JSTYLE", "MK_WORKSHEET", "MK_WS_PATTERN"})
            rawSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        addOrder({});
        addRoll({});
        clearRecords();
        listCurrentShift();
        const std::vector<QString> listed = server->batches();
        ASSERT_TRUE(std::any_of(listed.begin(), listed.end(), [](const QString& b) {
            return b.startsWith(u" SET NOCOUNT ON ");
        })) << "the list switched the session's counts off";
        f->SS1_Click(3, 1);
        ASSERT_TRUE(v().SP4->visible);
        if (!c.deletes) v().LBLLOT_NO->caption = QStringLiteral("L-09");
        // Another terminal deletes the listed roll, on a connection of its own.
        if (c.goneMeanwhile) rawSql(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = '12-26121101'"));
        clearRecords();
        if (c.countsStayOff)
            server->addHook(HookPoint::Statement, [](HookContext& h) {
                if (h.text != u"SET NOCOUNT OFF") return HookResult::Continue;
                h.reply->done(kTokenDone, kDoneFinal, 0, 0); // answered, and the counts stay off
                return HookResult::Handled;
            });
        LogCapture log;
        messages.answer({BoxAnswer::Yes});
        c.deletes ? f->BTNDEL_Click() : f->BTNMOD_Click();
        messages.answers.clear();
        server->clearHooks();

        ASSERT_EQ(messages.shown.size(), 2u) << messages.last().text.toStdString();
        EXPECT_EQ(messages.last(), c.told) << messages.last().text.toStdString();
        QStringList sent;
        for (const QString& b : server->batches())
            sent << firstWords(b);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ((QStringList{scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")),
                               scalar(QStringLiteral("SELECT MAX(LOT_NO) FROM MK_DAYMAKE")),
                               scalar(QStringLiteral("SELECT LOT_NO FROM MK_ROLL_ORDER"))}),
                  c.stored);
        EXPECT_TRUE(log.has(c.category, c.logged)) << log.all().toStdString();
        EXPECT_EQ(v().SP4->visible, c.told.icon == BoxIcon::Warning)
            << "a failed write keeps the roll panel open";
    }
}

const QString kSaveFailedText = QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     "
                                               "\r\n\r\nCould not be saved. Please try again.     ");

// A deadlock on the save: SQL Server picks the terminal's insert as the victim and rolls its transaction
// back. The operator gets the save's failure box, nothing is stored, no label prints, and the connection is
// left outside any transaction.
TEST_P(FreeTdsRoad, ADeadlockOnTheSaveTakesTheFailurePathAndStoresNothing) {
    addOrder({});
    chooseMachine();
    takeUp(1);
    ASSERT_TRUE(v().SP4->visible);
    Faults deadlock;
    deadlock.errorStatement = QStringLiteral("INSERT INTO MK_DAYMAKE");
    deadlock.errorNumber = 1205;
    server->setFaults(deadlock);
    clearRecords();
    v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
    f->BTNSAVE_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Save"), kSaveFailedText, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")), QStringLiteral("0"));
    EXPECT_EQ(labelFiles(), 0);
    ASSERT_FALSE(server->batches().empty());
    EXPECT_EQ(server->batches().back(), QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    server->setFaults({});
    DbAccess check;
    check.SetConnection(*tds);
    ASSERT_TRUE(check.OpenRecordset(QStringLiteral("SELECT @@TRANCOUNT")));
    EXPECT_EQ(check.FieldValue(0), QStringLiteral("0"));
}

// A server that is gone, or that refuses the terminal's login, shows as the "Server Error" box on the
// operator's next action; the terminal keeps running.
TEST_P(FreeTdsRoad, AKilledServerOrARefusedLoginGivesTheServerErrorBox) {
    addOrder({});
    server->stop();
    f->BTN_S_Click(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("Server Error"));
    EXPECT_EQ(messages.last().text, kServerErrorText);

    server->start();
    Faults refuse;
    refuse.refuseLogins = true;
    server->setFaults(refuse);
    DatabaseOptions o = tds->options();
    auto refused = std::make_unique<ConnectionProvider>(o);
    refused->Server = tds->Server;
    refused->UserId = tds->UserId;
    refused->Password = tds->Password;
    refused->Database = tds->Database;
    EXPECT_FALSE(refused->Open());
    windowProvider = refused.get();
    startWindow();
    messages.clear();
    f->BTN_S_Click(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().text, kServerErrorText);
    f.reset();
}

// The link closes just around the commit of a save. Whether the server committed or not, the terminal
// checks on a reopened connection, never sends the roll again, and tells the operator which it was.
TEST_P(FreeTdsRoad, ALinkLostAtTheCommitOfASaveIsCheckedAndNeverSavedTwice) {
    struct Case {
        bool serverCommits;
        const char* told;
        const char* rows;
    };
    for (const Case c :
         {Case{false, "The server connection was lost: roll 12-26121101 was not saved.", "0"},
          Case{true, "The server connection was lost, but roll 12-26121101 was saved.", "1"}}) {
        addOrder({});
        chooseMachine();
        takeUp(1);
        ASSERT_TRUE(v().SP4->visible) << c.told;
        Faults link;
        link.closeBeforeCommit = !c.serverCommits;
        link.closeAfterCommit = c.serverCommits;
        server->setFaults(link);
        clearRecords();
        v().LBLWEIGHT->caption = QStringLiteral("12.31kg");
        f->BTNSAVE_Click();
        server->setFaults({});
        ASSERT_EQ(messages.shown.size(), 1u) << c.told;
        EXPECT_TRUE(messages.last().text.contains(QLatin1String(c.told)))
            << messages.last().text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '12-26121101'")),
                  QLatin1String(c.rows));
        EXPECT_EQ(receivedStatements().filter(QStringLiteral("INSERT INTO MK_DAYMAKE")).size(), 1)
            << "the roll is sent once";
        EXPECT_EQ(labelFiles(), c.serverCommits ? 1 : 0);
        // The next action works on the reopened connection without a restart.
        messages.clear();
        f->BTN_S_Click(1);
        EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
        rawSql(QStringLiteral("DELETE FROM MK_DAYMAKE"));
        rawSql(QStringLiteral("DELETE FROM MK_ROLL_ORDER"));
        rawSql(QStringLiteral("DELETE FROM MK_DAY_ORDER"));
        for (const char* t : {"MK_JSTYLE", "MK_WORKSHEET", "MK_WS_PATTERN"})
            rawSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
}

// The server is killed mid-shift: the operator's next action gets the "Server Error" box; once the server is
// back, the action after that works without restarting the terminal.
TEST_P(FreeTdsRoad, AServerKilledMidShiftIsReachedAgainWhenItIsBack) {
    addOrder({});
    chooseMachine();
    ASSERT_TRUE(messages.shown.empty());
    server->stop();
    f->BTN_S_Click(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().text, kServerErrorText);
    server->start();
    messages.clear();
    chooseMachine();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(v().SP3->visible) << "the machine's board is shown";
    takeUp(1);
    EXPECT_TRUE(v().SP4->visible);
}

INSTANTIATE_TEST_SUITE_P(TdsVersions, FreeTdsRoad, ::testing::Values("7.0", "7.4"), [](const auto& info) {
    return std::string("Tds") + (info.param[2] == '0' ? "70" : "74");
});

} // namespace
