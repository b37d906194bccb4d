// The reporting data source in an ODBC system configuration folder of the test's own. unixODBC reads
// ODBCSYSINI once, at its first call, so this program sets it before anything else runs and has no other ODBC
// test.
#include "frame/data_source_registration.h"
#include "frame/freetds_server_file.h"
#include "frame/site_config.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rollterm;

namespace {

// A function-local static is built on first use, so the folder exists before odbcConfigured's
// initializer reads its path, and it stays until the process ends.
QTemporaryDir& odbcDir() {
    static QTemporaryDir dir;
    return dir;
}

// Before main(): the folder that holds odbc.ini for this process.
const bool odbcConfigured = [] {
    // ODBCSYSINI must be set before any ODBC call; odbcinst.ini then declares the FreeTDS driver
    // that the expected data source section names.
    qputenv("ODBCSYSINI", odbcDir().path().toLocal8Bit());
    QFile odbcinst(odbcDir().filePath(QStringLiteral("odbcinst.ini")));
    odbcinst.open(QIODevice::WriteOnly);
    odbcinst.write("[FreeTDS]\nDescription=TDS driver\nDriver=libtdsodbc.so\n");
    // Each test asserts this flag, tying it to the initializer that has already run before main().
    return true;
}();

// The file is read fresh on each call, so every check sees the latest write.
QString odbcIni() {
    return QString::fromUtf8(rollterm::testing::readFile(odbcDir().filePath(QStringLiteral("odbc.ini"))));
}

// The lines of the VQCONF_VIZA section, as "key=value" with the blanks around '=' removed.
QStringList dataSourceSection() {
    // A section header sets inside only for VQCONF_VIZA, so keys of other sections are skipped;
    // "Server = PLANT-SQL01" is collected as "Server=PLANT-SQL01".
    QStringList lines;
    bool inside = false;
    for (const QString& raw : odbcIni().split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inside = line == u"[VQCONF_VIZA]";
            continue;
        }
        if (!inside || line.isEmpty()) continue;
        const int eq = line.indexOf(u'=');
        lines << line.left(eq).trimmed() + u'=' + line.mid(eq + 1).trimmed();
    }
    return lines;
}

// Writes the site file that RegisterDataSource reads; a password is given so the test can check it
// never reaches odbc.ini.
void writeSite(const QString& dir, const QString& server) {
    SiteRecord r;
    r.server = server;
    r.userId = QStringLiteral("knit_user");
    r.password = QStringLiteral("Secret#4619");
    r.database = QStringLiteral("KNITDB");
    rollterm::testing::writeFile(QDir(dir).filePath(QLatin1String(kSiteFileName)), siteFileContent(r));
}

TEST(RegisterDataSource, WritesTheSystemDataSourceOnceWithoutThePassword) {
    ASSERT_TRUE(odbcConfigured);
    QTemporaryDir config;
    writeSite(config.path(), QStringLiteral("PLANT-SQL01"));

    // The section must hold exactly these lines in this order, with no password key among them.
    const QStringList expected{
        QStringLiteral("Driver=FreeTDS"),     QStringLiteral("Description=DSN for VQCONF Report"),
        QStringLiteral("Server=PLANT-SQL01"), QStringLiteral("Port=1433"),
        QStringLiteral("TDS_Version=7.4"),    QStringLiteral("Encryption=request"),
        QStringLiteral("Database=KNITDB"),
        QStringLiteral("LastUser=knit_user"), QStringLiteral("ClientCharset=UTF-8"),
    };
    EXPECT_TRUE(RegisterDataSource(config.path()));
    EXPECT_EQ(dataSourceSection(), expected) << odbcIni().toStdString();

    // A second registration with the same site must leave one identical section rather than a copy
    // beside it.
    RegisterDataSource(config.path());
    EXPECT_EQ(dataSourceSection(), expected) << "a second start leaves the same single entry";
    EXPECT_EQ(odbcIni().count(QStringLiteral("[VQCONF_VIZA]")), 1);
    // Neither the password value nor a key named Password or PWD, in any case, may appear anywhere
    // in odbc.ini.
    EXPECT_FALSE(odbcIni().contains(QStringLiteral("Secret#4619")));
    EXPECT_FALSE(odbcIni().contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    EXPECT_FALSE(odbcIni().contains(QStringLiteral("PWD"), Qt::CaseInsensitive));

    // An empty server: the route (port, protocol version) stays as the data source's default, the server
    // empty.
    writeSite(config.path(), QString());
    // With an empty server the Server key is still written, empty, while port, protocol version
    // and database keep their values.
    RegisterDataSource(config.path());
    const QStringList section = dataSourceSection();
    EXPECT_TRUE(section.contains(QStringLiteral("Server="))) << section.join(u'\n').toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("Port=1433")));
    EXPECT_TRUE(section.contains(QStringLiteral("TDS_Version=7.4")));
    EXPECT_TRUE(section.contains(QStringLiteral("Database=KNITDB")));
    // Exactly one line containing "Server" means no line from the earlier registration is left
    // behind.
    EXPECT_EQ(section.filter(QStringLiteral("Server")).size(), 1);
    EXPECT_EQ(odbcIni().count(QStringLiteral("[VQCONF_VIZA]")), 1);
}

