// The remote procedure calls FreeTDS makes on behalf of an ODBC program, through Qt's ODBC driver and
// unixODBC to the test server: a scrollable query becomes a server cursor (sp_cursoropen, sp_cursorfetch,
// sp_cursorclose), a prepared statement with bound values becomes sp_prepexec/sp_prepare and sp_execute.
// The terminal itself sends plain batches; these calls are what Qt sends at connect and what any other
// ODBC program on the panel would send, answered as SQL Server does. Also the types of expression columns
// as such a program reads them (GETDATE() a date-time, COUNT(*) a number), and the terminal's own connection
// checking the server's certificate against a CA file.
#include "plant_fixture.h"

#include "odbc_config.h"
#include "frame/data_source_registration.h"
#include "frame/site_config.h"
#include "support/test_files.h"
#include "tls_channel.h"
#include "tds_test_server.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace rollterm;
using namespace rollterm::testing;
using namespace rollterm::tdstest;

namespace {

const QString odbcFolder = useOwnOdbcConfiguration();

class FreeTdsCalls : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        ServerSettings s;
        s.plantFile = file;
        s.serverClock = [] { return QDateTime(QDate(2026, 12, 11), QTime(18, 29, 5, 250)); };
        server = std::make_unique<TdsTestServer>(s);
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = server->start();
        o.tdsVersion = QString::fromLatin1(GetParam());
        provider = std::make_unique<ConnectionProvider>(o);
        provider->Server = QStringLiteral("127.0.0.1");
        provider->UserId = QStringLiteral("terminal");
        provider->Password = QStringLiteral("knit");
        provider->Database = QStringLiteral("KNITPROD");
        ASSERT_TRUE(provider->Open()) << provider->lastError().toStdString();
        server->clearRecords();
    }

    // The procedures called since the last clearRecords, in order, each with its statement if it has one.
    QStringList calls() const {
        QStringList out;
        for (const Record& r : server->records())
            if (r.kind == u"rpc") out << r.text;
        return out;
    }

    QStringList column(QSqlQuery& q, int c = 0) {
        QStringList out;
        while (q.next())
            out << q.value(c).toString().trimmed();
        return out;
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TdsTestServer> server;
    std::unique_ptr<ConnectionProvider> provider;
};

bool anyStartsWith(const QStringList& list, const QString& start) {
    return std::any_of(list.begin(), list.end(), [&](const QString& s) { return s.startsWith(start); });
}

TEST_P(FreeTdsCalls, AScrollableQueryIsServedThroughAServerCursor) {
    QSqlQuery q(provider->Connection());
    ASSERT_FALSE(q.isForwardOnly()) << "Qt asks for a scrollable cursor by default";
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT EMP_CODE, EMP_KNAME FROM TCFUSER ORDER BY EMP_CODE")))
        << q.lastError().text().toStdString();
    QStringList all;
    while (q.next())
        all << q.value(0).toString().trimmed() + u'=' + q.value(1).toString();
    EXPECT_EQ(all, (QStringList{QStringLiteral("E001=김철수"), QStringLiteral("E002=이영희"),
                                QStringLiteral("E003=박민수"), QStringLiteral("E004=최지우")}));
    // Scrolling fetches the asked row, not the next one.
    ASSERT_TRUE(q.last());
    EXPECT_EQ(q.value(0).toString(), u"E004");
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toString(), u"E001");
    ASSERT_TRUE(q.seek(2));
    EXPECT_EQ(q.value(1).toString(), u"박민수");
    ASSERT_TRUE(q.previous());
    EXPECT_EQ(q.value(0).toString().trimmed(), u"E002");
    q.finish();
    q.clear();

    const QStringList c = calls();
    EXPECT_TRUE(anyStartsWith(c, QStringLiteral("sp_cursoropen SELECT EMP_CODE, EMP_KNAME FROM TCFUSER")))
        << c.join(u" | ").toStdString();
    EXPECT_TRUE(c.contains(QStringLiteral("sp_cursorfetch"))) << c.join(u" | ").toStdString();
    EXPECT_TRUE(c.contains(QStringLiteral("sp_cursorclose"))) << c.join(u" | ").toStdString();
    EXPECT_TRUE(server->batches().empty()) << "no query went as a batch";
}

