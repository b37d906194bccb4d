// The production database path for real: DbAccess through Qt's ODBC driver, unixODBC and the FreeTDS driver
// to the test TDS server, which answers from the fixture plant through the T-SQL dialect adapter.
#include "catalogue_samples.h"
#include "plant_fixture.h"

#include "frame/data_source_registration.h"
#include "frame/db_transaction.h"
#include "frame/site_config.h"
#include "support/log_capture.h"
#include "support/test_files.h"

#include "link_relay.h"
#include "odbc_config.h"
#include "tds_test_server.h"
#include "tds_wire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iterator>

#include <unistd.h>

using namespace rollterm;
using namespace rollterm::testing;
using namespace rollterm::tdstest;

namespace {

// unixODBC reads its configuration folder at the first ODBC call of the program.
const QString odbcFolder = useOwnOdbcConfiguration();

using Rows = std::vector<QStringList>;

// A query straight on the plant file, past the server.
Rows fileRows(const QString& file, const QString& sql) {
    Rows out;
    const QString name = QStringLiteral("direct-") + file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(sql);
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            out.push_back(row);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

void execFile(const QString& file, const QString& sql) {
    const QString name = QStringLiteral("direct-exec-") + file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// One key and certificate for the whole program (made at run time, for the loopback address).
const TlsIdentity& serverIdentity() {
    static const TlsIdentity identity = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
    return identity;
}

bool atTds70() {
    return QByteArray(::testing::TestWithParam<const char*>::GetParam()) == "7.0";
}

class FreeTds : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        ServerSettings s;
        s.plantFile = file;
        s.serverClock = [this] { return serverNow; };
        // Like a current SQL Server, the test server always has a certificate: a client that asks for
        // encryption gets it.
        s.tls = serverIdentity();
        server = std::make_unique<TdsTestServer>(s);
        port = server->start();
    }

    // A connection to the server, or through a link relay listening on `via`.
    std::unique_ptr<ConnectionProvider> connect(const QString& password = QStringLiteral("knit"),
                                                int statementTimeoutSeconds = 30, uint16_t via = 0,
                                                const QString& encryption = QStringLiteral("request")) {
        DatabaseOptions o;
        o.encryption = encryption;
        o.driver = QStringLiteral("odbc");
        o.port = via ? via : port;
        o.statementTimeoutSeconds = statementTimeoutSeconds;
        o.tdsVersion = QString::fromLatin1(GetParam());
        auto p = std::make_unique<ConnectionProvider>(o);
        p->Server = QStringLiteral("127.0.0.1");
        p->UserId = QStringLiteral("terminal");
        p->Password = password;
        p->Database = QStringLiteral("KNITPROD");
        return p;
    }

    // A connection through `relay` (started here), the link the test commands, with a 2 s statement bound;
    // on a database thread of its own, as the terminal has it, when `ownThread`.
    std::unique_ptr<ConnectionProvider> openThrough(linkrelay::LinkRelay& relay, DbAccess& access,
                                                    bool ownThread = false) {
        auto p = connect(QStringLiteral("knit"), 2, relay.start());
        if (ownThread) p->runOnOwnThread();
        EXPECT_TRUE(p->Open()) << p->lastError().toStdString();
        access.SetConnection(*p);
        return p;
    }

    void open(int statementTimeoutSeconds = 30) {
        provider = connect(QStringLiteral("knit"), statementTimeoutSeconds);
        ASSERT_TRUE(provider->Open()) << provider->lastError().toStdString();
        db.SetConnection(*provider);
    }

    QTemporaryDir dir;
    QString file;
    QDateTime serverNow{QDate(2026, 12, 11), QTime(18, 29, 5, 250)};
    std::unique_ptr<TdsTestServer> server;
    uint16_t port = 0;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

TEST_P(FreeTds, LoginIsCheckedAndAnswersAreThePlantsRows) {
    auto wrong = connect(QStringLiteral("wrong"));
    EXPECT_FALSE(wrong->Open());
    EXPECT_TRUE(wrong->lastError().contains(u"Login failed for user 'terminal'"))
        << wrong->lastError().toStdString();
    DbAccess refused;
    refused.SetConnection(*wrong);
    EXPECT_FALSE(refused.OpenRecordset(QStringLiteral("SELECT 1"), 1, 3))
        << "a query on a refused login fails";

    open();
    const Rows machines =
        rowsOf(db, QStringLiteral("SELECT MACH_CODE, MACH_NAME FROM MK_MACHINE WHERE FT_CODE = "
                                  "'03' AND USE_YN = 'Y' ORDER BY MACH_NAME"));
    EXPECT_EQ(machines, (Rows{{QStringLiteral("M0301"), QStringLiteral("A01")},
                              {QStringLiteral("M0302"), QStringLiteral("A02")},
                              {QStringLiteral("M0311"), QStringLiteral("B01")}}));
    const std::vector<Record> records = server->records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].kind, u"login");
    EXPECT_EQ(records[0].text, u"terminal");
}

// Every statement of the catalogue reaches the server as exactly the text the terminal has always sent.
TEST_P(FreeTds, TheCataloguesStatementsArriveAsTheirExactTexts) {
    open();
    for (const CatalogueSample& s : catalogueSamples()) {
        server->clearRecords();
        if (s.rows) {
            const DbStatus r = db.Query(s.bound);
            EXPECT_TRUE(r.ok()) << s.what << ": " << (r.ok() ? "" : r.error().reason.toStdString());
            db.CloseRecordset();
        } else {
            // Writes are sent and rolled back: the plant stays as the other cases expect it.
            ASSERT_TRUE(db.BeginTrans());
            const DbStatus r = db.Run(s.bound);
            EXPECT_TRUE(r.ok()) << s.what << ": " << (r.ok() ? "" : r.error().reason.toStdString());
            ASSERT_TRUE(db.RollbackTrans());
        }
        const std::vector<QString> batches = server->batches();
        EXPECT_NE(std::find(batches.begin(), batches.end(), s.expected), batches.end())
            << s.what << ": sent " << (batches.empty() ? std::string() : batches.front().toStdString());
    }
}

