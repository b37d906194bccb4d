#include "frame/data_source_registration.h"

#include "frame/site_config.h"

#include <QDir>
#include <QFile>

#include <odbcinst.h>

namespace rollterm {
namespace {

// unixODBC writes data sources only into an existing odbc.ini of the system configuration folder (ODBCSYSINI,
// or /etc as Debian builds it). The package installs it empty; a missing file is created the same way.
void ensureSystemOdbcIni() {
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    QFile ini(QDir(folder).filePath(QStringLiteral("odbc.ini")));
    if (!ini.exists()) ini.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace

void RegisterDataSource(const QString& configDir, const QString& port, const QString& tdsVersion,
                        const QString& encryption) {
    const QByteArray database = ReadSiteSetting(configDir, 4).toUtf8();
    const QByteArray user = ReadSiteSetting(configDir, 2).toUtf8();
    const QByteArray server = ReadSiteSetting(configDir, 1).toUtf8();

    // The results are not examined: a terminal without the right to write the system configuration keeps
    // working, only the reporting data source is not (re)registered.
    const UWORD previousMode = [] {
        UWORD mode = ODBC_BOTH_DSN;
        SQLGetConfigMode(&mode);
        return mode;
    }();
    ensureSystemOdbcIni();
    SQLSetConfigMode(ODBC_SYSTEM_DSN);
    // Writing the DSN replaces any earlier section of that name, so no key is left twice.
    if (SQLWriteDSNToIni(kDataSourceName, kDataSourceDriver)) {
        const QByteArray portText = port.toUtf8(), versionText = tdsVersion.toUtf8(),
                         encryptionText = encryption.toUtf8();
        auto write = [](const char* key, const QByteArray& value) {
            SQLWritePrivateProfileString(kDataSourceName, key, value.constData(), "ODBC.INI");
        };
        write("Description", kDataSourceDescription);
        // The route to the server: TCP port (1433), protocol version (7.4) and encryption (requested: the
        // login and every statement go through TLS wherever the server offers it). An empty server setting
        // leaves the server name empty, so the route and the version stand as the data source's defaults, as
        // the SQL Server client keeps them for an unnamed server.
        write("Server", server);
        write("Port", portText);
        write("TDS_Version", versionText);
        write("Encryption", encryptionText);
        write("Database", database);
        write("LastUser", user);
        // Korean names and texts arrive intact only in UTF-8 (FreeTDS defaults to Latin-1).
        write("ClientCharset", "UTF-8");
    }
    SQLSetConfigMode(previousMode);
}

} // namespace rollterm
