/*
 * Sets the program's identity, parses the command line with exits for usage errors, help and
 * version, and reads option values through OptionValues. Each reader either returns the checked
 * value or calls refuse, which prints the reason and sets failed_. It then returns a fallback, so
 * a caller can read every option before asking failed() once.
 */
#include "app/command_line.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

#ifndef ROLLTERM_VERSION
#error "ROLLTERM_VERSION is given by the build"
#endif

namespace rollterm::cli {

void announceProgram(const QString& name) {
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral(ROLLTERM_VERSION));
}

void printError(const QString& message) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
}

void parseOrExit(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments)) {
        printError(parser.errorText());
        std::fprintf(stderr, "Try '%s --help' for more information.\n",
                     qPrintable(QCoreApplication::applicationName()));
        std::exit(kUsageError);
    }
    // help-all is looked for among the option names found on the command line, so it need not have
    // been defined; showHelp(0) ends the program.
    if (parser.isSet(QStringLiteral("help")) || parser.optionNames().contains(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
}

void OptionValues::refuse(const QCommandLineOption& option, const QString& why) {
    failed_ = true;
    // Shows the raw text as given and the option's first name; e.g. --years 200 against 0 to 100
    // prints: invalid value "200" for --years: expected a whole number from 0 to 100.
    printError(QStringLiteral("invalid value \"%1\" for --%2: %3")
                   .arg(parser_.value(option), option.names().constFirst(), why));
}

qint64 OptionValues::integer(const QCommandLineOption& option, qint64 min, qint64 max) {
    bool ok = false;
    // Surrounding spaces are dropped before conversion, so " 5 " is read as 5.
    const qint64 value = parser_.value(option).trimmed().toLongLong(&ok);
    if (ok && value >= min && value <= max) return value;
    refuse(option, QStringLiteral("expected a whole number from %1 to %2").arg(min).arg(max));
    // Returning min keeps the caller's value inside the range even on failure.
    return min;
}

double OptionValues::decimal(const QCommandLineOption& option) {
    bool ok = false;
    const double value = parser_.value(option).trimmed().toDouble(&ok);
    if (ok) return value;
    refuse(option, QStringLiteral("expected a number"));
    return 0.0;
}

QString OptionValues::oneOf(const QCommandLineOption& option, const QStringList& allowed) {
    const QString value = parser_.value(option);
    if (allowed.contains(value)) return value;
    refuse(option, QStringLiteral("expected one of ") + allowed.join(QStringLiteral(", ")));
    // The fallback is the first allowed word, or empty text when the list is empty.
    return allowed.value(0);
}

QString OptionValues::required(const QCommandLineOption& option) {
    const QString value = parser_.value(option);
    if (!value.trimmed().isEmpty()) return value;
    // A blank value gets its own message rather than going through refuse, but it still sets
    // failed_.
    failed_ = true;
    printError(QStringLiteral("--%1 is required").arg(option.names().constFirst()));
    return value;
}

std::optional<QDateTime> OptionValues::moment(const QCommandLineOption& option, const QString& format,
                                              const QString& shown) {
    // An option that is not given is no error; the caller picks the default.
    if (!parser_.isSet(option)) return std::nullopt;
    const QDateTime value = QDateTime::fromString(parser_.value(option), format);
    if (value.isValid()) return value;
    refuse(option, QStringLiteral("expected ") + shown);
    return std::nullopt;
}

} // namespace rollterm::cli