TEST_P(FreeTds, RefusedLoginFailsTheOpenWithoutAnError) {
    Faults f;
    f.refuseLogins = true;
    server->setFaults(f);
    auto p = connect();
    EXPECT_FALSE(p->Open());
    EXPECT_TRUE(p->lastError().contains(u"account is disabled")) << p->lastError().toStdString();
}

// Passwords with the characters that end or brace a value in a connection string, blanks and Korean text: each
// logs in over FreeTDS with exactly its own text, and never shows in the log, not even when it is refused.
TEST_P(FreeTds, EveryCharacterOfAPasswordLogsInAndNeverReachesTheLog) {
    const QStringList passwords{
        QStringLiteral("kn}it"),   QStringLiteral("kn}}it"),  QStringLiteral("knit}"),
        QStringLiteral("}knit"),   QStringLiteral("{knit"),   QStringLiteral("kn{it}"),
        QStringLiteral("kn;it"),   QStringLiteral("kn=it"),   QStringLiteral("kn'it"),
        QStringLiteral(" kn it "), QStringLiteral("뜨개질 암호"), QStringLiteral("a;b}c"),
        QStringLiteral("{a}b;c"),  QStringLiteral("DRIVER=x}"), QStringLiteral("x;SERVER=y}")};
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        ServerSettings s;
        s.plantFile = file;
        s.password = password;
        TdsTestServer own(s);
        LogCapture log;
        {
            DatabaseOptions o;
            o.driver = QStringLiteral("odbc");
            o.port = own.start();
            o.tdsVersion = QString::fromLatin1(GetParam());
            for (const bool right : {false, true}) {
                ConnectionProvider p(o);
                p.Server = QStringLiteral("127.0.0.1");
                p.UserId = QStringLiteral("terminal");
                p.Password = right ? password : password + u'x';
                p.Database = QStringLiteral("KNITPROD");
                EXPECT_EQ(p.Open(), right) << p.lastError().toStdString();
                if (!right) continue;
                DbAccess access;
                access.SetConnection(p);
                EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT 7")), Rows{{QStringLiteral("7")}});
            }
        }
        EXPECT_FALSE(log.all().contains(password)) << log.all().toStdString();
    }
}

TEST_P(FreeTds, KoreanTextArrivesAndComesBackByteForByte) {
    open();
    // 뷁 and 똠 lie outside the older Korean standard set and exist only in code page 949's extension.
    const QString memo = QStringLiteral("원단 메모 뷁똠 ① 'x'");
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(
        db.Execute(QStringLiteral("UPDATE MK_WS_STYLE SET SOYO_MEMO = '원단 메모 뷁똠 ① ''x''' WHERE "
                                  "PO_NO = 'PO1' AND COM_CODE = '0001' AND WS_SERL = 1 AND STEP = 2")))
        << db.lastError().toStdString();
    ASSERT_TRUE(db.CommitTrans()) << db.lastError().toStdString();
    EXPECT_EQ(
        fileRows(file, QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO1' AND STEP = 2 "
                                      "AND WS_SERL = 1"))[0][0]
            .toUtf8(),
        memo.toUtf8());
    const Rows back =
        rowsOf(db, QStringLiteral("SELECT SOYO_MEMO, EMP_KNAME FROM MK_WS_STYLE, TCFUSER WHERE "
                                  "PO_NO = 'PO1' AND STEP = 2 AND WS_SERL = 1 AND EMP_CODE = 'E001'"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0][0].toUtf8(), memo.toUtf8());
    EXPECT_EQ(back[0][1].toUtf8(), QStringLiteral("김철수").toUtf8());
}

