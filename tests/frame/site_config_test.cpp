/*
 * Tests the site file that holds the database connection. A SiteRecord is composed into a
 * 121-character record, scrambled into printable ASCII, stored as comma-separated items and read
 * back one setting at a time. Commas, quotes and blanks in the values must survive that whole
 * round trip. The separate rollterm-siteconf tool must write files the same reader accepts, and it
 * must never print the password.
 */
#include "frame/app_error.h"
#include "frame/site_config.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The password holds a comma, double quotes and a blank, which the file's item splitting and
// trimming could damage.
SiteRecord plantRecord() {
    SiteRecord r;
    r.flag = u'1';
    r.server = QStringLiteral("PLANT-SQL01");
    r.userId = QStringLiteral("knit_terminal");
    r.password = QStringLiteral("s3cret,\"pw\" x");
    r.database = QStringLiteral("KNITPROD");
    return r;
}

QString writeSiteFile(const QTemporaryDir& dir, const QByteArray& content) {
    writeFile(dir.filePath(QLatin1String(kSiteFileName)), content);
    return dir.path();
}

} // namespace

TEST(SiteConfig, RecordOf121CharactersGivesTheFourSettingsTrimmed) {
    const QString record = composeSiteRecord(plantRecord());
    // Indexes 0 to 4 give flag, server, user, password and database; any other index gives empty
    // text.
    ASSERT_EQ(record.size(), 121);
    EXPECT_EQ(siteSettingFromRecord(record, 0), QStringLiteral("1"));
    EXPECT_EQ(siteSettingFromRecord(record, 1), QStringLiteral("PLANT-SQL01"));
    EXPECT_EQ(siteSettingFromRecord(record, 2), QStringLiteral("knit_terminal"));
    EXPECT_EQ(siteSettingFromRecord(record, 3), QStringLiteral("s3cret,\"pw\" x"));
    EXPECT_EQ(siteSettingFromRecord(record, 4), QStringLiteral("KNITPROD"));
    EXPECT_EQ(siteSettingFromRecord(record, 5), QString());
    EXPECT_EQ(siteSettingFromRecord(record, -1), QString());
}

TEST(SiteConfig, ShortRecordGivesShortOrEmptySettings) {
    // The cut at 40 characters falls inside the user field, leaving "knit_term"; the password and
    // database fields lie wholly past the cut.
    const QString record = composeSiteRecord(plantRecord()).left(40);
    EXPECT_EQ(siteSettingFromRecord(record, 1), QStringLiteral("PLANT-SQL01"));
    EXPECT_EQ(siteSettingFromRecord(record, 2), QStringLiteral("knit_term"));
    EXPECT_EQ(siteSettingFromRecord(record, 3), QString());
    EXPECT_EQ(siteSettingFromRecord(record, 4), QString());
}

TEST(SiteConfig, ScramblingHidesTheTextAndDescramblingRestoresIt) {
    const QString plain = composeSiteRecord(plantRecord());
    const QString scrambled = scrambleSiteText(plain);
    EXPECT_NE(scrambled, plain);
    EXPECT_FALSE(scrambled.contains(QStringLiteral("KNITPROD")));
    for (QChar c : scrambled)
        EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 126);
    EXPECT_EQ(descrambleSiteText(scrambled), plain);
}

TEST(SiteConfig, NonPrintableCharactersAreDroppedWithoutDrawingANumber) {
    const QString plain = composeSiteRecord(plantRecord());
    QString scrambled = scrambleSiteText(plain);
    // The tab, BEL and ^A characters are dropped without using up a step of the descrambling, so
    // the characters after them still decode correctly.
    scrambled.insert(10, u'\t');
    scrambled.insert(50, QChar(7));
    scrambled.insert(0, QChar(1));
    EXPECT_EQ(descrambleSiteText(scrambled), plain);
}

