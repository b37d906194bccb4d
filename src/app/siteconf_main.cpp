// rollterm-siteconf: the plant's installation tool for the site configuration file VQCONF_VIZA.DAT.
//   rollterm-siteconf write --config-dir DIR --server S --user U --database D [--flag C]
//       reads the password from standard input (one line), never from the command line
//   rollterm-siteconf show --config-dir DIR
//       prints the server, user and database (never the password)
//   rollterm-siteconf register --config-dir DIR
//       registers the reporting data source VQCONF_VIZA from the site file (as root: the service's user may
//       not write /etc/odbc.ini); "write" does the same after writing the file

#include "app/command_line.h"
#include "frame/data_source_registration.h"
#include "frame/registry_settings.h"
#include "frame/site_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

using namespace rollterm;

namespace {

// One line of standard input. Typed on a terminal, it is asked for and not echoed.
std::string readPassword() {
    bool typed = ::isatty(STDIN_FILENO);
    termios saved{};
    if (typed && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        std::cerr << "password: " << std::flush;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    } else {
        typed = false;
    }
    std::string line;
    std::getline(std::cin, line);
    if (typed) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The reporting data source, as the terminal registers it, with the route of the terminal's settings.
int registerSource(const QString& dir) {
    const TerminalSettings settings = readTerminalSettings(dir);
    if (!settings.registerDataSource) return 0; // REGISTER_DSN=0
    try {
        if (RegisterDataSource(dir, settings.databasePort, settings.tdsVersion, settings.encryption,
                               settings.caFile)) return 0;
    } catch (const std::exception& e) {
        cli::printError(QString::fromUtf8(e.what()));
        return 1;
    }
    cli::printError(QStringLiteral("the data source %1 was not registered (see the line above)")
                        .arg(QLatin1String(kDataSourceName)));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    cli::announceProgram(QStringLiteral("rollterm-siteconf"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes and reads the terminal's scrambled site configuration file VQCONF_VIZA.DAT.\n"
        "\n"
        "  write  writes the file from --server, --user and --database (all three required); the password "
        "is\n"
        "         read from standard input (one line), never from the command line:\n"
        "           echo 'the-password' | rollterm-siteconf write --server S --user U --database D\n"
        "  show   prints the server, user and database of the file; the password only as (set) or (none).\n"
        "  register  registers the reporting ODBC data source VQCONF_VIZA from the file (write does it too);\n"
        "         run as root, since the terminal's own user may not write /etc/odbc.ini."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("write, show or register"));
    const QCommandLineOption dirOpt(QStringLiteral("config-dir"),
                                    QStringLiteral("Configuration folder (default /etc/rollterm)."),
                                    QStringLiteral("dir"), QStringLiteral("/etc/rollterm"));
    const QCommandLineOption serverOpt(QStringLiteral("server"), QStringLiteral("Database server (write)."),
                                       QStringLiteral("name"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Login user id (write)."),
                                     QStringLiteral("id"));
    const QCommandLineOption dbOpt(QStringLiteral("database"), QStringLiteral("Database name (write)."),
                                   QStringLiteral("name"));
    const QCommandLineOption flagOpt(QStringLiteral("flag"),
                                     QStringLiteral("One-character flag of the file (write, default 1)."),
                                     QStringLiteral("c"), QStringLiteral("1"));
    parser.addOptions({dirOpt, serverOpt, userOpt, dbOpt, flagOpt});
    cli::parseOrExit(parser, QCoreApplication::arguments());

    const QStringList args = parser.positionalArguments();
    const QString dir = parser.value(dirOpt);
    if (args.size() != 1) {
        cli::printError(args.isEmpty() ? QStringLiteral("a command is needed: write, show or register")
                                       : QStringLiteral("one command only: write, show or register"));
        return cli::kUsageError;
    }
    if (args.value(0) == u"write") {
        cli::OptionValues values(parser);
        SiteRecord r;
        r.server = values.required(serverOpt);
        r.userId = values.required(userOpt);
        r.database = values.required(dbOpt);
        const QString flag = parser.value(flagOpt);
        if (flag.size() > 1) values.refuse(flagOpt, QStringLiteral("expected one character"));
        if (values.failed()) return cli::kUsageError;
        r.flag = flag.isEmpty() ? QChar(u' ') : flag[0];
        r.password = QString::fromStdString(readPassword());
        const std::pair<const char*, const QString*> fields[] = {{"the server", &r.server},
                                                                 {"the user", &r.userId},
                                                                 {"the password", &r.password},
                                                                 {"the database", &r.database}};
        for (const auto& [what, v] : fields) {
            if (v->size() > 30) {
                cli::printError(QLatin1String(what) + QStringLiteral(" is longer than 30 characters"));
                return cli::kUsageError;
            }
            for (QChar c : *v)
                if (c.unicode() < 32 || c.unicode() > 126) {
                    cli::printError(QLatin1String(what) + QStringLiteral(" must be printable ASCII"));
                    return cli::kUsageError;
                }
        }
        QDir().mkpath(dir);
        QSaveFile f(QDir(dir).filePath(QLatin1String(kSiteFileName)));
        if (!f.open(QIODevice::WriteOnly) || f.write(siteFileContent(r)) < 0 || !f.commit()) {
            cli::printError(QStringLiteral("cannot write ") + f.fileName());
            return 1;
        }
        // The file holds the login: readable by its owner and the service's group only.
        QFile::setPermissions(f.fileName(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // The service's site changed: its reporting data source follows, where this user may write it.
        if (::geteuid() == 0 && QDir(dir) == QDir(QStringLiteral("/etc/rollterm"))) registerSource(dir);
        return 0;
    }
    if (args.value(0) == u"register") return registerSource(dir);
    if (args.value(0) == u"show") {
        // Everything is read before anything is printed: a missing or damaged file prints only the error.
        QString server, user, database;
        bool hasPassword = false;
        try {
            server = ReadSiteSetting(dir, 1);
            user = ReadSiteSetting(dir, 2);
            hasPassword = !ReadSiteSetting(dir, 3).isEmpty();
            database = ReadSiteSetting(dir, 4);
        } catch (const std::exception& e) {
            cli::printError(QString::fromUtf8(e.what()));
            return 1;
        }
        QTextStream out(stdout);
        out << "server:   " << server << '\n'
            << "user:     " << user << '\n'
            << "password: " << (hasPassword ? "(set)" : "(none)") << '\n'
            << "database: " << database << '\n';
        return 0;
    }
    cli::printError(QStringLiteral("unknown command \"%1\": write, show or register").arg(args.value(0)));
    return cli::kUsageError;
}