TEST_P(FreeTds, EachColumnTypeReadsAsTheTerminalExpects) {
    execFile(file, QStringLiteral("CREATE TABLE TYPE_PROBE (I INT, B INT, F FLOAT, R FLOAT(24), D DATETIME, "
                                  "V VARCHAR(20), N NVARCHAR(20))"));
    execFile(file, QStringLiteral("INSERT INTO TYPE_PROBE VALUES (42, 5000000000, 20.41, 0.25, "
                                  "'2026-12-11 08:10:00.000', '한빛섬유', '漢字 한글'), "
                                  "(NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    open();
    const Rows r = rowsOf(db, QStringLiteral("SELECT I, B, F, R, D, V, N FROM TYPE_PROBE ORDER BY I DESC"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (QStringList{QStringLiteral("42"), QStringLiteral("5000000000"), QStringLiteral("20.41"),
                                 QStringLiteral("0.25"), QStringLiteral("2026-12-11 08:10:00.000"),
                                 QStringLiteral("한빛섬유"), QStringLiteral("漢字 한글")}));
    EXPECT_EQ(r[1], QStringList(7, QString())) << "NULL reads as empty text in every type";
    // A float holding a whole number reads as the embedded engine gives it.
    EXPECT_EQ(
        rowsOf(db, QStringLiteral("SELECT THIS_COUNT, RPM FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121101'")),
        (Rows{{QStringLiteral("1500"), QStringLiteral("24")}}));
    // Expressions: a sum is a float, a count an integer, the server clock text as the terminal builds it.
    EXPECT_EQ(
        rowsOf(db, QStringLiteral("SELECT SUM(WEIGHT), COUNT(*) FROM MK_DAYMAKE WHERE MACH_CODE = 'M0302'")),
        (Rows{{QStringLiteral("42.5"), QStringLiteral("2")}}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ")),
              (Rows{{QStringLiteral("2026-12-11 18:29:05")}}));
}

TEST_P(FreeTds, TransactionsCommitAndRollBackAsFreeTdsSendsThem) {
    open();
    const QString insert = QStringLiteral("INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, "
                                          "ROLL_NUM, LOT_NO, RPM, THIS_COUNT, "
                                          "WEIGHT, REAL_KG, IPT_CODE, MANAGER, INS_DATE, INS_SCODE) VALUES "
                                          "('2026/12/11', 'M0301', 1, 'D', '%1', "
                                          "'L-100', 24, 1500, 20, 19.9, '01', 'E001', GETDATE(), 'E001')");
    server->clearRecords();
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(insert.arg(u"A01-26121109"))) << db.lastError().toStdString();
    EXPECT_EQ(db.RowsAffected(), 1);
    ASSERT_TRUE(db.CommitTrans());
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(insert.arg(u"A01-26121110")));
    ASSERT_TRUE(db.RollbackTrans());
    EXPECT_EQ(
        fileRows(file, QStringLiteral("SELECT ROLL_NUM FROM MK_DAYMAKE WHERE ROLL_NUM LIKE 'A01-2612111%' "
                                      "OR ROLL_NUM = 'A01-26121109'")),
        (Rows{{QStringLiteral("A01-26121109")}}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT @@TRANCOUNT")), (Rows{{QStringLiteral("0")}}))
        << "the connection is left outside any transaction";

    QStringList seen;
    for (const Record& r : server->records())
        seen << (r.kind == u"batch" ? (r.text.startsWith(u"INSERT") ? QStringLiteral("INSERT") : r.text)
                                    : r.kind + (r.text.isEmpty() ? QString() : u' ' + r.text));
    // The same at every protocol version: the transaction statements as batches of their own.
    const QStringList expected{QStringLiteral("BEGIN TRANSACTION"),
                               QStringLiteral("INSERT"),
                               QStringLiteral("COMMIT TRANSACTION"),
                               QStringLiteral("BEGIN TRANSACTION"),
                               QStringLiteral("INSERT"),
                               QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"),
                               QStringLiteral("SELECT @@TRANCOUNT")};
    EXPECT_EQ(seen, expected);
}

TEST_P(FreeTds, ServerErrorsFailTheStatement) {
    open();
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"SELECT X FROM NO_SUCH_TABLE", "Invalid object name 'NO_SUCH_TABLE'"},
        {"INSERT INTO MK_MACHINE VALUES ('M0301', 'A01', '03', 'Y')", "Cannot insert duplicate key"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(db.Execute(QString::fromUtf8(c.sql))) << c.sql;
        EXPECT_TRUE(db.lastError().contains(QString::fromUtf8(c.message))) << db.lastError().toStdString();
    }
    // A deadlock victim: the statement fails and the server has rolled the transaction back.
    Faults f;
    f.errorStatement = QStringLiteral("UPDATE MK_ROLL_ORDER");
    f.errorNumber = 1205;
    server->setFaults(f);
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(
        db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-999' WHERE ROLL_NUM = 'A01-26121101'")));
    EXPECT_FALSE(
        db.Execute(QStringLiteral("UPDATE MK_ROLL_ORDER SET HIDE_YN = 'Y' WHERE MACH_CODE = 'M0301'")));
    EXPECT_TRUE(db.lastError().contains(u"chosen as the deadlock victim")) << db.lastError().toStdString();
    EXPECT_TRUE(db.RollbackTrans()) << "the transaction the server already ended is left alone";
    EXPECT_EQ(fileRows(file, QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121101'")),
              (Rows{{QStringLiteral("L-100")}}));
}

// What the driver reports when the link drops around a commit: in both cases the commit fails for the
// terminal, though in the second the roll is in the database. Only a check after reconnecting can tell them
// apart, and the file shows which case happened.
TEST_P(FreeTds, ALinkLostAtTheCommitFailsTheCommitWhetherOrNotTheServerCommitted) {
    struct Case {
        bool serverCommits;
        const char* roll;
    };
    for (const Case c : {Case{false, "A01-26121120"}, Case{true, "A01-26121121"}}) {
        Faults f;
        f.closeBeforeCommit = !c.serverCommits;
        f.closeAfterCommit = c.serverCommits;
        server->setFaults(f);
        open();
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET ROLL_NUM = '%1' WHERE ROLL_NUM = "
                                              "'A01-26121103'")
                                   .arg(QLatin1String(c.roll))));
        EXPECT_FALSE(db.CommitTrans()) << c.roll;
        EXPECT_FALSE(db.lastError().isEmpty());
        const Rows stored =
            fileRows(file, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'")
                               .arg(QLatin1String(c.roll)));
        EXPECT_EQ(stored, (Rows{{c.serverCommits ? QStringLiteral("1") : QStringLiteral("0")}})) << c.roll;
        if (c.serverCommits)
            execFile(file, QStringLiteral("UPDATE MK_DAYMAKE SET ROLL_NUM = 'A01-26121103' WHERE "
                                          "ROLL_NUM = 'A01-26121121'"));
        server->setFaults({});
    }
}

// The commit faults fire at a commit (a COMMIT statement or a transaction-manager commit), never at a
// statement whose text merely holds the word: a memo saying "COMMIT" is an ordinary update.
TEST_P(FreeTds, AMemoHoldingTheWordCommitIsNoCommit) {
    Faults f;
    f.closeBeforeCommit = true;
    server->setFaults(f);
    open();
    const QString update = QStringLiteral("UPDATE MK_WS_STYLE SET SOYO_MEMO = '%1' WHERE PO_NO = 'PO1' AND "
                                          "COM_CODE = '0001' AND WS_SERL = 1 AND STEP = 2");
    for (const char* memo :
         {"COMMIT 후 재확인", "commit transaction; 납기 변경", "IF @@TRANCOUNT > 0 COMMIT"}) {
        EXPECT_TRUE(db.Execute(update.arg(QString::fromUtf8(memo))))
            << memo << ": " << db.lastError().toStdString();
        EXPECT_EQ(
            rowsOf(db, QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO1' AND STEP = 2 "
                                      "AND WS_SERL = 1")),
            (Rows{{QString::fromUtf8(memo)}}))
            << "the link stays up after " << memo;
    }
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(update.arg(QStringLiteral("COMMIT"))));
    EXPECT_FALSE(db.CommitTrans()) << "the real commit still meets the fault";
    EXPECT_EQ(
        fileRows(file, QStringLiteral("SELECT SOYO_MEMO FROM MK_WS_STYLE WHERE PO_NO = 'PO1' AND STEP = 2 "
                                      "AND WS_SERL = 1")),
        (Rows{{QStringLiteral("IF @@TRANCOUNT > 0 COMMIT")}}))
        << "nothing of the cut transaction is stored";
}

