// rollterm --check against a prepared terminal (embedded demo plant, simulated scale, label files): every
// line OK; then with the scale gone, the label folder unusable, an unknown setting and no roll number index,
// exactly those lines name the fault and the exit status is 1. The password never appears.
//
// ROLLTERM_BIN_DIR, when set, names the folder of the programs to check (an installed package); otherwise the
// build tree's programs are used.

#include "program_run.h"
#include "support/test_files.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using testing::runProgram;

const QByteArray kPassword = "pw-SECRET-4619";

QString program(const QString& name) {
    const QString dir = qEnvironmentVariable("ROLLTERM_BIN_DIR");
    return dir.isEmpty() ? testing::programPath(name) : QDir(dir).filePath(name);
}

class InstallationCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        cfg = dir.path();
        const auto site = runProgram(program(QStringLiteral("rollterm-siteconf")),
                                     {"write", "--config-dir", cfg, "--server", "localhost", "--user", "knit",
                                      "--database", "KNITDEMO"},
                                     kPassword + '\n');
        ASSERT_EQ(site.exitCode, 0) << site.err.toStdString();
        const auto plant = runProgram(program(QStringLiteral("rollterm-demo-plant")),
                                      {"--database", cfg + "/plant.db", "--days", "1", "--seed", "3"}, {},
                                      QProcessEnvironment::systemEnvironment(), 120000);
        ASSERT_EQ(plant.exitCode, 0) << plant.err.toStdString();
        // The plant's schema holds one roll number once (the unique index the terminal relies on).
        withPlant([](QSqlDatabase& db) {
            QSqlQuery(db).exec(QStringLiteral(
                "CREATE UNIQUE INDEX IF NOT EXISTS UX_MK_DAYMAKE_ROLL_NUM ON MK_DAYMAKE (ROLL_NUM)"));
        });
        writeSettings({});
        startScale();
    }
    void TearDown() override { stopScale(); }

    void writeSettings(const QByteArray& extra) {
        testing::writeFile(cfg + "/registry.ini", "[VQCONF_VIZA]\nREG_USERID=knit\nDB_DRIVER=sqlite\n"
                                                  "DB_FILE=plant.db\nPRINTER=file:labels\nSCALE_DEVICE=" +
                                                      cfg.toUtf8() +
                                                      "/scale\nSTATE_DIR=state\nREGISTER_DSN=0\n" + extra);
    }
    void withPlant(const std::function<void(QSqlDatabase&)>& work) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(cfg + "/plant.db");
            ASSERT_TRUE(db.open());
            work(db);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    void startScale() {
        scale.setStandardInputFile(QProcess::nullDevice());
        scale.start(program(QStringLiteral("rollterm-scalesim")),
                    {"--link", cfg + "/scale", "--interval", "200", "--weight", "18.4"});
        ASSERT_TRUE(scale.waitForStarted(5000));
        // The simulator prints its device once its link is in place.
        ASSERT_TRUE(scale.waitForReadyRead(5000));
        ASSERT_TRUE(QFileInfo(cfg + "/scale").isSymLink());
    }
    void stopScale() {
        if (scale.state() == QProcess::NotRunning) return;
        scale.terminate();
        scale.waitForFinished(3000);
    }
    testing::ProgramRun check() {
        return runProgram(program(QStringLiteral("rollterm")),
                          {"--check", "--check-user", testing::currentUser(), "--config-dir", cfg}, {},
                          testing::withoutDisplay(), 60000);
    }
    // The line of one item.
    static QString lineOf(const testing::ProgramRun& run, const QString& item) {
        for (const QString& line : run.out.split(u'\n'))
            if (line.mid(6).startsWith(item + u':')) return line;
        return {};
    }

    QTemporaryDir dir;
    QString cfg;
    QProcess scale;
};

const QStringList kItems = {"user",         "configuration folder", "site file", "settings",
                            "database",     "plant tables",         "roll number index", "scale",
                            "printer",      "state folder"};

