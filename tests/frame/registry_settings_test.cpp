/*
 * Tests reading registry.ini from a config folder. It covers single values looked up by index in
 * the [VQCONF_VIZA] section, and the TerminalSettings bundle with its defaults when the file is
 * missing. The indexed reads trim blanks, while the exit password keeps its blanks.
 */
#include "frame/registry_settings.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace rollterm;
using namespace rollterm::testing;

TEST(RegistrySettings, ValuesWithAndWithoutNul) {
    QTemporaryDir dir;
    // Lines end in CRLF or a bare LF. REG_USERID carries blanks on both sides, and REG_USERNAME is
    // followed by a NUL and more text on the same line.
    QByteArray content("[VQCONF_VIZA]\r\nREG_USERID=  kim01  \r\nREG_USERNAME=김철수");
    content.append('\0');
    content.append(" tail\r\nREG_PRTSETPORTB=LPT1\n[OTHER]\nREG_USERSET=x\n");
    writeFile(dir.filePath(QStringLiteral("registry.ini")), content);
    EXPECT_EQ(ReadRegistrySetting(dir.path(), 0), QStringLiteral("kim01"));
    // Everything from the NUL to the end of the line is dropped, leaving only the name.
    EXPECT_EQ(ReadRegistrySetting(dir.path(), 1), QStringLiteral("김철수"));
    EXPECT_EQ(ReadRegistrySetting(dir.path(), 11), QStringLiteral("LPT1"));
    // Index 2's key exists only under [OTHER], so it is not found; indexes 12 and -1 lie outside
    // the known keys.
    EXPECT_EQ(ReadRegistrySetting(dir.path(), 2), QString()) << "value of another section";
    EXPECT_EQ(ReadRegistrySetting(dir.path(), 12), QString());
    EXPECT_EQ(ReadRegistrySetting(dir.path(), -1), QString());
}

TEST(RegistrySettings, MissingFileGivesEmptyTextAndDefaults) {
    QTemporaryDir dir;
    EXPECT_EQ(ReadRegistrySetting(dir.path(), 0), QString());
    const TerminalSettings s = readTerminalSettings(dir.path());
    EXPECT_EQ(s.exitPassword, QStringLiteral("4619"));
    EXPECT_EQ(s.scaleDevice, QStringLiteral("/dev/ttyS1"));
    // With no file, the database file is plant.db inside the config folder.
    EXPECT_EQ(s.databaseFile, dir.filePath(QStringLiteral("plant.db")));
    EXPECT_EQ(s.statementTimeoutSeconds, 30);
}

TEST(RegistrySettings, TerminalSettingsAreRead) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("registry.ini")),
              "[VQCONF_VIZA]\nEXIT_CODE=7788 \nSCALE_DEVICE=/dev/ttyUSB0\nPRINTER=file:out\nDB_DRIVER=odbc\n"
              "DB_STATEMENT_TIMEOUT=45\n");
    const TerminalSettings s = readTerminalSettings(dir.path());
    // The trailing blank after 7788 stays part of the password.
    EXPECT_EQ(s.exitPassword, QStringLiteral("7788 ")) << "the exit password is kept exactly";
    EXPECT_EQ(s.scaleDevice, QStringLiteral("/dev/ttyUSB0"));
    // A relative file: printer folder is resolved against the config folder.
    EXPECT_EQ(s.printer, QStringLiteral("file:") + dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(s.databaseDriver, QStringLiteral("odbc"));
    EXPECT_EQ(s.statementTimeoutSeconds, 45);
}
