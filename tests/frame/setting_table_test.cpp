// The terminal's settings are one table: what the terminal reads, what rollterm --check knows, what the
// sample registry.ini installs and what the README's table explains. These tests hold the four together and
// show the line each value that cannot be meant gives.

#include "frame/log_categories.h"
#include "frame/registry_settings.h"
#include "support/test_files.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Names come in the terminal table's order; callers sort them where order matters.
QStringList tableNames() {
    QStringList names;
    for (const TerminalSetting& s : terminalSettingTable())
        names << QLatin1String(s.name);
    return names;
}

// The README's settings table: name -> the default cell ("`sqlite`", "(none)", ...).
std::map<QString, QString> readmeRows() {
    // The README is read from the source tree, not from an installed copy.
    const QString readme = QString::fromUtf8(readFile(sourceDir() + QStringLiteral("/README.md")));
    // The table under "| setting | default | meaning |", up to the first line that is no row.
    const qsizetype start = readme.indexOf(QStringLiteral("| setting | default | meaning |"));
    // Without the heading the map is empty, so the first test fails on the name comparison instead
    // of crashing.
    if (start < 0) return {};
    const qsizetype end = readme.indexOf(QStringLiteral("\n\n"), start);
    const QString table = readme.mid(start, end - start);
    // Only rows whose first cell is a backquoted upper-case name match, so the heading and the
    // separator row are skipped. The second capture is the default cell, trimmed below.
    static const QRegularExpression row(QStringLiteral("^\\s*\\| `([A-Z_]+)` \\| ([^|]+) \\|"),
                                        QRegularExpression::MultilineOption);
    std::map<QString, QString> rows;
    for (auto it = row.globalMatch(table); it.hasNext();) {
        const auto m = it.next();
        // If the README repeats a name, the later row wins.
        rows[m.captured(1)] = m.captured(2).trimmed();
    }
    return rows;
}

} // namespace

TEST(SettingTable, TheReadmeExplainsEverySettingWithItsDefault) {
    const auto rows = readmeRows();
    QStringList inReadme;
    // std::map yields the names in sorted order, and the table's names are sorted below so the two
    // lists can be compared directly.
    for (const auto& [name, cell] : rows)
        inReadme << name;
    QStringList names = tableNames();
    names.sort();
    EXPECT_EQ(inReadme, names) << "the README's settings table and the terminal's differ";
    for (const TerminalSetting& s : terminalSettingTable()) {
        const QString name = QLatin1String(s.name);
        // A name missing from the README has already failed the list comparison, and rows.at would
        // throw on it.
        if (!rows.count(name)) continue;
        const QString def = settingDefaultText(s);
        const QString cell = rows.at(name);
        SCOPED_TRACE(name.toStdString());
        // A setting with no default must show a parenthesised note such as "(none)"; any other
        // must show its default in backquotes, e.g. `sqlite`.
        if (def.isEmpty())
            EXPECT_TRUE(cell.startsWith(u'(')) << cell.toStdString();
        else
            EXPECT_EQ(cell, u'`' + def + u'`');
    }
}

TEST(SettingTable, TheSampleFileExplainsEverySettingAndHoldsNothingElse) {
    // The sample file is read as raw bytes so the same bytes can be installed unchanged below.
    const QByteArray sample = readFile(sourceDir() + QStringLiteral("/packaging/registry.ini"));
    const QString text = QString::fromUtf8(sample);
    for (const QString& name : tableNames()) {
        SCOPED_TRACE(name.toStdString());
        // A comment line that explains it, and the setting itself (perhaps commented out at its default).
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^; %1\\s").arg(name), QRegularExpression::MultilineOption)
                        .match(text)
                        .hasMatch());
        // The setting may appear live as NAME= or disabled as ;NAME=, but only at the start of a
        // line.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^;?%1=").arg(name), QRegularExpression::MultilineOption)
                        .match(text)
                        .hasMatch());
    }
    // As installed, the sample is a file the check accepts: no unknown name, no value that cannot be meant.
    QTemporaryDir dir;
    // Written into a fresh config folder, the sample is checked exactly as an installed file would
    // be.
    writeFile(dir.filePath(QStringLiteral("registry.ini")), sample);
    EXPECT_EQ(unknownSettingNames(dir.path()), QStringList());
    EXPECT_EQ(settingValueProblems(dir.path()), QStringList());
}

TEST(SettingTable, EachSettingIsReadIntoTheTerminal) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("registry.ini")),
              "[VQCONF_VIZA]\nDB_DRIVER=odbc\nODBC_DSN=VQCONF_VIZA\nDB_PORT=14330\nTDS_VERSION=7.4\n"
              "NET_INTERFACE=eth1\nREGISTER_DSN=0\nDB_STATEMENT_TIMEOUT=0\nODBC_DRIVER=ODBC Driver 18\n");
    const TerminalSettings s = readTerminalSettings(dir.path());
    EXPECT_EQ(s.databaseDriver, QStringLiteral("odbc"));
    EXPECT_EQ(s.odbcDataSource, QStringLiteral("VQCONF_VIZA"));
    EXPECT_EQ(s.databasePort, QStringLiteral("14330"));
    EXPECT_EQ(s.tdsVersion, QStringLiteral("7.4"));
    EXPECT_EQ(s.networkInterface, QStringLiteral("eth1"));
    // REGISTER_DSN=0 turns registering off.
    EXPECT_FALSE(s.registerDataSource);
    EXPECT_EQ(s.statementTimeoutSeconds, 0);
    EXPECT_EQ(s.odbcDriver, QStringLiteral("ODBC Driver 18"));
    EXPECT_EQ(unknownSettingNames(dir.path()), QStringList());
    EXPECT_EQ(settingValueProblems(dir.path()), QStringList());
}

