// rollterm-tds-testserver: the tests' TDS server as a program of its own, for the end-to-end runs and the
// network benchmark. Prints "port N" once it listens; runs until SIGTERM or SIGINT.
#include "tds_link.h"
#include "tds_test_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

using namespace rollterm::tdstest;

// Reads the options into ServerSettings and Faults, starts the server, prints the port it bound,
// then blocks until SIGTERM or SIGINT and stops it. Exit code 2 means a missing --plant, 1 a
// certificate that cannot be written or a server that fails to start, and 0 an ordinary stop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("TDS test server over a SQLite plant file (tests only)"));
    p.addHelpOption();
    const QCommandLineOption plant(QStringLiteral("plant"), QStringLiteral("SQLite plant file"),
                                   QStringLiteral("file"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("port, 0 for a free one"),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("JSON-lines record of every request"),
                                    QStringLiteral("file"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("login"), QStringLiteral("name"),
                                  QStringLiteral("terminal"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("login password"),
                                      QStringLiteral("text"), QStringLiteral("knit"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("database name"),
                                      QStringLiteral("name"), QStringLiteral("KNITPROD"));
    const QCommandLineOption delay(QStringLiteral("delay-ms"), QStringLiteral("added delay per answer"),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption closeAfter(QStringLiteral("close-after"),
                                        QStringLiteral("close the link instead of answering request N+1"),
                                        QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption closeBeforeCommit(QStringLiteral("close-before-commit"),
                                               QStringLiteral("close the link on a commit, uncommitted"));
    const QCommandLineOption closeAfterCommit(QStringLiteral("close-after-commit"),
                                              QStringLiteral("commit, then close the link unanswered"));
    const QCommandLineOption refuse(QStringLiteral("refuse-logins"), QStringLiteral("refuse every login"));
    const QCommandLineOption errorOn(QStringLiteral("error-on"),
                                     QStringLiteral("answer batches containing TEXT with an error"),
                                     QStringLiteral("text"));
    const QCommandLineOption errorNumber(QStringLiteral("error-number"), QStringLiteral("the error's number"),
                                         QStringLiteral("n"), QStringLiteral("1205"));
    const QCommandLineOption tls(
        QStringLiteral("tls"),
        QStringLiteral("offer TLS in the pre-login (a self-signed certificate made now)"));
    const QCommandLineOption requireEncryption(QStringLiteral("require-encryption"),
                                               QStringLiteral("with --tls: serve encrypted sessions only"));
    const QCommandLineOption certificateOut(QStringLiteral("certificate-out"),
                                            QStringLiteral("with --tls: write the certificate (PEM) here"),
                                            QStringLiteral("file"));
    const QCommandLineOption keepAlive(
        QStringLiteral("keepalive-ms"),
        QStringLiteral("a session whose client vanished keeps its transaction and locks this long"),
        QStringLiteral("ms"), QStringLiteral("0"));
    p.addOptions({plant, port, record, user, password, database, delay, closeAfter, closeBeforeCommit,
                  closeAfterCommit, refuse, errorOn, errorNumber, tls, requireEncryption, certificateOut,
                  keepAlive});
    p.process(app);
    // Usage errors exit with 2, which keeps them apart from the failures below that exit with 1.
    if (!p.isSet(plant)) {
        std::fprintf(stderr, "--plant is required\n");
        return 2;
    }
    ServerSettings s;
    s.plantFile = p.value(plant);
    // QString::toUInt gives 0 for text that is not a number, so a malformed --port behaves like
    // the default and asks for a free port.
    s.port = uint16_t(p.value(port).toUInt());
    s.recordFile = p.value(record);
    s.user = p.value(user);
    s.password = p.value(password);
    s.database = p.value(database);
    // A missing or non-numeric value gives 0 through toInt, the same as the default.
    s.keepAliveMs = p.value(keepAlive).toInt();
    // The identity is built only with --tls, so --require-encryption and --certificate-out are
    // ignored without it.
    if (p.isSet(tls)) {
        s.tls = makeSelfSignedIdentity(QStringLiteral("127.0.0.1"));
        s.requireEncryption = p.isSet(requireEncryption);
        if (p.isSet(certificateOut)) {
            QFile out(p.value(certificateOut));
            // A failure to open or to write ends the program before any server exists, so no port
            // line is printed.
            if (!out.open(QIODevice::WriteOnly) || out.write(s.tls.certificatePem) < 0) {
                std::fprintf(stderr, "cannot write the certificate\n");
                return 1;
            }
        }
    }
    Faults f;
    f.delayMs = p.value(delay).toInt();
    f.closeAfterRequests = p.value(closeAfter).toInt();
    f.closeBeforeCommit = p.isSet(closeBeforeCommit);
    f.closeAfterCommit = p.isSet(closeAfterCommit);
    f.refuseLogins = p.isSet(refuse);
    f.errorStatement = p.value(errorOn);
    // --error-number counts only together with --error-on; without it the number stays 0 even if
    // --error-number was given.
    f.errorNumber = p.isSet(errorOn) ? p.value(errorNumber).toInt() : 0;

    // Both stop signals are blocked before TdsTestServer is built and started. Any thread it
    // creates then inherits the mask, so the signals stay pending for the sigwait below and are
    // not delivered to some other thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // the server's threads inherit the mask
    TdsTestServer server(s);
    server.setFaults(f);
    // Each login, and whether it came through TLS, for the runs that check the link.
    server.addHook(HookPoint::Login, [](HookContext& c) {
        std::fprintf(stderr, "login %s %s\n", c.text.toUtf8().constData(),
                     c.link->encrypted() ? "over TLS" : "in the clear");
        return HookResult::Continue;
    });
    try {
        // start() returns the port it bound. The flush matters when stdout is a pipe, because it
        // is block-buffered there and a waiting parent would otherwise not see the line.
        std::printf("port %u\n", unsigned(server.start()));
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    int received = 0;
    // sigwait consumes one of the two blocked signals; `received` says which, and either one leads
    // to the same stop.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
