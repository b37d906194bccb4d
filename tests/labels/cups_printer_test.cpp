// Labels through a real CUPS server: a cupsd of the test's own on the loopback interface, with a PDF queue
// (cups-pdf). A queue that takes the label prints it; an unknown queue, a queue that rejects jobs and a
// stopped queue are printer errors, named in the log, so the print window says so and the label waits in the
// ledger.

#include "labels/label_ledger.h"
#include "labels/print_window.h"
#include "support/recording_messages.h"
#include "support/test_clock.h"
#include "support/test_files.h"
#include "ui/cups_label_backend.h"

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The queue every test prints to; its name also appears in the expected error texts.
const QString kQueue = QStringLiteral("Label01");

// A cupsd in a temporary folder, listening on a free loopback port, stopped with the test.
class CupsServer {
  public:
    // cupsd is asked to stop and is killed if it has not ended after five seconds.
    ~CupsServer() {
        if (cupsd_.state() == QProcess::NotRunning) return;
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) cupsd_.kill();
    }
    // Empty when it runs; otherwise why it could not be started.
    QString start() {
        // /usr/sbin is searched explicitly, since the normal search path may not include it.
        const QString cupsd =
            QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty()) return QStringLiteral("no cupsd on this machine");
        if (!QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return QStringLiteral("no cups-pdf");
        // Listening on port 0 makes the system choose a free loopback port; the probe is closed so
        // that cupsd can take that port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return QStringLiteral("no free port");
        port_ = probe.serverPort();
        probe.close();
        const QString root = dir_.path();
        // These folders are the ones cups-files.conf below points at.
        for (const char* sub : {"spool", "cache", "state", "log", "tmp"})
            QDir(root).mkpath(QLatin1String(sub));
        // The filters run as the print system's own user: they must reach the folder and write its tmp.
        ::chmod(QFile::encodeName(root).constData(), 0755);
        ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
        write(
            QStringLiteral("cupsd.conf"),
            QStringLiteral("Listen 127.0.0.1:%1\nLogLevel debug\nWebInterface No\nBrowsing Off\n"
                           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n"
                           "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow from 127.0.0.1\n"
                           "</Location>\n<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                           "    Allow from 127.0.0.1\n  </Limit>\n</Policy>\n")
                .arg(port_));
        // Spool, cache, state, temporary files and logs all live in the temporary folder, while
        // filters and data come from the installed /usr/lib/cups and /usr/share/cups.
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                             "Printcap %1/printcap\n")
                  .arg(root));
        // -f keeps cupsd in the foreground, so QProcess holds it and the destructor can stop it.
        cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                             QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!cupsd_.waitForStarted(5000)) return QStringLiteral("cupsd does not start");
        // CUPS_SERVER serves the command-line tools, and cupsSetServer serves the library calls
        // made in this process, such as those of CupsLabelBackend.
        server_ = QStringLiteral("127.0.0.1:%1").arg(port_).toUtf8();
        qputenv("CUPS_SERVER", server_);
        cupsSetServer(server_.constData());
        // The server is polled every 100 ms for up to ten seconds; the timer starts on the first
        // pass. If the wait runs out, setup goes on and the accepting check below decides.
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < 10000;) {
            if (!t.isValid()) t.start();
            if (admin(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains("is running")) break;
            if (cupsd_.state() == QProcess::NotRunning)
                return QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(cupsd_.readAll());
            QThread::msleep(100);
        }
        // -E enables the queue and sets it to accept jobs; the cups-pdf backend turns each job
        // into a PDF.
        admin(QStringLiteral("lpadmin"),
              {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
               QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
               QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
        if (!admin(QStringLiteral("lpstat"), {QStringLiteral("-a"), kQueue}).contains("accepting"))
            return QStringLiteral("the PDF queue could not be set up");
        return {};
    }
    // An administration command (lpadmin, cupsreject, cupsdisable, lpstat) against this server.
    QByteArray admin(const QString& command, const QStringList& args) {
        // The server address is put into the child's environment, output and errors are returned
        // together, and each command waits up to ten seconds.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), QString::fromUtf8(server_));
        p.setProcessEnvironment(env);
        p.start(command, args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput() + p.readAllStandardError();
    }
    QByteArray errorLog() const {
        QFile f(dir_.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // True once the job has printed (completed).
    bool waitForCompleted(int job, int ms = 20000) {
        // The trailing blank keeps job 1 from matching "Label01-12".
        const QByteArray id = (kQueue + u'-' + QString::number(job)).toUtf8() + ' ';
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // -W completed lists only finished jobs, so a job that is still pending or held is not
            // counted.
            if (admin(QStringLiteral("lpstat"),
                      {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), kQueue})
                    .contains(id))
                return true;
            QThread::msleep(200);
        }
        return false;
    }

  private:
    // A file that cannot be opened is not reported here; cupsd's start or the queue check then
    // fails and says why.
    void write(const QString& name, const QString& text) {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
    QTemporaryDir dir_;
    QProcess cupsd_;
    quint16 port_ = 0;
    QByteArray server_;
};

class CupsPrinter : public ::testing::Test {
  protected:
    // One server serves the whole suite. If it cannot start, the reason is kept and server stays
    // null, so every test is skipped with that reason.
    static void SetUpTestSuite() {
        server = new CupsServer;
        const QString why = server->start();
        if (!why.isEmpty()) {
            notStarted = why;
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server) GTEST_SKIP() << "cupsd could not be started here: " << notStarted.toStdString();
        // Earlier tests leave the queue rejecting or stopped, so each test starts with the queue
        // accepting and enabled.
        server->admin(QStringLiteral("cupsaccept"), {kQueue});
        server->admin(QStringLiteral("cupsenable"), {kQueue});
        fields.LabelRollNo = QStringLiteral("12-26121101");
        fields.LabelStyleNo = QStringLiteral("ST-100");
        fields.LabelWeight = QStringLiteral("12.4");
    }
    // Runs a step of the backend and gives the printer error it raised (0: none).
    static int printerError(const std::function<void()>& step, QString* detail = nullptr) {
        try {
            step();
        } catch (const PrinterError& e) {
            if (detail) *detail = e.detail();
            return e.number();
        }
        return 0;
    }

    static inline CupsServer* server = nullptr;
    static inline QString notStarted;
    RollLabelFields fields;
};

TEST_F(CupsPrinter, AnAcceptingQueuePrintsTheLabel) {
    CupsLabelBackend backend(kQueue);
    // open must succeed before the label is composed and printed.
    ASSERT_EQ(printerError([&] { backend.open(); }), 0);
    backend.compose(fields);
    ASSERT_EQ(printerError([&] { backend.print(); }), 0);
    EXPECT_GT(backend.lastJob(), 0);
    // If the job does not complete, the last 2000 bytes of cupsd's error log are shown.
    EXPECT_TRUE(server->waitForCompleted(backend.lastJob())) << server->errorLog().right(2000).constData();
}

TEST_F(CupsPrinter, RefusalsArePrinterErrorsThatNameTheQueue) {
    QString detail;
    CupsLabelBackend unknown(QStringLiteral("NoSuchQueue"));
    // An unknown queue gets kNoPrinterInformation, a different number from the kPrinterError of a
    // known queue that refuses.
    EXPECT_EQ(printerError([&] { unknown.open(); }, &detail), PrinterError::kNoPrinterInformation);
    EXPECT_TRUE(detail.contains(u"NoSuchQueue")) << detail.toStdString();

    server->admin(QStringLiteral("cupsreject"), {kQueue});
    CupsLabelBackend rejecting(kQueue);
    EXPECT_EQ(printerError([&] { rejecting.open(); }, &detail), PrinterError::kPrinterError);
    EXPECT_TRUE(detail.contains(u"Label01 rejects jobs")) << detail.toStdString();
    // Sent all the same (past the check), the server refuses the job itself.
    rejecting.compose(fields);
    // The job is refused by the server itself, not by open's check.
    EXPECT_EQ(printerError([&] { rejecting.print(); }, &detail), PrinterError::kPrinterError);
    EXPECT_TRUE(detail.contains(u"refused the label")) << detail.toStdString();

    server->admin(QStringLiteral("cupsaccept"), {kQueue});
    // The queue accepts again but is disabled, so the message must name it as stopped rather than
    // as rejecting.
    server->admin(QStringLiteral("cupsdisable"), {kQueue});
    CupsLabelBackend stopped(kQueue);
    EXPECT_EQ(printerError([&] { stopped.open(); }, &detail), PrinterError::kPrinterError);
    EXPECT_TRUE(detail.contains(u"Label01 is stopped")) << detail.toStdString();
}

TEST_F(CupsPrinter, ARejectingQueueGetsThePrintWindowsMessageAndTheLabelWaits) {
    server->admin(QStringLiteral("cupsreject"), {kQueue});
    QTemporaryDir state;
    LabelLedger ledger(state.path());
    RecordingMessages messages;
    TestClock clock;
    PrintWindow window(fields, std::make_unique<CupsLabelBackend>(kQueue), messages, clock, &ledger);
    // Printing fails, so exactly one message is shown and the label's roll number is left waiting
    // in the ledger.
    window.Form_Activate();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), PrintWindow::noPrinterBox());
    EXPECT_EQ(ledger.waiting(), QStringList{fields.LabelRollNo});

    // Back to accepting: the same label prints and leaves the ledger.
    server->admin(QStringLiteral("cupsaccept"), {kQueue});
    messages.clear();
    // The second window uses the same ledger; with the queue accepting, it shows no message and
    // the waiting label is gone from the ledger.
    PrintWindow again(fields, std::make_unique<CupsLabelBackend>(kQueue), messages, clock, &ledger);
    again.Form_Activate();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ledger.count(), 0);
}