// Values an installer may write that cannot be meant, and the line each gives. The exit password itself is
// never part of a line.
TEST(SettingTable, ValuesThatCannotBeMeantAreNamed) {
    struct Case {
        const char* line;
        QString expected; // empty: no problem
    };
    // The cases show where the check differs by setting. Blanks around DB_PORT are allowed but
    // blanks around EXIT_CODE are not; blanks inside ODBC_DRIVER are allowed, but inside
    // NET_INTERFACE they count as text after the value; '#' starts a trailing note just as ';'
    // does.
    const Case cases[] = {
        {"PRINTER=file:labels ; label files",
         R"(PRINTER "file:labels ; label files" has text after the value (a note belongs on a line of its own, starting with ;))"},
        {"PRINTER=file:/var/lib/roll labels", R"(PRINTER "file:/var/lib/roll labels" is a folder name with blanks)"},
        {"PRINTER=lpt1", R"(PRINTER "lpt1" is none of file:DIR, png:DIR, pdf:DIR, zpl:HOST:PORT, zpl:/dev/..., cups:QUEUE)"},
        {"PRINTER=zpl:10.1.2.3:9100", ""},
        {"STATE_DIR=/var/lib/roll term", R"(STATE_DIR "/var/lib/roll term" is a name with blanks)"},
        {"SCALE_DEVICE=/dev/ttyS1 # port 2", R"(SCALE_DEVICE "/dev/ttyS1 # port 2" has text after the value (a note belongs on a line of its own, starting with ;))"},
        {"EXIT_CODE = 4619",
         "EXIT_CODE has blanks before or after it, which the exit panel's keypad cannot type: the terminal could "
         "never be closed"},
        {"EXIT_CODE=4619 ",
         "EXIT_CODE has blanks before or after it, which the exit panel's keypad cannot type: the terminal could "
         "never be closed"},
        {"EXIT_CODE=46/19",
         "EXIT_CODE holds characters the exit panel's keypad cannot type (it has 0-9, A-Z, - and .): the "
         "terminal could never be closed"},
        {"EXIT_CODE=", "EXIT_CODE is empty: a tap on the end button would close the terminal"},
        {"EXIT_CODE=KNIT-7.1", ""},
        {"DB_DRIVER=mssql", R"(DB_DRIVER "mssql" is none of sqlite, odbc)"},
        {"ODBC_DIALECT=TSQL", R"(ODBC_DIALECT "TSQL" is none of tsql, sqlite)"},
        {"DB_PORT=14 33", R"(DB_PORT "14 33" is no TCP port (1 to 65535))"},
        {"DB_PORT=70000", R"(DB_PORT "70000" is no TCP port (1 to 65535))"},
        {"DB_PORT= 1433 ", ""},
        {"DB_STATEMENT_TIMEOUT=30s", R"(DB_STATEMENT_TIMEOUT "30s" is no number of seconds)"},
        {"REGISTER_DSN=yes", R"(REGISTER_DSN "yes" is neither 0 nor 1)"},
        {"NET_INTERFACE=eth0 eth1", R"(NET_INTERFACE "eth0 eth1" has text after the value)"},
        {"ODBC_DRIVER=ODBC Driver 18 for SQL Server", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QTemporaryDir dir;
        // Each case gets its own folder holding only the section header and that one line, so
        // exactly that line's problem, or none, is reported.
        writeFile(dir.filePath(QStringLiteral("registry.ini")), QByteArray("[VQCONF_VIZA]\n") + c.line + '\n');
        const QStringList problems = settingValueProblems(dir.path());
        EXPECT_EQ(problems, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
        // Both the valid and the invalid form of the password are searched for in every message.
        for (const QString& p : problems)
            EXPECT_FALSE(p.contains(QStringLiteral("4619")) || p.contains(QStringLiteral("46/19")));
    }
}

// Under systemd each log line carries its priority as the journal reads it.
TEST(JournalPriorities, EachLineStartsWithItsPriorityUnderSystemd) {
    // JOURNAL_STREAM being set marks the process as running under systemd. QT_MESSAGE_PATTERN is
    // cleared so that a pattern from the environment does not override the one installed.
    qputenv("JOURNAL_STREAM", "8:12345");
    qunsetenv("QT_MESSAGE_PATTERN");
    useJournalPriorities();
    const QMessageLogContext context(nullptr, 0, nullptr, "rollterm.db");
    // The prefixes are the syslog priorities the journal reads: 4 warning, 6 info and 3 error.
    EXPECT_EQ(qFormatLogMessage(QtWarningMsg, context, QStringLiteral("lost")), QStringLiteral("<4>rollterm.db: lost"));
    EXPECT_EQ(qFormatLogMessage(QtInfoMsg, context, QStringLiteral("saved")), QStringLiteral("<6>rollterm.db: saved"));
    EXPECT_EQ(qFormatLogMessage(QtCriticalMsg, context, QStringLiteral("x")), QStringLiteral("<3>rollterm.db: x"));
    // The pattern and the environment are restored so that later tests in the same process format
    // log lines normally.
    qSetMessagePattern(QString());
    qunsetenv("JOURNAL_STREAM");
}
