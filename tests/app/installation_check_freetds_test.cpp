// rollterm --check over the production path: the real program against the TDS test server through FreeTDS.
// Its database lines use plain queries only, name the protocol version, the encryption of the link, the
// database's collation and code page, and fail when Korean text does not come back byte for byte.

#include "program_run.h"
#include "support/test_files.h"

#include "odbc_config.h"
#include "tds_test_server.h"
#include "tds_wire.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using namespace tdstest;
using testing::runProgram;

class FreeTdsCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg = dir.path();
        const auto site = runProgram(testing::programPath(QStringLiteral("rollterm-siteconf")),
                                     {"write", "--config-dir", cfg, "--server", "127.0.0.1", "--user",
                                      "terminal", "--database", "KNITPROD"},
                                     "knit\n");
        ASSERT_EQ(site.exitCode, 0) << site.err.toStdString();
        const auto plant = runProgram(testing::programPath(QStringLiteral("rollterm-demo-plant")),
                                      {"--database", cfg + "/plant.db", "--days", "1", "--seed", "3"}, {},
                                      QProcessEnvironment::systemEnvironment(), 120000);
        ASSERT_EQ(plant.exitCode, 0) << plant.err.toStdString();
    }

    // Runs the check against a server of these settings; returns the "database server" line and, in
    // `tables`, the "plant tables" line.
    QString check(ServerSettings s, const QByteArray& settings, QString* tables = nullptr,
                  const std::function<void(TdsTestServer&)>& prepare = {}) {
        s.plantFile = cfg + "/plant.db";
        TdsTestServer server(s);
        const uint16_t port = server.start();
        if (prepare) prepare(server);
        testing::writeFile(
            cfg + "/registry.ini",
            "[VQCONF_VIZA]\nREG_USERID=terminal\nDB_DRIVER=odbc\nDB_PORT=" + QByteArray::number(port) +
                "\nPRINTER=file:labels\nSTATE_DIR=state\nREGISTER_DSN=0\n" + settings);
        QProcessEnvironment env = testing::withoutDisplay();
        env.insert(QStringLiteral("ODBCSYSINI"), odbcFolder);
        const auto run = runProgram(testing::programPath(QStringLiteral("rollterm")),
                                    {"--check", "--check-user", testing::currentUser(), "--config-dir", cfg}, {},
                                    env, 60000);
        EXPECT_FALSE(run.crashed);
        lastOut = run.out;
        EXPECT_FALSE(run.out.contains(u"knit")) << "the password is never printed";
        // Qt's ODBC driver sets QUOTED_IDENTIFIER through a server cursor as it connects; after that, the
        // check's own queries are plain batches.
        QStringList calls;
        bool checking = false;
        for (const Record& r : server.records()) {
            checking |= r.kind == u"batch";
            if (checking && r.kind == u"rpc") calls << r.text;
        }
        EXPECT_TRUE(calls.isEmpty()) << "no catalogue call, plain queries only: "
                                     << calls.join(u", ").toStdString();
        QString line;
        for (const QString& l : run.out.split(u'\n')) {
            if (l.mid(6).startsWith(u"database server:")) line = l;
            if (tables && l.mid(6).startsWith(u"plant tables:")) *tables = l;
        }
        EXPECT_FALSE(line.isEmpty()) << run.out.toStdString() << run.err.toStdString();
        return line;
    }

    QTemporaryDir dir;
    QString cfg;
    QString lastOut; // every line of the last check
    const QString odbcFolder = useOwnOdbcConfiguration();
};

TEST_F(FreeTdsCheck, TheDatabaseServerLineNamesVersionEncryptionAndCollation) {
    static const TlsIdentity identity = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
    struct Case {
        const char* name;
        bool forcesEncryption;
        QByteArray settings;
        QString expected;
    };
    const Case cases[] = {
        // Requested, not forced: only the login goes through TLS, as with SQL Server.
        {"default", false, {}, QStringLiteral("TDS 7.4, not encrypted")},
        {"server forces encryption", true, {}, QStringLiteral("TDS 7.4, encrypted")},
        {"terminal requires encryption", false, "DB_ENCRYPTION=require\n",
         QStringLiteral("TDS 7.4, encrypted")},
        {"7.0 opt-in", false, "TDS_VERSION=7.0\n", QStringLiteral("TDS 7.0, not encrypted")},
        // The server's certificate checked against a CA file: the link is encrypted whatever the server asks.
        {"CA file", false, "DB_CA_FILE=plant-ca.pem\n",
         QStringLiteral("TDS 7.4, encrypted, certificate checked against ") + cfg + QStringLiteral("/plant-ca.pem")},
    };
    testing::writeFile(cfg + "/plant-ca.pem", identity.certificatePem);
    for (const Case& c : cases) {
        ServerSettings s;
        s.tls = identity;
        s.requireEncryption = c.forcesEncryption;
        QString tables;
        const QString line = check(s, c.settings, &tables);
        EXPECT_TRUE(line.startsWith(u"OK    ")) << c.name << ": " << line.toStdString();
        EXPECT_TRUE(line.contains(c.expected)) << c.name << ": " << line.toStdString();
        EXPECT_TRUE(line.contains(u"collation Korean_Wansung_CI_AS (code page 949)")) << line.toStdString();
        EXPECT_TRUE(tables.startsWith(u"OK    ")) << c.name << ": " << tables.toStdString();
        EXPECT_TRUE(lastOut.contains(u"OK    roll number index: unique index on MK_DAYMAKE(ROLL_NUM)"))
            << c.name << ": " << lastOut.toStdString();
    }
}

// A plant database without the unique roll number index is named, over SQL Server's own catalogue views.
TEST_F(FreeTdsCheck, APlantWithoutTheUniqueRollNumberIndexIsNamed) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop-index"));
        db.setDatabaseName(cfg + "/plant.db");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("DROP INDEX UX_MK_DAYMAKE_ROLL_NUM")));
        // Another unique index that holds ROLL_NUM with another column does not count.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE UNIQUE INDEX UX_TWO ON MK_DAYMAKE (ROLL_NUM, MACH_CODE)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop-index"));
    check(ServerSettings{}, {});
    EXPECT_TRUE(lastOut.contains(u"FAIL  roll number index: no unique index on MK_DAYMAKE(ROLL_NUM)"))
        << lastOut.toStdString();
}

// A server that gives Korean text back altered (here: a hook answers the literal with what a Latin-1
// collation keeps of it) fails the line, naming what was sent and what came back.
TEST_F(FreeTdsCheck, KoreanTextThatDoesNotComeBackFailsTheLine) {
    const QString line = check(ServerSettings{}, {}, nullptr, [](TdsTestServer& server) {
        server.addHook(HookPoint::Statement, [](HookContext& c) {
            if (!c.text.startsWith(u"SELECT '한")) return HookResult::Continue;
            const std::vector<Column> column{Column{QString(), ColumnType::VarChar}};
            c.reply->columnMetadata(column);
            c.reply->row(column, {Cell{Cell::Text, 0, 0, QStringLiteral("? ? ?")}});
            c.reply->done(kTokenDone, kDoneCount, 0xC1, 1);
            return HookResult::Handled;
        });
    });
    EXPECT_TRUE(line.startsWith(u"FAIL  ")) << line.toStdString();
    EXPECT_TRUE(line.contains(u"does not come back byte for byte")) << line.toStdString();
    EXPECT_TRUE(line.contains(u"got '? ? ?'")) << line.toStdString();
}

} // namespace
} // namespace rollterm
