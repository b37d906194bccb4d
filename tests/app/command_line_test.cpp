// The command lines of the four programs as an installer types them: every refused line names what is wrong
// (the option and its value) and exits with 2 without dumping the help; --help and --version work without a
// display.

#include "program_run.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rollterm {
namespace {

using testing::runProgram;

// Every test that loops over programs covers these four.
const QStringList kPrograms = {QStringLiteral("rollterm"), QStringLiteral("rollterm-siteconf"),
                               QStringLiteral("rollterm-scalesim"), QStringLiteral("rollterm-demo-plant")};

// SCOPED_TRACE tags each failure with the program that caused it.
TEST(ProgramCommandLine, VersionAndHelpWorkWithoutADisplay) {
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        const auto version = runProgram(program, {QStringLiteral("--version")});
        EXPECT_FALSE(version.crashed);
        EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
        // trimmed drops the trailing line feed. The rest must be exactly the program's name, a
        // space and the build's version.
        EXPECT_EQ(version.out.trimmed(), program + u' ' + QStringLiteral(ROLLTERM_VERSION));

        const auto help = runProgram(program, {QStringLiteral("--help")});
        EXPECT_FALSE(help.crashed);
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.contains(u"Usage: ")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(u"--version")) << help.out.toStdString();
    }
}

TEST(ProgramCommandLine, HelpTextsTellWhatAnInstallerNeeds) {
    const QString siteconf = runProgram(QStringLiteral("rollterm-siteconf"), {QStringLiteral("--help")}).out;
    // The expected text holds a line feed and nine spaces, so this also pins where the help wraps
    // that sentence.
    EXPECT_TRUE(siteconf.contains(u"password is\n         read from standard input"))
        << siteconf.toStdString();
    for (const char* option : {"--server", "--user", "--database", "--config-dir"})
        EXPECT_TRUE(siteconf.contains(QLatin1String(option))) << option;

    const QString scalesim = runProgram(QStringLiteral("rollterm-scalesim"), {QStringLiteral("--help")}).out;
    for (const char* command : {"send [KG]", "weight KG", "format NAME", "raw TEXT", "interval MS", "quit"})
        EXPECT_TRUE(scalesim.contains(QLatin1String(command))) << command << "\n" << scalesim.toStdString();
}

// One refused command line, with the words its error message must contain.
struct RefusedLine {
    const char* program;
    QStringList args;
    std::vector<const char*> named; // what the message must name
};