// A batch as SQL Server takes it: several statements separated by ';' all run, a Unicode literal (N'...')
// is text like any other, and a batch holding a statement the server cannot compile runs none of its
// statements, the ones before it included.
TEST_P(FreeTds, ABatchRunsEachOfItsStatementsOrNoneWhenOneCannotBeCompiled) {
    open();
    const QString lotOf = QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'");
    ASSERT_TRUE(db.Execute(
        QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-201;' WHERE ROLL_NUM = 'A01-26121101'; "
                       "UPDATE MK_DAYMAKE SET LOT_NO = N'로트-202' WHERE ROLL_NUM = N'A01-26121102';")))
        << db.lastError().toStdString();
    EXPECT_EQ(fileRows(file, lotOf.arg(u"A01-26121101")), (Rows{{QStringLiteral("L-201;")}}))
        << "a ';' inside a literal does not end the statement";
    EXPECT_EQ(fileRows(file, lotOf.arg(u"A01-26121102")), (Rows{{QStringLiteral("로트-202")}}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT N'漢字 한글', 'N''x'''")),
              (Rows{{QStringLiteral("漢字 한글"), QStringLiteral("N'x'")}}));

    EXPECT_FALSE(db.Execute(QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-300' WHERE ROLL_NUM = "
                                           "'A01-26121103'; SELECT TOP 1 ROLL_NUM FROM MK_DAYMAKE")));
    EXPECT_TRUE(db.lastError().contains(u"Incorrect syntax")) << db.lastError().toStdString();
    EXPECT_EQ(fileRows(file, lotOf.arg(u"A01-26121103")), (Rows{{QStringLiteral("L-101")}}))
        << "the statement before the one that cannot be compiled did not run";
}

// The plant database's collation (Korean_Wansung_CI_AS) ignores case: a code typed in small letters finds the
// row, and a key that differs only in case from a stored one is a duplicate.
TEST_P(FreeTds, TextComparesWithoutRegardToCaseAsUnderTheKoreanCollation) {
    open();
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT MACH_NAME FROM MK_MACHINE WHERE MACH_CODE = 'm0301 '")),
              (Rows{{QStringLiteral("A01")}}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE LOT_NO = 'l-100' AND "
                                        "ROLL_NUM IN ('a01-26121101', 'A01-26121102')")),
              (Rows{{QStringLiteral("2")}}));
    EXPECT_FALSE(db.Execute(QStringLiteral("INSERT INTO MK_MACHINE VALUES ('m0301', 'A09', '03', 'Y')")));
    EXPECT_TRUE(db.lastError().contains(u"duplicate key")) << db.lastError().toStdString();
}

// A value longer than its column fails the statement as SQL Server 2019 fails it (2628, naming the table, the
// column and the value cut to the width) and nothing of it is stored. VARCHAR widths count the Korean code
// page's bytes (two for a Hangul syllable), NVARCHAR widths characters; blanks beyond the width are cut
// without an error, and an UPDATE is checked only for the columns it changes.
TEST_P(FreeTds, AValueLongerThanItsColumnFailsWithTheServersTruncationError) {
    execFile(file, QStringLiteral("CREATE TABLE WIDTH_PROBE (ID INT, V VARCHAR(10), N NVARCHAR(4))"));
    execFile(file, QStringLiteral("INSERT INTO WIDTH_PROBE VALUES (1, 'stored long before', 'x')"));
    open();
    struct Case {
        const char* sql;
        const char* truncated; // the message's column and value; nullptr: the statement is stored
    };
    const Case cases[] = {
        {"INSERT INTO WIDTH_PROBE VALUES (2, 'M0301-ABCDEFGH', 'x')", "V'. Truncated value: 'M0301-ABCD'."},
        {"INSERT INTO WIDTH_PROBE VALUES (3, '한빛섬유상사', 'x')", "V'. Truncated value: '한빛섬유상'."},
        {"INSERT INTO WIDTH_PROBE VALUES (4, 'x', '한빛섬유상')", "N'. Truncated value: '한빛섬유'."},
        {"UPDATE WIDTH_PROBE SET V = 'ABCDEFGHIJK' WHERE ID = 1", "V'. Truncated value: 'ABCDEFGHIJ'."},
        {"INSERT INTO WIDTH_PROBE VALUES (5, '한빛섬유상', '한빛섬유')", nullptr},
        {"INSERT INTO WIDTH_PROBE VALUES (6, 'ABCDEFGHIJ     ', 'x')", nullptr},
        {"UPDATE WIDTH_PROBE SET N = 'y' WHERE ID = 1", nullptr},
    };
    for (const Case& c : cases) {
        const bool stored = db.Execute(QString::fromUtf8(c.sql)).ok();
        EXPECT_EQ(stored, c.truncated == nullptr) << c.sql << ": " << db.lastError().toStdString();
        if (c.truncated) {
            EXPECT_TRUE(db.lastError().contains(
                QStringLiteral(
                    "String or binary data would be truncated in table 'KNITPROD.dbo.WIDTH_PROBE', "
                    "column '") +
                QString::fromUtf8(c.truncated)))
                << db.lastError().toStdString();
        }
    }
    EXPECT_EQ(fileRows(file, QStringLiteral("SELECT ID, V, N FROM WIDTH_PROBE ORDER BY ID")),
              (Rows{{QStringLiteral("1"), QStringLiteral("stored long before"), QStringLiteral("y")},
                    {QStringLiteral("5"), QStringLiteral("한빛섬유상"), QStringLiteral("한빛섬유")},
                    {QStringLiteral("6"), QStringLiteral("ABCDEFGHIJ     "), QStringLiteral("x")}}));
}