TEST_P(FreeTdsCalls, AStatementWithoutRowsRunsThroughACursorCallAndAnErrorReachesTheProgram) {
    // What Qt sends at every connect: SQL Server runs it and opens no cursor.
    QSqlQuery set(provider->Connection());
    EXPECT_TRUE(set.exec(QStringLiteral("SET QUOTED_IDENTIFIER ON"))) << set.lastError().text().toStdString();
    QSqlQuery insert(provider->Connection());
    ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO MK_BUYER VALUES ('B09', '커서')")))
        << insert.lastError().text().toStdString();
    QSqlQuery back(provider->Connection());
    ASSERT_TRUE(back.exec(QStringLiteral("SELECT COUNT(*) FROM MK_BUYER WHERE 1 = 1")));
    EXPECT_EQ(column(back), QStringList{QStringLiteral("4")}) << "the insert through the cursor call ran once";
    QSqlQuery bad(provider->Connection());
    EXPECT_FALSE(bad.exec(QStringLiteral("SELECT X FROM NO_SUCH_TABLE")));
    EXPECT_TRUE(bad.lastError().text().contains(u"Invalid object name 'NO_SUCH_TABLE'"))
        << bad.lastError().text().toStdString();
    EXPECT_TRUE(anyStartsWith(calls(), QStringLiteral("sp_cursoropen SET QUOTED_IDENTIFIER ON")))
        << calls().join(u" | ").toStdString();
}

TEST_P(FreeTdsCalls, APreparedStatementRunsWithEachRunsBoundValues) {
    QSqlQuery insert(provider->Connection());
    insert.setForwardOnly(true);
    ASSERT_TRUE(insert.prepare(
        QStringLiteral("INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES (?, ?, ?, '0')")));
    // Values that would change the statement if they were pasted into it unquoted: a quote, a parameter
    // name, a comment.
    const QStringList names{QStringLiteral("O'Neil 김"), QStringLiteral("@P1 -- 아님")};
    for (int i = 0; i < names.size(); ++i) {
        insert.addBindValue(QStringLiteral("E10%1").arg(i + 1));
        insert.addBindValue(names[i]);
        insert.addBindValue(i == 0 ? QStringLiteral("3013") : QStringLiteral("3011"));
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        EXPECT_EQ(insert.numRowsAffected(), 1);
    }
    QSqlQuery select(provider->Connection());
    select.setForwardOnly(true);
    ASSERT_TRUE(
        select.prepare(QStringLiteral("SELECT EMP_KNAME FROM TCFUSER WHERE TEAM_CODE = ? ORDER BY EMP_CODE")));
    select.addBindValue(QStringLiteral("3013"));
    ASSERT_TRUE(select.exec()) << select.lastError().text().toStdString();
    EXPECT_EQ(column(select), (QStringList{QStringLiteral("김철수"), QStringLiteral("이영희"),
                                           QStringLiteral("박민수"), names[0]}));
    select.addBindValue(QStringLiteral("3011"));
    ASSERT_TRUE(select.exec()) << select.lastError().text().toStdString();
    EXPECT_EQ(column(select), (QStringList{QStringLiteral("최지우"), names[1]}));

    // From 7.1 FreeTDS prepares and runs at once (sp_prepexec), and as Qt binds the values anew for each run,
    // it releases the statement and prepares it again; at 7.0 it prepares first (sp_prepare), then runs the
    // prepared statement by its handle (sp_execute) with each run's values.
    const QString second =
        QStringLiteral("INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES ('E102', '@P1 -- 아님', "
                       "'3011', '0')");
    const QStringList c = calls();
    if (QByteArray(GetParam()) == "7.0") {
        EXPECT_TRUE(anyStartsWith(c, QStringLiteral("sp_prepare INSERT INTO TCFUSER"))) << c.join(u" | ").toStdString();
        EXPECT_TRUE(c.contains(u"sp_execute " + second)) << c.join(u" | ").toStdString();
    } else {
        EXPECT_TRUE(c.contains(u"sp_prepexec " + second)) << c.join(u" | ").toStdString();
        EXPECT_TRUE(c.contains(QStringLiteral("sp_unprepare"))) << c.join(u" | ").toStdString();
    }
}

