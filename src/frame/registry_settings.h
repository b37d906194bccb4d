#pragma once
// registry.ini in the configuration folder: the per-machine values of the installation (section
// [VQCONF_VIZA], values REG_USERID ... REG_PRTSETPORTB) and the terminal's own settings in the same section.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <variant>
#include <vector>

namespace rollterm {

inline constexpr const char* kRegistryFileName = "registry.ini";

// Raw values of one section of an ini file, byte for byte (a value may hold a NUL).
std::map<QByteArray, QByteArray> readIniSection(const QString& path, const QByteArray& section);

// Value `index` (0 REG_USERID ... 11 REG_PRTSETPORTB); empty text when the file, the value or the index is
// missing. A value holding a NUL gives the text before it; otherwise the value trimmed. Never throws.
QString ReadRegistrySetting(const QString& configDir, int index);

// The terminal's own settings, read once at start-up; each has a default.
struct TerminalSettings {
    QString exitPassword =
        QStringLiteral("4619"); // EXIT_CODE: the exit password that closes the terminal from the exit panel
    QString scaleDevice = QStringLiteral("/dev/ttyS1"); // SCALE_DEVICE: the scale on port 2
    QString printer =
        QStringLiteral("file:labels"); // PRINTER: file:DIR, png:DIR, pdf:DIR, zpl:HOST:PORT, zpl:/dev/..., cups:QUEUE
    QString databaseDriver = QStringLiteral("sqlite"); // DB_DRIVER: sqlite, odbc
    QString databaseFile =
        QStringLiteral("plant.db");                 // DB_FILE: the embedded database (relative to the folder)
    QString odbcDriver = QStringLiteral("FreeTDS"); // ODBC_DRIVER: the unixODBC driver name
    QString odbcDialect = QStringLiteral("tsql");   // ODBC_DIALECT: tsql (SQL Server), sqlite (test path)
    QString odbcDataSource;                         // ODBC_DSN: connect through this data source (odbc)
    QString databasePort = QStringLiteral("1433");  // DB_PORT: the SQL Server's TCP port (connection and DSN)
    // TDS_VERSION: protocol version (connection and DSN). 7.0 is for very old servers only: it sends no
    // pre-login, so its link (and the login's password) is never encrypted.
    QString tdsVersion = QStringLiteral("7.4");
    QString encryption =
        QStringLiteral("request"); // DB_ENCRYPTION: request, require or off (connection, DSN)
    // DB_CA_FILE: a CA file (PEM) the SQL Server's certificate must be signed by (connection); set, every link
    // is encrypted and the certificate must name the server. Empty: the certificate is not checked.
    QString caFile;
    QString networkInterface; // NET_INTERFACE: where the terminal's address is read
    int statementTimeoutSeconds =
        30;                         // DB_STATEMENT_TIMEOUT: longest wait for the server per statement (ODBC)
    bool registerDataSource = true; // REGISTER_DSN: 0 turns the DSN registration off
    QString stateDir =
        QStringLiteral("/var/lib/rollterm"); // STATE_DIR: the label ledger (relative: to the folder)
};

TerminalSettings readTerminalSettings(const QString& configDir);

// What a setting's value must look like; the check and the terminal's start flag values that cannot be meant.
enum class SettingKind {
    Text,     // free text (a driver name may hold blanks)
    Word,     // one word: no blanks
    Path,     // a file or folder: no blanks
    Printer,  // file:DIR, png:DIR, pdf:DIR, zpl:HOST:PORT, zpl:/dev/..., cups:QUEUE
    Choice,   // one of the words in `choices`
    Port,     // a TCP port, 1 to 65535
    Seconds,  // a whole number of seconds, 0 or more
    Flag,     // 0 or 1
    Password, // typed on the keypad exactly as it stands: never shown
};
using SettingField =
    std::variant<QString TerminalSettings::*, int TerminalSettings::*, bool TerminalSettings::*>;

// One row per terminal setting: the one list the terminal reads, the check knows, and the sample registry.ini
// and the README's table explain (a test holds them together). Its default is the TerminalSettings field's.
struct TerminalSetting {
    const char* name;
    SettingField field;
    SettingKind kind;
    const char* choices = ""; // Choice: the words allowed, separated by blanks
};
const std::vector<TerminalSetting>& terminalSettingTable();
// The default of a setting as registry.ini would spell it; empty text when it has none.
QString settingDefaultText(const TerminalSetting& setting);

// Values in registry.ini that cannot be meant, one line each ("PRINTER: ..."): text after a value, blanks in
// a folder name, blanks around the exit password, a word that is none of the choices, a port that is none.
QStringList settingValueProblems(const QString& configDir);

// Names in the [VQCONF_VIZA] section of registry.ini that are neither installation values nor terminal
// settings (a misspelt setting is otherwise silently left at its default).
QStringList unknownSettingNames(const QString& configDir);

} // namespace rollterm