// The password in every form TDS could carry it: UTF-8, UTF-16LE, UTF-16LE scrambled as LOGIN7 scrambles
// it, and the plant's code page.
std::vector<QByteArray> passwordForms(const QString& password) {
    QByteArray scrambled = ucs2(password);
    for (char& c : scrambled) {
        const uint8_t b = uint8_t(c);
        c = char(uint8_t(((b << 4) | (b >> 4)) ^ 0xA5));
    }
    return {password.toUtf8(), ucs2(password), scrambled, toCp949(password)};
}

// Logins recorded as they crossed the wire. At the default settings (7.4, encryption requested) the pre-login
// negotiates TLS and no form of the password appears in the client's bytes. A server that does not force
// encryption then takes the statements in the clear, as SQL Server does with a client that only requests it;
// one that forces it gets them encrypted too. At 7.0 (no pre-login) the capture shows the scrambled password,
// which proves the search would find it.
TEST_P(FreeTds, TheLoginAtTheDefaultSettingsIsEncryptedAndThePasswordNeverCrossesInTheClear) {
    const QString password = QStringLiteral("Kn1t#패스워드-4619");
    for (const bool forced : {false, true}) {
        if (forced && atTds70()) continue; // a 7.0 login is turned away by a server that forces encryption
        SCOPED_TRACE(forced ? "server forces encryption" : "server offers encryption");
        ServerSettings s;
        s.plantFile = file;
        s.password = password;
        s.tls = serverIdentity();
        s.requireEncryption = forced;
        s.captureFile = dir.filePath(forced ? QStringLiteral("forced.bin") : QStringLiteral("offered.bin"));
        TdsTestServer capturing(s);
        port = capturing.start();
        auto p = connect(password);
        ASSERT_TRUE(p->Open()) << p->lastError().toStdString();
        DbAccess through;
        through.SetConnection(*p);
        EXPECT_EQ(rowsOf(through, QStringLiteral("SELECT EMP_KNAME FROM TCFUSER WHERE EMP_CODE = 'E004'")),
                  (Rows{{QStringLiteral("최지우")}}));
        p.reset();
        capturing.stop();

        EXPECT_EQ(capturing.encryptedLogins(), std::vector<bool>{!atTds70()});
        const QByteArray wire = readFile(s.captureFile);
        ASSERT_FALSE(wire.isEmpty());
        // A TLS handshake record (content type 22, version 3.x) in the client's pre-login packets.
        EXPECT_EQ(wire.contains(QByteArray("\x16\x03", 2)), !atTds70());
        const std::vector<QByteArray> forms = passwordForms(password);
        for (size_t i = 0; i < forms.size(); ++i)
            EXPECT_EQ(wire.contains(forms[i]), atTds70() && i == 2) << "form " << i;
        EXPECT_EQ(wire.contains(ucs2(QStringLiteral("TCFUSER"))), !forced) << "statements in the clear";
    }
}

// A server that requires encryption serves the terminal at 7.4 through TLS and turns away a 7.0 login,
// which cannot be encrypted, with a failed open the terminal reports.
TEST_P(FreeTds, AServerThatRequiresEncryptionTakesOnlyEncryptedLogins) {
    ServerSettings s;
    s.plantFile = file;
    s.tls = serverIdentity();
    s.requireEncryption = true;
    TdsTestServer strict(s);
    port = strict.start();
    for (const QString& encryption : {QStringLiteral("request"), QStringLiteral("require")}) {
        auto p = connect(QStringLiteral("knit"), 30, 0, encryption);
        EXPECT_EQ(p->Open(), !atTds70()) << encryption.toStdString() << ": " << p->lastError().toStdString();
        if (atTds70()) {
            EXPECT_FALSE(p->lastError().isEmpty());
        }
    }
    for (bool encrypted : strict.encryptedLogins())
        EXPECT_TRUE(encrypted) << "no login was served in the clear";
}

// A terminal that requires encryption does not log in to a server that offers none.
TEST_P(FreeTds, ATerminalThatRequiresEncryptionRefusesAServerWithoutIt) {
    ServerSettings s;
    s.plantFile = file;
    TdsTestServer plain(s);
    port = plain.start();
    auto p = connect(QStringLiteral("knit"), 30, 0, QStringLiteral("require"));
    EXPECT_FALSE(p->Open());
    EXPECT_FALSE(p->lastError().isEmpty());
    EXPECT_TRUE(plain.records().empty() || plain.records().front().kind != u"batch")
        << "no statement reached the server";
    auto requesting = connect();
    EXPECT_TRUE(requesting->Open()) << "requested, not required: the plain server is used";
    EXPECT_EQ(plain.encryptedLogins().back(), false);
}


// The terminal's own connections to the server at `port`: TCP sockets of this process whose far end is that port
// (the server's side of each session, in this process too, is not counted).
int connectionsTo(uint16_t port) {
    QSet<QString> inodes;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System)) {
        char target[64] = {};
        const QByteArray path = "/proc/self/fd/" + fd.toLatin1();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 && qstrncmp(target, "socket:[", 8) == 0)
            inodes << QString::fromLatin1(target + 8).chopped(1);
    }
    QFile tcp(QStringLiteral("/proc/self/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 10 || !f[2].contains(':')) continue;
        const bool toServer = f[2].split(':')[1].toUInt(nullptr, 16) == port;
        if (toServer && inodes.contains(QString::fromLatin1(f[9]))) ++n;
    }
    return n;
}

// Settles within two seconds.
int settledConnections(uint16_t port, int expected) {
    QElapsedTimer t;
    t.start();
    int n = connectionsTo(port);
    while (n != expected && t.elapsed() < 2000) {
        QThread::msleep(20);
        n = connectionsTo(port);
    }
    return n;
}