// Collects every Qt message while keepMessage is installed as the handler.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; }

TEST(RegisterDataSource, WhenTheConfigurationCannotBeWrittenTheStartGoesOnAndTheLogSaysSo) {
    ASSERT_TRUE(odbcConfigured);
    QTemporaryDir config;
    writeSite(config.path(), QStringLiteral("PLANT-SQL02"));
    // A folder where odbc.ini should be: no one, not even an administrator, can write the file.
    const QString ini = odbcDir().filePath(QStringLiteral("odbc.ini"));
    const QString kept = ini + QStringLiteral(".kept");
    QFile::rename(ini, kept);
    ASSERT_TRUE(QDir().mkdir(ini));
    logged.clear();
    // The handler is swapped in only around the call and restored at once, so later messages go
    // back to the previous handler.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    bool registered = true;
    EXPECT_NO_THROW(registered = RegisterDataSource(config.path()));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(registered);
    // The failed registration must not have created anything inside the directory that stands in
    // the file's place.
    EXPECT_TRUE(QDir(ini).isEmpty());
    // Exactly one message is logged, naming both the data source and the path it could not write.
    ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("VQCONF_VIZA could not be registered in ") + ini))
        << logged[0].toStdString();
    QDir().rmdir(ini);
    QFile::rename(kept, ini);
}

// FreeTDS reads a configuration value only up to ';' or '#', squeezes blanks and reads lines of at most 255
// bytes: a server section that FreeTDS would read as something else (a shorter CA path, no host) is refused
// with its reason, and nothing is written.
TEST(FreeTdsServerSection, AValueFreeTdsWouldReadOtherwiseIsRefused) {
    // The first file has PEM markers, the second has none, and the third has a ';' in its name,
    // where FreeTDS would cut the value short.
    QTemporaryDir dir;
    const QString pem = dir.filePath(QStringLiteral("ca.pem"));
    rollterm::testing::writeFile(pem, "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    const QString notPem = dir.filePath(QStringLiteral("ca.txt"));
    rollterm::testing::writeFile(notPem, "not a certificate\n");
    const QString oddPath = dir.filePath(QStringLiteral("ca;1.pem"));
    rollterm::testing::writeFile(oddPath, rollterm::testing::readFile(pem));
    struct Case {
        const char* what;
        QString host;
        QString caFile;
        const char* reason;
    };
    const Case cases[] = {
        {"no server name", QString(), pem, "server name"},
        {"a server name with '#'", QStringLiteral("PLANT#2"), pem, "server name"},
        {"a CA path with ';'", QStringLiteral("PLANT-SQL01"), oddPath, "CA file path"},
        {"a CA path too long for a line", QStringLiteral("PLANT-SQL01"), dir.filePath(QString(220, u'c')),
         "CA file path"},
        {"a CA file that is not there", QStringLiteral("PLANT-SQL01"), dir.filePath(QStringLiteral("none.pem")),
         "cannot be read"},
        {"a CA file without a certificate", QStringLiteral("PLANT-SQL01"), notPem, "no PEM certificate"},
    };
    for (const Case& c : cases) {
        QString error;
        // Every refused case must return an empty path, give an error holding its reason, and
        // leave no freetds.conf under state.
        EXPECT_TRUE(writeFreeTdsServerFile(dir.filePath(QStringLiteral("state")),
                                           FreeTdsServer{c.host, 1433, QStringLiteral("7.4"), c.caFile}, error)
                        .isEmpty())
            << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("state/freetds.conf")))) << c.what;
    }
    QString error;
    // Port 1533 differs from the 1433 of the refused cases, so the port line proves the given port
    // is written.
    const QString written = writeFreeTdsServerFile(dir.filePath(QStringLiteral("state")),
                                                   FreeTdsServer{QStringLiteral("PLANT-SQL01"), 1533,
                                                                 QStringLiteral("7.4"), pem},
                                                   error);
    ASSERT_FALSE(written.isEmpty()) << error.toStdString();
    const QString text = QString::fromUtf8(rollterm::testing::readFile(written));
    // Each line must be followed by a newline, so "\tport = 1533" cannot pass as a prefix of a
    // longer value; the encryption and hostname-check lines are expected although neither is
    // passed in.
    for (const QString& line : QStringList{QStringLiteral("[rollterm-plant]"), QStringLiteral("\thost = PLANT-SQL01"),
                                QStringLiteral("\tport = 1533"), QStringLiteral("\tencryption = require"),
                                QString(QStringLiteral("\tca file = ") + pem),
                                QStringLiteral("\tcheck certificate hostname = yes")})
        EXPECT_TRUE(text.contains(line + u'\n')) << line.toStdString() << " in\n" << text.toStdString();
}

} // namespace