TEST(SiteConfig, FileItemsAreTrimmedAndJoinedWithCommas) {
    // Items are trimmed and joined with commas, and line breaks also separate items. A quoted item
    // keeps its comma but loses its quotes. The joined text is cut to 255 characters.
    EXPECT_EQ(joinSiteFileItems("ab , cd,ef\r\n"), QStringLiteral("ab,cd,ef"));
    EXPECT_EQ(joinSiteFileItems("\"a,b\" ,c"), QStringLiteral("a,b,c"));
    EXPECT_EQ(joinSiteFileItems("ab\r\ncd\n"), QStringLiteral("ab,cd"));
    EXPECT_EQ(joinSiteFileItems(QByteArray(300, 'x')).size(), 255);
}

TEST(SiteConfig, WrittenFileReadsBackForManyRecords) {
    // Every record must survive the file's item split, whatever commas, blanks and quotes the scrambling
    // makes.
    QTemporaryDir dir;
    // Three hundred records with blanks, commas and quotes in server and database give the
    // scrambler many different outputs to store. Server and database come back trimmed, while the
    // password comes back exactly.
    for (int i = 0; i < 300; ++i) {
        SiteRecord r = plantRecord();
        r.server = QStringLiteral("srv %1 ,\" ").arg(i);
        r.database = QStringLiteral(" db,%1").arg(i * 7);
        const QString path = writeSiteFile(dir, siteFileContent(r));
        ASSERT_EQ(ReadSiteSetting(path, 1), r.server.trimmed()) << i;
        ASSERT_EQ(ReadSiteSetting(path, 3), r.password) << i;
        ASSERT_EQ(ReadSiteSetting(path, 4), r.database.trimmed()) << i;
    }
}

// A missing site file is an error, unlike a missing registry.ini, which gives empty text.
TEST(SiteConfig, MissingFileRaisesAnError) {
    QTemporaryDir dir;
    EXPECT_THROW(ReadSiteSetting(dir.path(), 1), AppError);
}

TEST(SiteConfig, MalformedFileGivesSettingsWithoutCrashing) {
    QTemporaryDir dir;
    // An unterminated quote, control bytes and empty items must still give some result rather than
    // a crash or a throw.
    const QString path = writeSiteFile(dir, QByteArray("\"unterminated, \x01\x02 garbage\n,,,\r\n"));
    EXPECT_NO_THROW(ReadSiteSetting(path, 1));
    EXPECT_EQ(ReadSiteSetting(path, 5), QString());
    // The empty file is written to the same folder, so path still points at it.
    writeSiteFile(dir, QByteArray());
    EXPECT_EQ(ReadSiteSetting(path, 2), QString());
}

TEST(SiteConfig, InstallationToolWritesAFileTheTerminalReads) {
    QTemporaryDir dir;
    QProcess tool;
    // Server, user and database are passed as arguments, while the password goes to the tool on
    // standard input below.
    tool.start(programPath(QStringLiteral("rollterm-siteconf")),
               {QStringLiteral("write"), QStringLiteral("--config-dir"), dir.path(),
                QStringLiteral("--server"), QStringLiteral("PLANT-SQL01"), QStringLiteral("--user"),
                QStringLiteral("knit_terminal"), QStringLiteral("--database"), QStringLiteral("KNITPROD")});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write("pa,ss \"word\"\n");
    // Closing the channel ends standard input, so the tool can finish reading the password.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(ReadSiteSetting(dir.path(), 1), QStringLiteral("PLANT-SQL01"));
    EXPECT_EQ(ReadSiteSetting(dir.path(), 2), QStringLiteral("knit_terminal"));
    EXPECT_EQ(ReadSiteSetting(dir.path(), 3), QStringLiteral("pa,ss \"word\""));
    EXPECT_EQ(ReadSiteSetting(dir.path(), 4), QStringLiteral("KNITPROD"));
    // The file on disk must not contain the database name in plain text.
    EXPECT_FALSE(readFile(dir.filePath(QLatin1String(kSiteFileName))).contains("KNITPROD"));

    QProcess show;
    show.start(programPath(QStringLiteral("rollterm-siteconf")),
               {QStringLiteral("show"), QStringLiteral("--config-dir"), dir.path()});
    ASSERT_TRUE(show.waitForFinished());
    const QByteArray out = show.readAllStandardOutput();
    EXPECT_TRUE(out.contains("PLANT-SQL01"));
    // show prints the server but not the password.
    EXPECT_FALSE(out.contains("pa,ss")) << "the password is never shown";
}
