#include "frame/data_source_registration.h"

#include "frame/freetds_server_file.h"
#include "frame/log_categories.h"
#include "frame/site_config.h"

#include <QDir>
#include <QFile>

#include <odbcinst.h>

namespace rollterm {
namespace {

// unixODBC writes data sources only into an existing odbc.ini of the system configuration folder (ODBCSYSINI,
// or /etc as Debian builds it). The package installs it empty; a missing file is created the same way.
QString systemOdbcIni() {
    return QDir(qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"))).filePath(QStringLiteral("odbc.ini"));
}

void ensureSystemOdbcIni() {
    QFile ini(systemOdbcIni());
    if (!ini.exists()) ini.open(QIODevice::WriteOnly | QIODevice::Append);
}

// unixODBC's own words for the last installer failure.
QString installerError() {
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD length = 0;
    if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_NO_DATA) return {};
    return QString::fromLocal8Bit(message);
}

} // namespace

bool RegisterDataSource(const QString& configDir, const QString& port, const QString& tdsVersion,
                        const QString& encryption, const QString& caFile) {
    const QByteArray database = ReadSiteSetting(configDir, 4).toUtf8();
    const QByteArray user = ReadSiteSetting(configDir, 2).toUtf8();
    const QByteArray server = ReadSiteSetting(configDir, 1).toUtf8();
    if (!caFile.isEmpty()) {
        // A data source that is to check the certificate but cannot is not registered as one that does not.
        QString error;
        const bool canEncrypt = !tdsVersion.startsWith(QStringLiteral("7.0")) && !tdsVersion.startsWith(u'4') &&
                                !tdsVersion.startsWith(u'5');
        if (!canEncrypt)
            error = QStringLiteral("TDS version %1 cannot encrypt, so the certificate cannot be checked")
                        .arg(tdsVersion);
        else
            putFreeTdsServerSection(systemFreeTdsConfigFile(),
                                    FreeTdsServer{QString::fromUtf8(server), port.toInt(), tdsVersion, caFile},
                                    error);
        if (!error.isEmpty()) {
            qCWarning(lcDb).noquote() << "the reporting data source" << kDataSourceName
                                      << "is not registered: its server section with the CA file cannot be written:"
                                      << error;
            return false;
        }
    }

    // A terminal without the right to write the system configuration keeps working; only the reporting data
    // source is not (re)registered, and the log says so.
    const UWORD previousMode = [] {
        UWORD mode = ODBC_BOTH_DSN;
        SQLGetConfigMode(&mode);
        return mode;
    }();
    ensureSystemOdbcIni();
    SQLSetConfigMode(ODBC_SYSTEM_DSN);
    // Writing the DSN replaces any earlier section of that name, so no key is left twice.
    bool written = SQLWriteDSNToIni(kDataSourceName, kDataSourceDriver);
    if (written) {
        const QByteArray portText = port.toUtf8(), versionText = tdsVersion.toUtf8(),
                         encryptionText = encryption.toUtf8();
        auto write = [&written](const char* key, const QByteArray& value) {
            written = SQLWritePrivateProfileString(kDataSourceName, key, value.constData(), "ODBC.INI") &&
                      written;
        };
        write("Description", kDataSourceDescription);
        // The route to the server: TCP port (1433), protocol version (7.4) and encryption (requested: the
        // login and every statement go through TLS wherever the server offers it). An empty server setting
        // leaves the server name empty, so the route and the version stand as the data source's defaults, as
        // the SQL Server client keeps them for an unnamed server.
        if (caFile.isEmpty()) {
            write("Server", server);
            write("Port", portText);
            write("TDS_Version", versionText);
            write("Encryption", encryptionText);
        } else {
            // The route, the version, the encryption and the CA file are the server section's.
            write("Servername", QString::fromUtf16(kFreeTdsServerSection).toUtf8());
        }
        write("Database", database);
        write("LastUser", user);
        // Korean names and texts arrive intact only in UTF-8 (FreeTDS defaults to Latin-1).
        write("ClientCharset", "UTF-8");
    }
    const QString reason = written ? QString() : installerError();
    SQLSetConfigMode(previousMode);
    if (!written)
        qCWarning(lcDb).noquote() << "the reporting data source" << kDataSourceName << "could not be registered in"
                                  << systemOdbcIni() << ":" << (reason.isEmpty() ? QStringLiteral("no right to write it") : reason)
                                  << "; as root, \"rollterm-siteconf register\" registers it";
    return written;
}

} // namespace rollterm