TEST_F(CupsPrinter, TheInstallationCheckNamesAStoppedQueue) {
    QTemporaryDir cfg;
    QFile ini(cfg.filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[VQCONF_VIZA]\nPRINTER=cups:Label01\n");
    ini.close();
    // Runs rollterm --check against the config folder and returns the line whose text after the
    // six-character status column begins with "printer:", or empty text if there is none.
    const auto printerLine = [&] {
        QProcess check;
        check.start(rollterm::testing::programPath(QStringLiteral("rollterm")),
                    {QStringLiteral("--check"), QStringLiteral("--check-user"), rollterm::testing::currentUser(),
                     QStringLiteral("--config-dir"), cfg.path()});
        check.waitForFinished(60000);
        for (const QByteArray& line : check.readAllStandardOutput().split('\n'))
            if (line.mid(6).startsWith("printer:")) return QString::fromUtf8(line);
        return QString();
    };
    // The status column is padded to six characters, as in "OK    " and "FAIL  ".
    EXPECT_TRUE(printerLine().startsWith(u"OK    printer: cups:Label01")) << printerLine().toStdString();
    server->admin(QStringLiteral("cupsdisable"), {kQueue});
    const QString stopped = printerLine();
    EXPECT_TRUE(stopped.startsWith(u"FAIL  printer: cups:Label01")) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains(u"Label01 is stopped")) << stopped.toStdString();
}

} // namespace