// The descriptors of this process other than sockets and the plant file (which the test server's sessions
// hold): a connection the driver did not let go of whole (a handle with its configuration, its TLS context, a
// pipe) shows up here, its socket in connectionsTo().
int descriptorsBesidesSocketsAndPlant(const QString& plantFile) {
    const QByteArray plant = QFile::encodeName(QFileInfo(plantFile).canonicalFilePath());
    int n = 0;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System)) {
        char target[4096] = {};
        const QByteArray path = "/proc/self/fd/" + fd.toLatin1();
        if (::readlink(path.constData(), target, sizeof target - 1) <= 0) continue;
        const QByteArray t(target);
        if (!t.startsWith("socket:[") && !t.startsWith(plant)) ++n;
    }
    return n;
}

// Every reopen gives the old connection back to the driver whole: no handle, socket or descriptor is left
// behind, and Qt's ODBC driver logs nothing about handles it could not free. Each way a connection is found
// lost or given up: a link the server dropped, a statement that gave the connection up, a link that stops
// answering (held) both under a statement and under the first attempt to reopen it, an address that refuses
// the reopen, a link held in the middle of an open transaction (its rollback fails too), a commit whose
// answer never comes, and a connection given up inside its transaction while the link holds everything, so
// that the driver lets go of a connection whose peer never answers. The connection runs on the calling thread
// or, as in the terminal, on a database thread of its own.
class FreeTdsReopening : public FreeTds {
  protected:
    void reopenEveryWay(bool ownThread);
};

TEST_P(FreeTdsReopening, LeavesNoHandleAndNoConnectionBehind) {
    reopenEveryWay(false);
}

TEST_P(FreeTdsReopening, OnTheDatabaseThreadLeavesNoHandleAndNoConnectionBehind) {
    reopenEveryWay(true);
}

void FreeTdsReopening::reopenEveryWay(bool ownThread) {
    using namespace rollterm::linkrelay;
    LinkRelay relay(port);
    DbAccess access;
    const std::unique_ptr<ConnectionProvider> linked = openThrough(relay, access, ownThread);
    ASSERT_TRUE(linked->isOpen()) << linked->lastError().toStdString();
    ConnectionProvider& p = *linked;
    const uint16_t relayPort = relay.port();
    ASSERT_EQ(rowsOf(access, QStringLiteral("SELECT 1")), Rows{{QStringLiteral("1")}});
    ASSERT_EQ(connectionsTo(relayPort), 1);
    const int descriptors = descriptorsBesidesSocketsAndPlant(file);
    LogCapture log;
    const auto hold = [&] {
        relay.setMode(Direction::Up, Mode::Hold);
        relay.setMode(Direction::Down, Mode::Hold);
    };
    const auto cutThenPass = [&] {
        relay.setMode(Direction::Up, Mode::Cut);
        relay.setMode(Direction::Up, Mode::Pass);
        relay.setMode(Direction::Down, Mode::Pass);
    };
    const QString update = QStringLiteral("UPDATE MK_DAYMAKE SET RPM = RPM WHERE ROLL_NUM = 'A01-26121103'");
    const std::function<void()> ways[] = {
        [&] {
            server->stop();
            server->start();
            EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT 2"), 1, 3))
                << "the dropped link is found";
        },
        [&] { p.markLost(QStringLiteral("given up by the test")); },
        [&] {
            hold();
            EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT 2"), 1, 3));
            EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT 2"), 1, 3)) << "no login while held";
            cutThenPass();
        },
        [&] {
            relay.stop(); // the server's address refuses connections: the reopen itself fails
            EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT 2"), 1, 3));
            EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT 2"), 1, 3)) << "no login while refused";
            relay.start();
        },
        [&] {
            const DbStatus r = runWrite(access, QStringLiteral("roll correction"), [&] {
                const DbStatus first = access.Execute(update);
                if (!first.ok()) return first;
                hold();
                return access.Execute(update);
            });
            EXPECT_FALSE(r.ok()) << "the write fails at the bound";
            cutThenPass();
        },
        [&] {
            access.beforeCommit = [&] { relay.setMode(Direction::Down, Mode::Hold); };
            const DbStatus r =
                runWrite(access, QStringLiteral("roll correction"), [&] { return access.Execute(update); });
            access.beforeCommit = nullptr;
            EXPECT_TRUE(!r.ok() && r.kind() == DbErrorKind::OutcomeUnknown)
                << "the commit's outcome is unknown";
            cutThenPass();
        },
        [&] {
            const DbStatus r = runWrite(access, QStringLiteral("roll correction"), [&] {
                const DbStatus first = access.Execute(update);
                hold();
                p.markLost(QStringLiteral("given up by the test inside the transaction"));
                return first.ok() ? access.Execute(update) : first;
            });
            EXPECT_FALSE(r.ok()) << "nothing goes on on a connection given up";
            cutThenPass();
        },
    };
    for (size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        ways[way]();
        EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT 3")), Rows{{QStringLiteral("3")}});
        EXPECT_EQ(settledConnections(relayPort, 1), 1) << "one connection, however often it was reopened";
        EXPECT_EQ(descriptorsBesidesSocketsAndPlant(file), descriptors) << "nothing else left open either";
    }
    EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("connection to the plant database reopened")}));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(u"Unable to free") || line.contains(u"Unable to disconnect"))
            << line.toStdString();
}

