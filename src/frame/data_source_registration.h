#pragma once
// Registers, at every start, the plant database's reporting data source on this machine: the unixODBC system
// DSN "VQCONF_VIZA" with the FreeTDS driver and the server, port, protocol version, encryption, database and
// last user of
// the site configuration. The terminal's own queries do not use it.

#include <QString>

namespace rollterm {

inline constexpr const char* kDataSourceName = "VQCONF_VIZA";
inline constexpr const char* kDataSourceDriver = "FreeTDS";
inline constexpr const char* kDataSourceDescription = "DSN for VQCONF Report";

// Reads the server, user id and database (site settings 1, 2 and 4) from the site file in configDir and
// writes the DSN into the ODBC system configuration (odbc.ini of ODBCSYSINI, or /etc). Replaces an existing
// entry of the same name, so repeated starts leave one entry. Without the right to write the configuration
// (the service's user may not write /etc/odbc.ini; the package registers the source at install and
// rollterm-siteconf whenever it writes the site) nothing is written, the log says so and the result is false;
// the terminal keeps working. The password is never read nor written. An unreadable site file
// raises the AppError of ReadSiteSetting (start-up has read the same file just before).
// `port`, `tdsVersion` and `encryption` are the route to the server: 1433, 7.4 and encryption requested
// unless the terminal settings name others (7.0 is never encrypted: it has no pre-login).
// With a `caFile` (DB_CA_FILE) the route goes into a server section of the system FreeTDS configuration file
// (see freetds_server_file.h) that checks the server's certificate against it, and the DSN names that section
// (Servername) instead of the server; a route that cannot be written so (7.0, an unusable value, no right to
// write the file) registers nothing, and the log says why.
bool RegisterDataSource(const QString& configDir, const QString& port = QStringLiteral("1433"),
                        const QString& tdsVersion = QStringLiteral("7.4"),
                        const QString& encryption = QStringLiteral("request"), const QString& caFile = QString());

} // namespace rollterm
