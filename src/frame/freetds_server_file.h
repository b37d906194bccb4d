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

// Writes `dir`/freetds.conf with the section for `server`: encryption required, the certificate checked
// against the CA file and its name against the host. Returns the file's path, or an empty text with the
// reason in `error` (a value FreeTDS cannot read back, a CA file that cannot be read, a folder that cannot be
// written).
QString writeFreeTdsServerFile(const QString& dir, const FreeTdsServer& server, QString& error);

} // namespace rollterm