// The link between the terminal and the server, commanded by the test: passing, held past the statement
// bound, and cut exactly when the commit request travels.
TEST_P(FreeTds, ALinkHeldOrCutAtTheCommitFailsAsThePlantMeetsIt) {
    using namespace rollterm::linkrelay;
    LinkRelay relay(port);
    DbAccess access;
    const std::unique_ptr<ConnectionProvider> linked = openThrough(relay, access);
    ASSERT_TRUE(linked->isOpen()) << linked->lastError().toStdString();

    // (a) A passing link: answers as without it.
    EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT MACH_NAME FROM MK_MACHINE WHERE MACH_CODE = 'M0301'")),
              Rows{{QStringLiteral("A01")}});
    EXPECT_GT(relay.bytesDelivered(Direction::Down), 0);

    // (b) The answers held longer than the statement bound: the statement fails at its bound, and the next
    // statement, on a link that passes again, runs on a reopened connection.
    {
        LogCapture log;
        relay.setMode(Direction::Down, Mode::Hold);
        EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE"), 1, 3));
        EXPECT_TRUE(access.lastError().contains(u"Timeout expired")) << access.lastError().toStdString();
        relay.setMode(Direction::Down, Mode::Pass);
        EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT 5")), Rows{{QStringLiteral("5")}});
        EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("connection to the plant database reopened")}))
            << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(u"Unable to free") || log.all().contains(u"Unable to disconnect"))
            << "the connection given up is freed whole\n"
            << log.all().toStdString();
    }

    // (c) The link cut exactly as the commit request travels: the outcome is unknown to the terminal (the
    // server never saw the commit, and rolled the transaction back with the session).
    {
        const QString commit = QStringLiteral("COMMIT TRANSACTION");
        relay.setModeAt(Direction::Up,
                        QByteArray(reinterpret_cast<const char*>(commit.utf16()), commit.size() * 2), Mode::Cut);
        const DbStatus r = runWrite(access, QStringLiteral("roll save"), [&] {
            return access.Execute(QStringLiteral(
                "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, "
                "THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, MANAGER, INS_DATE, INS_SCODE) VALUES ('2026/12/11', "
                "'M0301', 1, 'D', 'A01-26121140', 'L-100', 24, 1500, 20, 19.9, '01', 'E001', GETDATE(), "
                "'E001')"));
        });
        EXPECT_TRUE(relay.markReached(Direction::Up));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.kind(), DbErrorKind::OutcomeUnknown) << r.error().reason.toStdString();
        EXPECT_EQ(fileRows(file, QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121140'")),
                  Rows{{QStringLiteral("0")}});
        EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT @@TRANCOUNT")), Rows{{QStringLiteral("0")}})
            << "the next statement runs on a new connection, outside any transaction";
    }
}

// On the database thread, as the terminal runs it: answers held past the bound. FreeTDS alone would time the
// statement out at the bound, ask the server to cancel it and wait as long again for an answer that a held
// link never brings; the wait is ended a short grace after the bound, the statement fails as a lost link, and
// the next statement runs on a reopened connection. A commit held the same way is an outcome unknown.
TEST_P(FreeTds, OnTheDatabaseThreadAnAnswerHeldPastTheBoundEndsTheWaitSoonAfterIt) {
    using namespace rollterm::linkrelay;
    LinkRelay relay(port);
    DbAccess access;
    const std::unique_ptr<ConnectionProvider> linked = openThrough(relay, access, true);
    ASSERT_TRUE(linked->isOpen()) << linked->lastError().toStdString();
    const QString givenUp =
        QStringLiteral("no answer from the plant database within 2 s and none to the cancel: the connection is "
                       "given up");
    {
        LogCapture log;
        relay.setMode(Direction::Down, Mode::Hold);
        EXPECT_FALSE(access.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE"), 1, 3));
        EXPECT_TRUE(log.has("rollterm.db", {givenUp})) << log.all().toStdString();
        relay.setMode(Direction::Down, Mode::Pass);
        EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT 5")), Rows{{QStringLiteral("5")}});
        EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("connection to the plant database reopened")}))
            << log.all().toStdString();
    }
    {
        LogCapture log;
        const DbStatus r = runWrite(access, QStringLiteral("roll save"), [&] {
            const DbStatus inserted = access.Execute(QStringLiteral(
                "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, "
                "THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, MANAGER, INS_DATE, INS_SCODE) VALUES ('2026/12/11', "
                "'M0301', 1, 'D', 'A01-26121141', 'L-100', 24, 1500, 20, 19.9, '01', 'E001', GETDATE(), "
                "'E001')"));
            // The commit's answer is held from here on.
            relay.setMode(Direction::Down, Mode::Hold);
            return inserted;
        });
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.kind(), DbErrorKind::OutcomeUnknown) << r.error().reason.toStdString();
        EXPECT_TRUE(log.has("rollterm.db", {givenUp})) << log.all().toStdString();
        relay.setMode(Direction::Down, Mode::Pass);
        EXPECT_EQ(rowsOf(access, QStringLiteral("SELECT @@TRANCOUNT")), Rows{{QStringLiteral("0")}});
    }
}

