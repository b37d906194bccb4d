#include "frame/registry_settings.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace rollterm {
namespace {

const char* const kRegistryValueNames[] = {
    "REG_USERID",        "REG_USERNAME",      "REG_USERSET",       "REG_APPLOC",
    "REG_HTTPLOC",       "REG_HOMEPAGE",      "REG_PRTSETDEVICEA", "REG_PRTSETDEVICEB",
    "REG_PRTSETDRIVERA", "REG_PRTSETDRIVERB", "REG_PRTSETPORTA",   "REG_PRTSETPORTB",
};

const char* const kTerminalSettingNames[] = {
    "EXIT_CODE",    "SCALE_DEVICE",  "PRINTER",      "DB_DRIVER", "DB_FILE",       "ODBC_DRIVER",
    "ODBC_DIALECT", "NET_INTERFACE", "REGISTER_DSN", "STATE_DIR", "DB_ENCRYPTION", "DB_CA_FILE",
};

QString resolve(const QString& configDir, const QString& path) {
    return QDir::isAbsolutePath(path) ? path : QDir(configDir).filePath(path);
}

} // namespace

std::map<QByteArray, QByteArray> readIniSection(const QString& path, const QByteArray& section) {
    std::map<QByteArray, QByteArray> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    const QByteArray header = '[' + section + ']';
    bool inSection = false;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.startsWith('[')) {
            inSection = t.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || t.isEmpty() || t.startsWith(';') || t.startsWith('#')) continue;
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        values[line.left(eq).trimmed().toUpper()] = line.mid(eq + 1);
    }
    return values;
}

QString ReadRegistrySetting(const QString& configDir, int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kRegistryValueNames))) return {};
    const auto values =
        readIniSection(QDir(configDir).filePath(QLatin1String(kRegistryFileName)), "VQCONF_VIZA");
    auto it = values.find(kRegistryValueNames[index]);
    if (it == values.end()) return {};
    const QByteArray& raw = it->second;
    const int nul = raw.indexOf('\0');
    if (nul >= 0) return QString::fromUtf8(raw.left(nul));
    return QString::fromUtf8(raw).trimmed();
}

TerminalSettings readTerminalSettings(const QString& configDir) {
    TerminalSettings s;
    const auto values =
        readIniSection(QDir(configDir).filePath(QLatin1String(kRegistryFileName)), "VQCONF_VIZA");
    auto get = [&](const char* key, QString& target) {
        auto it = values.find(key);
        if (it != values.end()) target = QString::fromUtf8(it->second).trimmed();
    };
    // The exit password is compared exactly as typed, so it is taken without trimming.
    if (auto it = values.find("EXIT_CODE"); it != values.end())
        s.exitPassword = QString::fromUtf8(it->second);
    get("SCALE_DEVICE", s.scaleDevice);
    get("PRINTER", s.printer);
    get("DB_DRIVER", s.databaseDriver);
    get("DB_FILE", s.databaseFile);
    get("ODBC_DRIVER", s.odbcDriver);
    get("ODBC_DIALECT", s.odbcDialect);
    get("ODBC_DSN", s.odbcDataSource);
    get("DB_PORT", s.databasePort);
    get("TDS_VERSION", s.tdsVersion);
    get("DB_ENCRYPTION", s.encryption);
    get("DB_CA_FILE", s.caFile);
    get("NET_INTERFACE", s.networkInterface);
    get("STATE_DIR", s.stateDir);
    QString timeout;
    get("DB_STATEMENT_TIMEOUT", timeout);
    bool timeoutOk = false;
    const int seconds = timeout.toInt(&timeoutOk);
    if (timeoutOk && seconds >= 0) s.statementTimeoutSeconds = seconds; // 0: no bound
    QString reg;
    get("REGISTER_DSN", reg);
    if (reg == u"0") s.registerDataSource = false;
    s.databaseFile = resolve(configDir, s.databaseFile);
    s.stateDir = resolve(configDir, s.stateDir);
    for (const QString& kind : {QStringLiteral("file:"), QStringLiteral("png:"), QStringLiteral("pdf:")})
        if (s.printer.startsWith(kind)) s.printer = kind + resolve(configDir, s.printer.mid(kind.size()));
    return s;
}

QStringList unknownSettingNames(const QString& configDir) {
    const auto values =
        readIniSection(QDir(configDir).filePath(QLatin1String(kRegistryFileName)), "VQCONF_VIZA");
    QStringList unknown;
    for (const auto& [name, value] : values) {
        const auto known = [&name](const char* k) { return name == k; };
        if (std::any_of(std::begin(kRegistryValueNames), std::end(kRegistryValueNames), known) ||
            std::any_of(std::begin(kTerminalSettingNames), std::end(kTerminalSettingNames), known))
            continue;
        unknown << QString::fromUtf8(name);
    }
    return unknown;
}

} // namespace rollterm
