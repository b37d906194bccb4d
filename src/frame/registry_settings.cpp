/*
 * Reads the [VQCONF_VIZA] section of registry.ini in the configuration folder into installation
 * values, terminal settings and a list of unrecognised names. Each public reader reads the file
 * afresh through sectionOf, which maps upper-cased names to raw value bytes. terminalSettingTable
 * ties each setting name to a TerminalSettings member pointer and a kind. readTerminalSettings and
 * settingDefaultText visit that pointer and convert by the field's type. Relative paths are then
 * resolved against the folder.
 */
#include "frame/registry_settings.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <type_traits>

namespace rollterm {
namespace {

// Position is meaningful: ReadRegistrySetting's index picks by place, from 0 for REG_USERID to 11
// for REG_PRTSETPORTB.
const char* const kRegistryValueNames[] = {
    "REG_USERID",        "REG_USERNAME",      "REG_USERSET",       "REG_APPLOC",
    "REG_HTTPLOC",       "REG_HOMEPAGE",      "REG_PRTSETDEVICEA", "REG_PRTSETDEVICEB",
    "REG_PRTSETDRIVERA", "REG_PRTSETDRIVERB", "REG_PRTSETPORTA",   "REG_PRTSETPORTB",
};

QString resolve(const QString& configDir, const QString& path) {
    // An absolute path is kept; "plant.db" becomes the folder's plant.db.
    return QDir::isAbsolutePath(path) ? path : QDir(configDir).filePath(path);
}

std::map<QByteArray, QByteArray> sectionOf(const QString& configDir) {
    return readIniSection(QDir(configDir).filePath(QLatin1String(kRegistryFileName)), "VQCONF_VIZA");
}

} // namespace

const std::vector<TerminalSetting>& terminalSettingTable() {
    using K = SettingKind;
    using S = TerminalSettings;
    // Built once on first call. Names must be upper-case because readIniSection upper-cases keys
    // before lookup, and choice words are separated by single blanks.
    static const std::vector<TerminalSetting> table = {
        {"DB_DRIVER", &S::databaseDriver, K::Choice, "sqlite odbc"},
        {"DB_FILE", &S::databaseFile, K::Path},
        {"ODBC_DRIVER", &S::odbcDriver, K::Text},
        {"ODBC_DIALECT", &S::odbcDialect, K::Choice, "tsql sqlite"},
        {"SCALE_DEVICE", &S::scaleDevice, K::Path},
        {"PRINTER", &S::printer, K::Printer},
        {"EXIT_CODE", &S::exitPassword, K::Password},
        {"ODBC_DSN", &S::odbcDataSource, K::Word},
        {"DB_PORT", &S::databasePort, K::Port},
        {"TDS_VERSION", &S::tdsVersion, K::Word},
        {"DB_ENCRYPTION", &S::encryption, K::Choice, "request require off"},
        {"DB_CA_FILE", &S::caFile, K::Path},
        {"STATE_DIR", &S::stateDir, K::Path},
        {"NET_INTERFACE", &S::networkInterface, K::Word},
        {"REGISTER_DSN", &S::registerDataSource, K::Flag},
        {"DB_STATEMENT_TIMEOUT", &S::statementTimeoutSeconds, K::Seconds},
    };
    return table;
}

QString settingDefaultText(const TerminalSetting& setting) {
    // A default-constructed TerminalSettings supplies each default: int 30 gives "30", true gives
    // "1", and an empty QString gives empty text.
    static const TerminalSettings defaults;
    return std::visit(
        [](auto field) -> QString {
            const auto& value = defaults.*field;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("1") : QStringLiteral("0");
            else
                return QString::number(value);
        },
        setting.field);
}

std::map<QByteArray, QByteArray> readIniSection(const QString& path, const QByteArray& section) {
    std::map<QByteArray, QByteArray> values;
    QFile file(path);
    // A missing or unreadable file gives an empty map, so every setting keeps its default.
    if (!file.open(QIODevice::ReadOnly)) return values;
    const QByteArray header = '[' + section + ']';
    bool inSection = false;
    for (QByteArray line : file.readAll().split('\n')) {
        // A trailing '\r' is dropped, so CRLF and LF files read alike.
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.startsWith('[')) {
            // Every header line switches the state. A repeated section is read again, and its
            // values overwrite earlier ones.
            inSection = t.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Only whole lines starting with ';' or '#' are comments; a note after a value stays in
        // the value.
        if (!inSection || t.isEmpty() || t.startsWith(';') || t.startsWith('#')) continue;
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        // The first '=' splits the line, so a value may hold '='. The value is kept untrimmed, and
        // a duplicate name keeps its last value.
        values[line.left(eq).trimmed().toUpper()] = line.mid(eq + 1);
    }
    return values;
}

QString ReadRegistrySetting(const QString& configDir, int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kRegistryValueNames))) return {};
    const auto values = sectionOf(configDir);
    auto it = values.find(kRegistryValueNames[index]);
    if (it == values.end()) return {};
    const QByteArray& raw = it->second;
    const int nul = raw.indexOf('\0');
    // Text before a NUL is returned untrimmed; without a NUL the value is trimmed.
    if (nul >= 0) return QString::fromUtf8(raw.left(nul));
    return QString::fromUtf8(raw).trimmed();
}