TEST_P(FreeTds, AKilledServerFailsTheQueryAndAConnectionAfterItsRestartWorks) {
    open();
    server->stop();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(db.OpenRecordset(QStringLiteral("SELECT MACH_CODE FROM MK_MACHINE"), 1, 3));
    EXPECT_LT(t.elapsed(), 15000) << "a dead link does not freeze the terminal";
    EXPECT_EQ(server->start(), port) << "back on the same port";
    auto again = connect();
    ASSERT_TRUE(again->Open()) << again->lastError().toStdString();
    DbAccess db2;
    db2.SetConnection(*again);
    EXPECT_EQ(rowsOf(db2, QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE")), (Rows{{QStringLiteral("6")}}));
}

// A link that drops after the first answer: the next statement fails with the driver's communication error
// instead of hanging, and nothing of it reaches the plant.
TEST_P(FreeTds, ALinkThatDropsFailsTheNextStatement) {
    open();
    Faults f;
    f.closeAfterRequests = 1;
    server->setFaults(f);
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE")), (Rows{{QStringLiteral("6")}}));
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM MK_MACHINE WHERE MACH_CODE = 'M0399'")));
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_EQ(fileRows(file, QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE")),
              (Rows{{QStringLiteral("6")}}));
}

// A server that does not answer in time: with statements bounded at one second and every answer held back
// five, a query, a write and a commit each fail long before the answer would come, with the driver's timeout
// as the reason, in the log too, and the next statement works once the server answers promptly again. A busy
// server acknowledges the driver's cancel and the connection goes on; a hung one does not, the driver gives
// the link up, and the next statement runs on a reopened connection. A write that timed out is not stored; a
// commit that timed out may have been done by the server before the cancel reached it, so its outcome is
// unknown to the terminal, and here the server did commit.
TEST_P(FreeTds, AServerThatDoesNotAnswerInTimeFailsTheStatementAtItsBound) {
    constexpr int delayMs = 5000;
    const QString update =
        QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = '%1' WHERE ROLL_NUM = 'A01-26121101'");
    const auto lot = [&] {
        return fileRows(file,
                        QStringLiteral("SELECT LOT_NO FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121101'"));
    };
    open(1);
    for (const bool hung : {false, true}) {
        Faults slow;
        slow.delayMs = delayMs;
        slow.cancelEndsDelay = !hung;
        const char* kind = hung ? "hung server" : "busy server";
        struct Step {
            const char* what;
            std::function<QString()> failure; // the reason the step failed; empty when it succeeded
            bool unknown;                     // a commit of unknown outcome always gives the connection up
        };
        const auto write = [&](const QString& newLot, bool atCommit) {
            db.beforeCommit = [&] {
                if (atCommit) server->setFaults(slow);
            };
            const DbStatus r = runWrite(db, QStringLiteral("roll save"), [&] {
                if (!atCommit) server->setFaults(slow);
                const DbStatus written = db.Execute(update.arg(newLot));
                if (!atCommit) server->setFaults({});
                return written;
            });
            db.beforeCommit = nullptr;
            return r;
        };
        // The write comes last: a hung server's session holds the write's row lock until its held answer
        // fails to go out.
        const Step steps[] = {
            {"commit",
             [&] {
                 const DbStatus r = write(QStringLiteral("L-999"), true);
                 EXPECT_EQ(r.ok() ? DbErrorKind::Refused : r.kind(), DbErrorKind::OutcomeUnknown)
                     << "the server may have committed";
                 EXPECT_EQ(lot(), (Rows{{QStringLiteral("L-999")}})) << kind << ": the server did commit";
                 execFile(file, update.arg(u"L-100"));
                 return r.ok() ? QString() : r.error().reason;
             },
             true},
            {"query",
             [&] {
                 server->setFaults(slow);
                 const DbStatus r = db.OpenRecordset(QStringLiteral("SELECT MACH_CODE FROM MK_MACHINE"), 1, 3);
                 return r ? QString() : r.error().reason;
             },
             false},
            {"write",
             [&] {
                 const DbStatus r = write(QStringLiteral("L-998"), false);
                 EXPECT_FALSE(r.ok());
                 EXPECT_NE(r.ok() ? DbErrorKind::Refused : r.kind(), DbErrorKind::OutcomeUnknown);
                 EXPECT_EQ(lot(), (Rows{{QStringLiteral("L-100")}})) << "the timed-out write is not stored";
                 return r.ok() ? QString() : r.error().reason;
             },
             false},
        };
        for (const Step& s : steps) {
            LogCapture log;
            QElapsedTimer t;
            t.start();
            const QString reason = s.failure();
            const qint64 waited = t.elapsed();
            server->setFaults({});
            EXPECT_LT(waited, delayMs)
                << kind << ", " << s.what << ": the terminal did not wait for the answer";
            EXPECT_TRUE(reason.contains(u"Timeout expired"))
                << kind << ", " << s.what << ": " << reason.toStdString();
            EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("failed:"), reason}))
                << kind << ", " << s.what << "\n"
                << log.all().toStdString();
            EXPECT_FALSE(db.inTransaction()) << kind << ", " << s.what;
            EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT @@TRANCOUNT")), (Rows{{QStringLiteral("0")}}))
                << kind << ", " << s.what << ": the next statement works, outside any transaction";
            const bool reopened =
                log.has("rollterm.db", {QStringLiteral("connection to the plant database reopened")});
            EXPECT_EQ(reopened, hung || s.unknown) << kind << ", " << s.what << "\n"
                                                   << log.all().toStdString();
        }
    }
}

// The terminal's own registration of the reporting data source carries it to the plant: connecting through
// it reaches the server with the registered port, protocol version and database, Korean text intact.
TEST_P(FreeTds, TheRegisteredDataSourceReachesTheServer) {
    SiteRecord site;
    site.server = QStringLiteral("127.0.0.1");
    site.userId = QStringLiteral("terminal");
    site.password = QStringLiteral("knit");
    site.database = QStringLiteral("KNITPROD");
    writeFile(dir.filePath(QStringLiteral("VQCONF_VIZA.DAT")), siteFileContent(site));
    RegisterDataSource(dir.path(), QString::number(port), QString::fromLatin1(GetParam()));
    DatabaseOptions o;
    o.driver = QStringLiteral("odbc");
    o.dataSource = QStringLiteral("VQCONF_VIZA");
    ConnectionProvider p(o);
    p.UserId = site.userId;
    p.Password = site.password;
    ASSERT_TRUE(p.Open()) << p.lastError().toStdString();
    DbAccess through;
    through.SetConnection(p);
    EXPECT_EQ(rowsOf(through, QStringLiteral("SELECT EMP_KNAME FROM TCFUSER WHERE EMP_CODE = 'E004'")),
              (Rows{{QStringLiteral("최지우")}}));
}

const auto tdsVersionName = [](const auto& info) {
    return std::string("Tds") + (info.param[2] == '0' ? "70" : "74");
};
INSTANTIATE_TEST_SUITE_P(TdsVersions, FreeTds, ::testing::Values("7.0", "7.4"), tdsVersionName);
INSTANTIATE_TEST_SUITE_P(TdsVersions, FreeTdsReopening, ::testing::Values("7.0", "7.4"), tdsVersionName);

} // namespace