TEST(ProgramCommandLine, RefusedLinesNameTheOptionAndTheValue) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("plant.db"));
    const QString cfg = dir.filePath(QStringLiteral("cfg"));
    // The cases cover bad numbers, an unknown option, a missing required option, a server of one
    // space, no command at all, an unknown command and an option left without its value.
    const std::vector<RefusedLine> cases = {
        {"rollterm-demo-plant", {"--database", db, "--seed", "abc"}, {"--seed", "\"abc\""}},
        {"rollterm-demo-plant", {"--database", db, "--years", "-1"}, {"--years", "\"-1\""}},
        {"rollterm-demo-plant", {"--database", db, "--days", "3x"}, {"--days", "\"3x\""}},
        {"rollterm-demo-plant", {"--database", db, "--rolls-per-shift", "0"}, {"--rolls-per-shift", "\"0\""}},
        {"rollterm-demo-plant", {"--database", db, "--now", "yesterday"}, {"--now", "\"yesterday\""}},
        {"rollterm-demo-plant", {"--seed", "1"}, {"--database", "required"}},
        {"rollterm-demo-plant", {"--colour", "red"}, {"colour"}},
        {"rollterm-scalesim", {"--interval", "abc"}, {"--interval", "\"abc\""}},
        {"rollterm-scalesim", {"--interval", "-5"}, {"--interval", "\"-5\""}},
        {"rollterm-scalesim", {"--weight", "heavy"}, {"--weight", "\"heavy\""}},
        {"rollterm-scalesim", {"--format", "xml"}, {"--format", "\"xml\"", "st"}},
        {"rollterm-scalesim", {"--eol", "lf"}, {"--eol", "\"lf\"", "crlf"}},
        {"rollterm-siteconf", {"write", "--config-dir", cfg}, {"--server", "--user", "--database"}},
        {"rollterm-siteconf", {"write", "--config-dir", cfg, "--server", "S", "--user", "U"}, {"--database"}},
        {"rollterm-siteconf",
         {"write", "--config-dir", cfg, "--server", " ", "--user", "U", "--database", "D"},
         {"--server"}},
        {"rollterm-siteconf",
         {"write", "--config-dir", cfg, "--server", "S", "--user", "U", "--database", "D", "--flag", "XY"},
         {"--flag", "\"XY\""}},
        {"rollterm-siteconf", {}, {"write, show or register"}},
        {"rollterm-siteconf", {"erase"}, {"\"erase\""}},
        {"rollterm", {"--bogus"}, {"bogus"}},
        {"rollterm", {"extra"}, {"\"extra\""}},
        {"rollterm", {"--config-dir"}, {"config-dir"}},
    };
    for (const RefusedLine& c : cases) {
        SCOPED_TRACE(QString(QLatin1String(c.program) + u" " + c.args.join(u' ')).toStdString());
        // Every run gets a password line on standard input, as a siteconf write would read it.
        const auto run = runProgram(QLatin1String(c.program), c.args, "secret\n");
        EXPECT_FALSE(run.crashed);
        // A refused line exits with 2, prints nothing on standard output and does not print the
        // usage.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(u"Usage:")) << "the help is not dumped on a mistake";
        for (const char* word : c.named)
            EXPECT_TRUE(run.err.contains(QLatin1String(word))) << word << " in: " << run.err.toStdString();
    }
    // Nothing was written by a refused write, and no database was created.
    EXPECT_FALSE(QFileInfo::exists(QDir(cfg).filePath(QStringLiteral("VQCONF_VIZA.DAT"))));
    // The database path was given to demo-plant in several refused cases, yet the file must not
    // exist.
    EXPECT_FALSE(QFileInfo::exists(db));
}

TEST(ProgramCommandLine, SiteFileWrittenFromStandardInputAndShownWithoutThePassword) {
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("cfg"));
    // The password comes only from standard input, never from the arguments.
    const auto write = runProgram(QStringLiteral("rollterm-siteconf"),
                                  {"write", "--config-dir", cfg, "--server", "PLANT-SQL01", "--user",
                                   "knit_terminal", "--database", "KNITPROD"},
                                  "s3cret-pw\n");
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    const QFileInfo file(QDir(cfg).filePath(QStringLiteral("VQCONF_VIZA.DAT")));
    ASSERT_TRUE(file.exists());
    // The site file must not be readable by other users.
    EXPECT_FALSE(file.permissions() & QFileDevice::ReadOther) << "the login is not for everyone";

    const auto show = runProgram(QStringLiteral("rollterm-siteconf"), {"show", "--config-dir", cfg});
    EXPECT_EQ(show.exitCode, 0);
    // show prints a fixed four-line layout in which the password appears only as "(set)".
    EXPECT_EQ(show.out, QStringLiteral("server:   PLANT-SQL01\nuser:     knit_terminal\npassword: (set)\n"
                                       "database: KNITPROD\n"));
    EXPECT_FALSE(show.out.contains(u"s3cret")) << "never the password";
}

TEST(ProgramCommandLine, ShowOfAMissingSiteFilePrintsOnlyTheError) {
    QTemporaryDir dir;
    const auto run = runProgram(QStringLiteral("rollterm-siteconf"),
                                {"show", "--config-dir", dir.filePath(QStringLiteral("nowhere"))});
    // A well-formed line that fails at run time exits with 1, not 2. The error is a single stderr
    // line prefixed with the program's name.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(u"rollterm-siteconf: ")) << run.err.toStdString();
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
}

} // namespace
} // namespace rollterm