TerminalSettings readTerminalSettings(const QString& configDir) {
    TerminalSettings s;
    const auto values = sectionOf(configDir);
    for (const TerminalSetting& setting : terminalSettingTable()) {
        auto it = values.find(setting.name);
        // A setting missing from the file keeps its TerminalSettings default.
        if (it == values.end()) continue;
        // The exit password is compared exactly as typed, so it is taken without trimming.
        const QString raw = QString::fromUtf8(it->second);
        const QString value = setting.kind == SettingKind::Password ? raw : raw.trimmed();
        std::visit(
            [&](auto field) {
                auto& target = s.*field;
                using T = std::decay_t<decltype(target)>;
                if constexpr (std::is_same_v<T, QString>) {
                    target = value;
                } else if constexpr (std::is_same_v<T, bool>) {
                    // Anything but exactly "0" switches the setting on, including empty text or
                    // "no".
                    target = value != u"0"; // only 0 turns a switch off
                } else {
                    bool ok = false;
                    const int number = value.toInt(&ok);
                    // "abc" or "-5" keep the default; "45" sets 45.
                    if (ok && number >= 0) target = number; // anything else keeps the default
                }
            },
            setting.field);
    }
    // Resolution happens after reading, so the default "plant.db" is resolved too, and the
    // absolute STATE_DIR default is unchanged.
    s.databaseFile = resolve(configDir, s.databaseFile);
    s.stateDir = resolve(configDir, s.stateDir);
    // Resolved only when set, so an empty CA file stays empty, meaning no certificate check.
    if (!s.caFile.isEmpty()) s.caFile = resolve(configDir, s.caFile);
    for (const QString& kind : {QStringLiteral("file:"), QStringLiteral("png:"), QStringLiteral("pdf:")})
        if (s.printer.startsWith(kind)) s.printer = kind + resolve(configDir, s.printer.mid(kind.size()));
    return s;
}

QStringList unknownSettingNames(const QString& configDir) {
    const auto values = sectionOf(configDir);
    QStringList unknown;
    for (const auto& [name, value] : values) {
        // Map keys are already upper-cased, so lower-case entries still match; results come in the
        // map's sorted order.
        const auto known = [&name](const char* k) { return name == k; };
        const auto knownSetting = [&name](const TerminalSetting& t) { return name == t.name; };
        if (std::any_of(std::begin(kRegistryValueNames), std::end(kRegistryValueNames), known) ||
            std::ranges::any_of(terminalSettingTable(), knownSetting))
            continue;
        unknown << QString::fromUtf8(name);
    }
    return unknown;
}

} // namespace rollterm
