// Values of registry.ini that cannot be meant. The file has no comments after a value: everything after the
// "=" is the value, so a note written beside it becomes part of a printer, a folder or a port, and blanks
// around the exit password make it one the keypad cannot type. Such values are named (never the exit
// password itself) so that the installer mends them before the terminal runs with them.

#include "frame/registry_settings.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace rollterm {
namespace {

// The exit panel's keypad: digits, "-", "." and the letters A to Z.
bool keypadCanType(const QString& text) {
    static const QRegularExpression keys(QStringLiteral("^[0-9A-Z.-]*$"));
    return keys.match(text).hasMatch();
}

bool hasBlank(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// A note written after the value: blanks, then ";" or "#".
bool hasTextAfter(const QString& value) {
    static const QRegularExpression note(QStringLiteral("\\s[;#]"));
    return note.match(value).hasMatch();
}

QString passwordProblem(const QString& raw) {
    if (raw.isEmpty()) return QStringLiteral("is empty: a tap on the end button would close the terminal");
    if (raw != raw.trimmed())
        return QStringLiteral("has blanks before or after it, which the exit panel's keypad cannot type: the "
                              "terminal could never be closed");
    if (!keypadCanType(raw))
        return QStringLiteral("holds characters the exit panel's keypad cannot type (it has 0-9, A-Z, - and "
                              ".): the terminal could never be closed");
    return {};
}

// The problem of one value, or empty text.
QString valueProblem(const TerminalSetting& setting, const QString& raw) {
    if (setting.kind == SettingKind::Password) return passwordProblem(raw);
    const QString value = raw.trimmed();
    const QString quoted = u'"' + value + u'"';
    if (hasTextAfter(value))
        return quoted + QStringLiteral(" has text after the value (a note belongs on a line of its own, "
                                       "starting with ;)");
    switch (setting.kind) {
    case SettingKind::Text:
    case SettingKind::Password:
        return {};
    case SettingKind::Path:
        return hasBlank(value) ? quoted + QStringLiteral(" is a name with blanks") : QString();
    case SettingKind::Printer: {
        static const QRegularExpression kinds(QStringLiteral("^(file|png|pdf|zpl|cups):\\S+$"));
        if ((value.startsWith(u"file:") || value.startsWith(u"png:") || value.startsWith(u"pdf:")) &&
            hasBlank(value))
            return quoted + QStringLiteral(" is a folder name with blanks");
        return kinds.match(value).hasMatch()
                   ? QString()
                   : quoted + QStringLiteral(" is none of file:DIR, png:DIR, pdf:DIR, zpl:HOST:PORT, zpl:/dev/..., cups:QUEUE");
    }
    case SettingKind::Word:
        return hasBlank(value) ? quoted + QStringLiteral(" has text after the value") : QString();
    case SettingKind::Choice: {
        const QStringList choices = QString::fromLatin1(setting.choices).split(u' ');
        return choices.contains(value) ? QString()
                                       : quoted + QStringLiteral(" is none of ") +
                                             choices.join(QStringLiteral(", "));
    }
    case SettingKind::Port: {
        bool ok = false;
        const int port = value.toInt(&ok);
        return ok && port >= 1 && port <= 65535 && !value.startsWith(u'+')
                   ? QString()
                   : quoted + QStringLiteral(" is no TCP port (1 to 65535)");
    }
    case SettingKind::Seconds: {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
        return digits.match(value).hasMatch() ? QString()
                                              : quoted + QStringLiteral(" is no number of seconds");
    }
    case SettingKind::Flag:
        return value == u"0" || value == u"1" ? QString() : quoted + QStringLiteral(" is neither 0 nor 1");
    }
    return {};
}

} // namespace

QStringList settingValueProblems(const QString& configDir) {
    const auto values =
        readIniSection(QDir(configDir).filePath(QLatin1String(kRegistryFileName)), "VQCONF_VIZA");
    QStringList problems;
    for (const TerminalSetting& setting : terminalSettingTable()) {
        auto it = values.find(setting.name);
        if (it == values.end()) continue;
        const QString problem = valueProblem(setting, QString::fromUtf8(it->second));
        if (!problem.isEmpty()) problems << QLatin1String(setting.name) + u' ' + problem;
    }
    return problems;
}

} // namespace rollterm