TEST_F(InstallationCheck, APreparedTerminalIsOkThroughout) {
    const auto run = check();
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (const QString& item : kItems)
        EXPECT_TRUE(lineOf(run, item).startsWith(u"OK    ")) << item.toStdString() << "\n"
                                                             << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "scale").contains(u"18.40kg")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QString::fromLatin1(kPassword)));
    EXPECT_FALSE(run.err.contains(QString::fromLatin1(kPassword)));
}

TEST_F(InstallationCheck, EachFaultIsNamedOnItsOwnLine) {
    stopScale();
    // The label folder's place is taken by a plain file. (The tests run as root, for whom a read-only folder
    // is still writable; a file where the folder should be fails for everybody.)
    testing::writeFile(cfg + "/labels", "not a folder");
    writeSettings("SCALE_DEVIC=/dev/ttyS0\n");
    withPlant([](QSqlDatabase& db) {
        QSqlQuery list(db);
        ASSERT_TRUE(list.exec(QStringLiteral("PRAGMA index_list('MK_DAYMAKE')")));
        QStringList unique;
        while (list.next())
            if (list.value(2).toInt() == 1) unique << list.value(1).toString();
        for (const QString& index : unique)
            QSqlQuery(db).exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
    });

    const auto run = check();
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QStringList failing = {"settings", "roll number index", "scale", "printer"};
    for (const QString& item : kItems) {
        const QString line = lineOf(run, item);
        EXPECT_TRUE(line.startsWith(failing.contains(item) ? u"FAIL  " : u"OK    "))
            << item.toStdString() << "\n"
            << run.out.toStdString();
    }
    EXPECT_TRUE(lineOf(run, "settings").contains(u"SCALE_DEVIC")) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "scale").contains(cfg + "/scale")) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "printer").contains(cfg + "/labels is not a folder")) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "roll number index").contains(u"MK_DAYMAKE(ROLL_NUM)")) << run.out.toStdString();
}

TEST_F(InstallationCheck, AMissingConfigurationOrSiteFileIsNamed) {
    QFile::remove(cfg + "/VQCONF_VIZA.DAT");
    auto run = check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(lineOf(run, "site file").startsWith(u"FAIL  ")) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "site file").contains(u"VQCONF_VIZA.DAT")) << run.out.toStdString();

    run = runProgram(program(QStringLiteral("rollterm")),
                     {"--check", "--check-user", testing::currentUser(), "--config-dir", cfg + "/nowhere"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(lineOf(run, "configuration folder").startsWith(u"FAIL  ")) << run.out.toStdString();
}

// The check changes nothing: folders the terminal makes at its first use are not made by the check (they are
// named as made later), and no file is left in the folders it looks at.
TEST_F(InstallationCheck, TheCheckCreatesNothing) {
    writeSettings("PRINTER=file:labels/new\n");
    const QStringList before = QDir(cfg).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const auto run = check();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "printer").contains(u"does not exist yet; the terminal makes it")) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "state folder").contains(u"does not exist yet; the terminal makes it"))
        << run.out.toStdString();
    const QStringList after = QDir(cfg).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(after, before);
}

// Values that cannot be meant fail the check, each on a line of its own, and are acted on in no way.
TEST_F(InstallationCheck, ValuesThatCannotBeMeantFailTheSettingsLine) {
    writeSettings("PRINTER=file:labels ; label files\nEXIT_CODE = 4619\n");
    const auto run = check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains(u"FAIL  settings: PRINTER \"file:labels ; label files\" has text after the value"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"FAIL  settings: EXIT_CODE has blanks before or after it")) << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cfg + "/labels ; label files"));
}

// Run as root for the service's user, the check takes that user's rights; a user that does not exist fails.
TEST_F(InstallationCheck, AMissingServiceUserIsNamed) {
    const auto run = runProgram(program(QStringLiteral("rollterm")),
                                {"--check", "--check-user", "no-such-user-4619", "--config-dir", cfg}, {},
                                testing::withoutDisplay(), 60000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(lineOf(run, "user").startsWith(u"FAIL  ")) << run.out.toStdString();
    EXPECT_TRUE(lineOf(run, "user").contains(u"no user no-such-user-4619")) << run.out.toStdString();
}

} // namespace
} // namespace rollterm
