// rollterm-siteconf: the plant's installation tool for the site configuration file VQCONF_VIZA.DAT.
//   rollterm-siteconf write --config-dir DIR --server S --user U --database D [--flag C]
//       reads the password from standard input (one line), never from the command line
//   rollterm-siteconf show --config-dir DIR
//       prints the server, user and database (never the password)

#include "frame/site_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

using namespace rollterm;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rollterm-siteconf"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes and reads the terminal's scrambled site configuration."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("write or show"));
    const QCommandLineOption dirOpt(QStringLiteral("config-dir"), QStringLiteral("Configuration folder."),
                                    QStringLiteral("dir"), QStringLiteral("/etc/rollterm"));
    const QCommandLineOption serverOpt(QStringLiteral("server"), QStringLiteral("Database server."),
                                       QStringLiteral("name"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Login user id."),
                                     QStringLiteral("id"));
    const QCommandLineOption dbOpt(QStringLiteral("database"), QStringLiteral("Database name."),
                                   QStringLiteral("name"));
    const QCommandLineOption flagOpt(QStringLiteral("flag"), QStringLiteral("One-character flag."),
                                     QStringLiteral("c"), QStringLiteral("1"));
    parser.addOptions({dirOpt, serverOpt, userOpt, dbOpt, flagOpt});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString dir = parser.value(dirOpt);
    if (args.value(0) == u"write") {
        SiteRecord r;
        r.flag = parser.value(flagOpt).isEmpty() ? QChar(u' ') : parser.value(flagOpt)[0];
        r.server = parser.value(serverOpt);
        r.userId = parser.value(userOpt);
        r.database = parser.value(dbOpt);
        std::string line;
        std::getline(std::cin, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        r.password = QString::fromStdString(line);
        for (const QString* v : {&r.server, &r.userId, &r.password, &r.database}) {
            if (v->size() > 30) {
                std::fprintf(stderr, "rollterm-siteconf: a setting is longer than 30 characters\n");
                return 2;
            }
            for (QChar c : *v)
                if (c.unicode() < 32 || c.unicode() > 126) {
                    std::fprintf(stderr, "rollterm-siteconf: settings must be printable ASCII\n");
                    return 2;
                }
        }
        QDir().mkpath(dir);
        QSaveFile f(QDir(dir).filePath(QLatin1String(kSiteFileName)));
        if (!f.open(QIODevice::WriteOnly) || f.write(siteFileContent(r)) < 0 || !f.commit()) {
            std::fprintf(stderr, "rollterm-siteconf: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return 0;
    }
    if (args.value(0) == u"show") {
        try {
            QTextStream out(stdout);
            out << "server:   " << ReadSiteSetting(dir, 1) << '\n'
                << "user:     " << ReadSiteSetting(dir, 2) << '\n'
                << "password: " << (ReadSiteSetting(dir, 3).isEmpty() ? "(none)" : "(set)") << '\n'
                << "database: " << ReadSiteSetting(dir, 4) << '\n';
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rollterm-siteconf: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    parser.showHelp(2);
}
