// rollterm-scalesim: a scale on a pseudo-terminal, for demos, tests and installations without a scale.
//
// It prints the device path of its pseudo-terminal on the first line of standard output (and can keep a
// stable symbolic link to it), sends a weight line at an interval, and reads commands from standard input:
//   send [KG]       one line now (with the current weight, or KG)
//   weight KG       the weight of the following lines
//   format NAME     st, us, bare, noisy, caps
//   raw TEXT        TEXT as it stands, with \r \n \t \\ and \xHH escapes
//   interval MS     the interval of the periodic lines (0: on demand only)
//   quit
// With standard input at its end (for example /dev/null) it goes on sending until it is stopped.

#include "app/command_line.h"
#include "scale/scale_line_format.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace rollterm;

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[0], &c, 1);
}

void installSignalHandlers() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

QByteArray unescape(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        if (e == 'r')
            out += '\r';
        else if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'x' && i + 2 < text.size()) {
            bool ok = false;
            const int v = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += static_cast<char>(v);
                i += 2;
            } else {
                out += "\\x";
            }
        } else
            out += e;
    }
    return out;
}

class ScaleSimulator {
  public:
    ScaleSimulator(int master, int slave, ScaleLineFormat format, double kg, QByteArray lineEnd)
        : master_(master), slave_(slave), format_(format), kg_(kg), lineEnd_(std::move(lineEnd)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { periodic(); });
    }

    void setInterval(int ms) {
        timer_.stop();
        if (ms > 0) timer_.start(ms);
    }

    void sendLine(std::optional<double> kg = std::nullopt) {
        write(scaleLine(format_, kg.value_or(kg_), sequence_++) + lineEnd_);
    }

    // One command line from standard input; false on "quit".
    bool command(const QByteArray& line) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype space = trimmed.indexOf(' ');
        const QByteArray verb = space < 0 ? trimmed : trimmed.left(space);
        const QByteArray arg = space < 0 ? QByteArray() : trimmed.mid(space + 1).trimmed();
        bool ok = true;
        if (verb.isEmpty()) return true;
        if (verb == "quit") return false;
        if (verb == "send") {
            if (arg.isEmpty())
                sendLine();
            else if (const double kg = arg.toDouble(&ok); ok)
                sendLine(kg);
        } else if (verb == "weight") {
            const double kg = arg.toDouble(&ok);
            if (ok) kg_ = kg;
        } else if (verb == "format") {
            const auto f = scaleLineFormatFromName(QString::fromUtf8(arg));
            ok = f.has_value();
            if (ok) format_ = *f;
        } else if (verb == "raw") {
            // The text after "raw " as it stands, blanks included.
            write(unescape(line.mid(line.indexOf("raw") + 4)));
        } else if (verb == "interval") {
            const int ms = arg.toInt(&ok);
            if (ok) setInterval(ms);
        } else {
            ok = false;
        }
        if (!ok) std::fprintf(stderr, "rollterm-scalesim: not understood: %s\n", trimmed.constData());
        return true;
    }

  private:
    void periodic() {
        // Lines nobody has read (no terminal on the port) are stale: a terminal that opens the port later
        // should see the current weight, not a backlog.
        int waiting = 0;
        if (::ioctl(slave_, TIOCINQ, &waiting) == 0 && waiting > 0) ::tcflush(slave_, TCIFLUSH);
        sendLine();
    }

    void write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The port's input queue is full (nobody reading): the rest of the line is dropped.
            return;
        }
    }

    int master_;
    int slave_;
    ScaleLineFormat format_;
    double kg_;
    QByteArray lineEnd_;
    quint64 sequence_ = 0;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    // Started with standard input closed: take /dev/null for it, so no pseudo-terminal lands on descriptor 0.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) ::open("/dev/null", O_RDONLY);
    // A stop that comes as soon as the device line is out (a test that needed only the link) must still
    // remove the link: with the default action the link would be left pointing at a device number that the
    // next pseudo-terminal opened on the machine reuses.
    installSignalHandlers();
    QCoreApplication app(argc, argv);
    cli::announceProgram(QStringLiteral("rollterm-scalesim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Scale simulator on a pseudo-terminal.\n"
                       "\n"
                       "Prints the device path of its pseudo-terminal on the first line of standard output,\n"
                       "sends a weight line at the interval and reads commands from standard input:\n"
                       "  send [KG]       one line now (with the current weight, or KG)\n"
                       "  weight KG       the weight of the following lines\n"
                       "  format NAME     the line format (") +
        scaleLineFormatNames().join(u", ") +
        QStringLiteral(")\n"
                       "  raw TEXT        TEXT as it stands, with \\r \\n \\t \\\\ and \\xHH escapes\n"
                       "  interval MS     the interval of the periodic lines (0: on demand only)\n"
                       "  quit            ends the simulator\n"
                       "With standard input at its end (for example /dev/null) it goes on sending until it\n"
                       "is stopped."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption linkOpt(QStringLiteral("link"),
                                     QStringLiteral("Keep a symbolic link to the pseudo-terminal at PATH."),
                                     QStringLiteral("PATH"));
    const QCommandLineOption intervalOpt(QStringLiteral("interval"),
                                         QStringLiteral("Send a line every MS milliseconds (0: on demand)."),
                                         QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption weightOpt(QStringLiteral("weight"), QStringLiteral("Weight in kg."),
                                       QStringLiteral("KG"), QStringLiteral("12.34"));
    const QCommandLineOption formatOpt(QStringLiteral("format"),
                                       u"Line format: " + scaleLineFormatNames().join(u", ") + u".",
                                       QStringLiteral("NAME"), QStringLiteral("st"));
    const QCommandLineOption eolOpt(QStringLiteral("eol"), QStringLiteral("Line end: cr or crlf."),
                                    QStringLiteral("END"), QStringLiteral("cr"));
    parser.addOptions({linkOpt, intervalOpt, weightOpt, formatOpt, eolOpt});
    cli::parseOrExit(parser, QCoreApplication::arguments());

    cli::OptionValues values(parser);
    const auto interval = static_cast<int>(values.integer(intervalOpt, 0, 24 * 3600 * 1000));
    const double kg = values.decimal(weightOpt);
    const auto format = scaleLineFormatFromName(values.oneOf(formatOpt, scaleLineFormatNames()));
    const QString eol = values.oneOf(eolOpt, {QStringLiteral("cr"), QStringLiteral("crlf")});
    if (values.failed() || !format) return cli::kUsageError;

    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("rollterm-scalesim: openpty");
        return 1;
    }
    // Raw, without echo: a CR must reach the terminal as CR.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const QString device = QString::fromLocal8Bit(name);
    const QString link = parser.value(linkOpt);
    if (!link.isEmpty()) {
        const QFileInfo existing(link);
        if (existing.isSymLink()) {
            QFile::remove(link);
        } else if (existing.exists()) {
            std::fprintf(stderr, "rollterm-scalesim: %s exists and is not a symbolic link\n",
                         qPrintable(link));
            return 1;
        }
        if (!QFile::link(device, link)) {
            std::fprintf(stderr, "rollterm-scalesim: cannot create the link %s\n", qPrintable(link));
            return 1;
        }
    }
    std::printf("%s\n", name);
    std::fflush(stdout);

    QSocketNotifier signalNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    ScaleSimulator sim(master, slave, *format, kg, eol == u"crlf" ? QByteArray("\r\n") : QByteArray("\r"));
    sim.setInterval(interval);

    // Commands from standard input; at its end the simulator goes on by itself.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) return;
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, n);
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (!sim.command(line)) {
                app.quit();
                return;
            }
        }
    });

    const int rc = app.exec();
    if (!link.isEmpty() && QFileInfo(link).isSymLink()) QFile::remove(link);
    ::close(slave);
    ::close(master);
    return rc;
}
