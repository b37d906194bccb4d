#pragma once
// The site configuration file VQCONF_VIZA.DAT: the database server, login and database name, scrambled so
// that they are not legible to a casual reader. The terminal only reads it; rollterm-siteconf writes it.

#include <QString>

namespace rollterm {

inline constexpr const char* kSiteFileName = "VQCONF_VIZA.DAT";
inline constexpr const char* kConfigurationName = "VQCONF_VIZA";

// The fixed-column record held by the file (121 characters once descrambled).
struct SiteRecord {
    QChar flag = u' ';
    QString server, userId, password, database;
};

// Setting n (0 flag, 1 server, 2 user id, 3 password, 4 database) of the site file in the configuration
// folder. Reads and descrambles the whole file at each call. Throws AppError when the file is missing or
// unreadable; any other n gives empty text.
QString ReadSiteSetting(const QString& configDir, int n);

// Cuts setting n out of a descrambled record (columns beyond the end give what exists, possibly nothing).
QString siteSettingFromRecord(const QString& record, int n);

// Joins the comma-separated items of the file's text as they are read: each item cut to 255 characters and
// trimmed, joined with ",".
QString joinSiteFileItems(const QByteArray& fileContent);

// Shifts every printable character by the generator's sequence; characters outside 32..126 are dropped and
// draw no number.
QString scrambleSiteText(const QString& plain);
QString descrambleSiteText(const QString& scrambled);

// The 121-character record of the given settings, each padded or cut to its 30 columns.
QString composeSiteRecord(const SiteRecord& record);

// The file content the plant's installation tool writes for a record: one line that reads back exactly.
QByteArray siteFileContent(const SiteRecord& record);

} // namespace rollterm