TEST_P(FreeTdsCalls, ExpressionColumnsHaveTheTypesSqlServerGivesThem) {
    QSqlQuery q(provider->Connection());
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT GETDATE() AS NOW, CONVERT(VARCHAR(20), GETDATE(), 120), COUNT(*), "
                                      "7 FROM MK_BUYER")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    const QSqlRecord r = q.record();
    EXPECT_EQ(r.field(0).metaType().id(), QMetaType::QDateTime) << "GETDATE() is a DATETIME";
    EXPECT_EQ(q.value(0).toDateTime(), QDateTime(QDate(2026, 12, 11), QTime(18, 29, 5, 250)));
    EXPECT_EQ(r.field(1).metaType().id(), QMetaType::QString);
    EXPECT_EQ(q.value(1).toString(), u"2026-12-11 18:29:05");
    EXPECT_EQ(r.field(1).length(), 20) << "CONVERT(VARCHAR(20), ...) is announced as VARCHAR(20)";
    EXPECT_EQ(r.field(2).metaType().id(), QMetaType::Int) << "COUNT(*) is an INT";
    EXPECT_EQ(q.value(2).toInt(), 3);
    EXPECT_EQ(r.field(3).metaType().id(), QMetaType::Int);
}

// With DB_CA_FILE the terminal's connection checks the certificate the server presents: signed by the CA and
// naming the server, the connection opens encrypted; otherwise it fails before the login is sent, so the
// password never reaches a server that could not prove itself.
TEST(FreeTdsCertificate, TheServersCertificateIsCheckedAgainstTheCaFile) {
    QTemporaryDir dir;
    const QString plant = dir.filePath(QStringLiteral("plant.db"));
    createFixturePlant(plant);
    const TlsIdentity trusted = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
    const TlsIdentity stranger = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
    const TlsIdentity otherHost = makeSelfSignedIdentity(QStringLiteral("10.9.8.7"));
    const QString ca = dir.filePath(QStringLiteral("plant-ca.pem"));
    writeFile(ca, trusted.certificatePem + otherHost.certificatePem);
    struct Case {
        const char* what;
        const TlsIdentity* identity;
        const char* tdsVersion;
        bool opens;
    };
    const Case cases[] = {
        {"a certificate signed by the CA for the server", &trusted, "7.4", true},
        {"a certificate the CA did not sign", &stranger, "7.4", false},
        {"a certificate signed by the CA for another host", &otherHost, "7.4", false},
        {"TDS 7.0, which cannot encrypt", &trusted, "7.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSettings s;
        s.plantFile = plant;
        s.tls = *c.identity;
        TdsTestServer server(s);
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.port = server.start();
        o.tdsVersion = QString::fromLatin1(c.tdsVersion);
        o.caFile = ca;
        o.serverFileDir = dir.filePath(QStringLiteral("state"));
        ConnectionProvider p(o);
        p.Server = QStringLiteral("127.0.0.1");
        p.UserId = QStringLiteral("terminal");
        p.Password = QStringLiteral("knit");
        p.Database = QStringLiteral("KNITPROD");
        EXPECT_EQ(p.Open(), c.opens) << p.lastError().toStdString();
        if (c.opens) {
            DbAccess through;
            through.SetConnection(p);
            EXPECT_EQ(rowsOf(through, QStringLiteral("SELECT EMP_KNAME FROM TCFUSER WHERE EMP_CODE = 'E004'")),
                      (std::vector<QStringList>{{QStringLiteral("최지우")}}));
            EXPECT_EQ(server.encryptedLogins(), std::vector<bool>{true});
            EXPECT_TRUE(p.describeConnection().contains(u"Servername=rollterm-plant"))
                << p.describeConnection().toStdString();
        } else {
            for (const Record& r : server.records())
                EXPECT_NE(r.kind, u"login") << "the login reached a server that was not verified";
        }
    }
}

// The reporting data source registered with DB_CA_FILE: its route goes into a server section of the system
// FreeTDS file (here the one FREETDSCONF names), every other section of that file kept, and a program that
// connects through the data source checks the certificate as the terminal does.
TEST(FreeTdsCertificate, TheRegisteredDataSourceChecksTheCertificateToo) {
    QTemporaryDir dir;
    const QString plant = dir.filePath(QStringLiteral("plant.db"));
    createFixturePlant(plant);
    SiteRecord site;
    site.server = QStringLiteral("127.0.0.1");
    site.userId = QStringLiteral("terminal");
    site.password = QStringLiteral("knit");
    site.database = QStringLiteral("KNITPROD");
    writeFile(dir.filePath(QLatin1String(kSiteFileName)), siteFileContent(site));
    const TlsIdentity trusted = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
    const TlsIdentity stranger = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
    const QString ca = dir.filePath(QStringLiteral("plant-ca.pem"));
    writeFile(ca, trusted.certificatePem);
    const QString system = dir.filePath(QStringLiteral("freetds.conf"));
    writeFile(system, "[global]\n\ttext size = 64512\n\n[OTHERSERVER]\n\thost = 10.1.1.1\n");
    const QByteArray before = qgetenv("FREETDSCONF");
    qputenv("FREETDSCONF", system.toLocal8Bit());

    for (const auto& [identity, opens] : {std::pair{&trusted, true}, std::pair{&stranger, false}}) {
        ServerSettings s;
        s.plantFile = plant;
        s.tls = *identity;
        TdsTestServer server(s);
        const uint16_t port = server.start();
        ASSERT_TRUE(RegisterDataSource(dir.path(), QString::number(port), QStringLiteral("7.4"),
                                       QStringLiteral("request"), ca));
        DatabaseOptions o;
        o.driver = QStringLiteral("odbc");
        o.dataSource = QLatin1String(kDataSourceName);
        ConnectionProvider p(o);
        p.UserId = site.userId;
        p.Password = site.password;
        EXPECT_EQ(p.Open(), opens) << p.lastError().toStdString();
        if (opens) {
            EXPECT_EQ(server.encryptedLogins(), std::vector<bool>{true});
        }
    }
    const QString conf = QString::fromUtf8(readFile(system));
    EXPECT_TRUE(conf.contains(u"[OTHERSERVER]\n\thost = 10.1.1.1") && conf.contains(u"text size = 64512"))
        << "the other sections are kept: " << conf.toStdString();
    EXPECT_EQ(conf.count(u"[rollterm-plant]"), 1) << conf.toStdString();
    EXPECT_TRUE(conf.contains(u"ca file = " + ca)) << conf.toStdString();
    EXPECT_FALSE(RegisterDataSource(dir.path(), QStringLiteral("1433"), QStringLiteral("7.0"),
                                    QStringLiteral("request"), ca))
        << "7.0 cannot encrypt: no data source that claims to check the certificate";
    if (before.isNull())
        qunsetenv("FREETDSCONF");
    else
        qputenv("FREETDSCONF", before);
}

INSTANTIATE_TEST_SUITE_P(TdsVersions, FreeTdsCalls, ::testing::Values("7.0", "7.4"), [](const auto& info) {
    return std::string("Tds") + (info.param[2] == '0' ? "70" : "74");
});

} // namespace
