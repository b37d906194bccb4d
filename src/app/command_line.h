#pragma once
// The command line of the rollterm programs: one way to announce the program (name and version), to parse
// (a usage error names the problem and exits with 2; --help and --version print to standard output and exit
// with 0) and to read option values, each checked, with a message that names the option and the value.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace rollterm::cli {

inline constexpr int kUsageError = 2;

// Sets the program's name and the project's version for --version and the messages.
void announceProgram(const QString& name);

// Parses `arguments` (argv as text). Handles --help and --version (both must have been added) and unknown
// options, ending the program in those cases.
void parseOrExit(QCommandLineParser& parser, const QStringList& arguments);

// Reads checked option values. Every refused value is reported on standard error at once; failed() tells
// whether any was refused.
class OptionValues {
  public:
    explicit OptionValues(const QCommandLineParser& parser) : parser_(parser) {}

    // A whole number within [min, max].
    qint64 integer(const QCommandLineOption& option, qint64 min, qint64 max);
    // A decimal number (for example a weight).
    double decimal(const QCommandLineOption& option);
    // One of the given words.
    QString oneOf(const QCommandLineOption& option, const QStringList& allowed);
    // A value that must be given and not be blank.
    QString required(const QCommandLineOption& option);
    // A moment in the given format (Qt date-time format text), told to the operator as `shown`.
    std::optional<class QDateTime> moment(const QCommandLineOption& option, const QString& format,
                                          const QString& shown);

    bool failed() const { return failed_; }
    // Reports a refused value of `option` ("invalid value "V" for --name: why").
    void refuse(const QCommandLineOption& option, const QString& why);

  private:
    const QCommandLineParser& parser_;
    bool failed_ = false;
};

// Prints "program: message" on standard error.
void printError(const QString& message);

} // namespace rollterm::cli
