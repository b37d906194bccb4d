#pragma once
// FreeTDS checks the server's certificate against a CA file only for a server it finds by name in its
// configuration file (the `ca file` of a server section); no ODBC connection-string keyword of FreeTDS 1.3
// carries one. So a terminal that is to verify the plant's SQL Server writes a configuration file of its own
// (in its state folder) with one server section, names that file in FREETDSCONF, and connects by the
// section's name (`Servername=`).

#include <QString>

namespace rollterm {

// The server section's name, the `Servername=` of the connection.
inline constexpr char16_t kFreeTdsServerSection[] = u"rollterm-plant";

struct FreeTdsServer {
    QString host;
    int port = 1433;
    QString tdsVersion;
    QString caFile; // PEM: the CA (or CAs) the server's certificate must be signed by
};

// Puts the section for `server` into the FreeTDS configuration file `file` (made if missing; an earlier
// section of that name replaced, every other line kept): encryption required, the certificate checked against
// the CA file and its name against the host. False with the reason in `error` for a value FreeTDS cannot read
// back, a CA file that cannot be read or a file that cannot be written.
bool putFreeTdsServerSection(const QString& file, const FreeTdsServer& server, QString& error);

// The terminal's own file, `dir`/freetds.conf, with that section. Returns its path, or an empty text
// with the reason in `error`.
QString writeFreeTdsServerFile(const QString& dir, const FreeTdsServer& server, QString& error);

// The FreeTDS configuration file a program without FREETDSCONF reads for a server name: FREETDSCONF when set
// (the tests), else the system file.
QString systemFreeTdsConfigFile();

} // namespace rollterm
