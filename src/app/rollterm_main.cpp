// rollterm: the production terminal beside the knitting machines.
//   rollterm [--config-dir DIR] [--windowed] [--lock-dir DIR]
//   rollterm --check [--config-dir DIR]     checks the installation, one line per item
//   rollterm --dump-geometry      prints every element of the main window with its place on a 1024 x 768
//                                 screen ("name left top width height", pixels) and ends
// The command line is read before any window system is touched, so --help and --version work on a panel
// without a display (and over ssh).

#include "app/command_line.h"
#include "app/installation_check.h"
#include "frame/clock.h"
#include "frame/data_source_registration.h"
#include "frame/database_thread.h"

#include "frame/local_address.h"
#include "frame/log_categories.h"
#include "frame/registry_settings.h"
#include "labels/roll_label_fields.h"
#include "scale/scale_link.h"
#include "terminal/frmfac.h"
#include "terminal/changes_in_doubt.h"
#include "terminal/rolls_in_doubt.h"
#include "terminal/terminal_startup.h"
#include "ui/database_wait_cover.h"
#include "ui/frame_timing_probe.h"
#include "ui/qt_message_service.h"
#include "ui/terminal_services_qt.h"
#include "ui/panel_scale.h"
#include "ui/terminal_window.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QScreen>

#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

using namespace rollterm;

namespace {

// The places of the main window's elements, as the widgets stand: the end-to-end runs tap at them.
int dumpGeometry() {
    const FrmfacView view;
    QTextStream out(stdout);
    for (const Element* e : view.form.all()) {
        if (e->kind == ElementKind::Timer) continue;
        const QRect r = ui::screenRect(e);
        out << e->name << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
    }
    return 0;
}

// Options of the window system that QApplication takes from the command line itself; they are left out of
// the terminal's own parsing. The first set takes a value.
QStringList withoutWindowSystemOptions(const QStringList& arguments) {
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"),     QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("session")};
    static const QStringList alone = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Qt's own spelling: a single dash.
        const QString name = a.startsWith(u'-') && !a.startsWith(u"--") ? a.mid(1) : QString();
        if (i > 0 && withValue.contains(name)) {
            ++i;
            continue;
        }
        if (i > 0 && alone.contains(name)) continue;
        kept << a;
    }
    return kept;
}

struct TerminalCommandLine {
    QString configDir;
    QString lockDir;
    bool windowed = false;
};

TerminalCommandLine readCommandLine(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    cli::announceProgram(QStringLiteral("rollterm"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Production terminal for circular-knitting plants."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOpt(QStringLiteral("config-dir"),
                                       QStringLiteral("Configuration folder (default /etc/rollterm)."),
                                       QStringLiteral("dir"), QStringLiteral("/etc/rollterm"));
    const QCommandLineOption windowedOpt(QStringLiteral("windowed"),
                                         QStringLiteral("Run in a window (desktops)."));
    const QCommandLineOption lockOpt(
        QStringLiteral("lock-dir"),
        QStringLiteral("Folder of the single-instance lock (default: the user's runtime folder)."),
        QStringLiteral("dir"));
    const QCommandLineOption checkOpt(
        QStringLiteral("check"),
        QStringLiteral("Check the installation without a display: configuration folder, site file, settings, "
                       "database and its tables, scale, printer, state folder; one line per item, OK or the "
                       "reason. Exit status 0 when everything is OK, 1 otherwise."));
    const QCommandLineOption checkUserOpt(
        QStringLiteral("check-user"),
        QStringLiteral("With --check: the user whose rights are checked (default %1, the service's user; "
                       "run as root, the check takes that user's rights).")
            .arg(QLatin1String(kServiceUser)),
        QStringLiteral("user"), QLatin1String(kServiceUser));
    // The geometry needs no screen, database or lock.
    const QCommandLineOption dumpOpt(QStringLiteral("dump-geometry"),
                                     QStringLiteral("Print the main window's element places and end."));
    parser.addOptions({configOpt, windowedOpt, lockOpt, checkOpt, checkUserOpt, dumpOpt});
    cli::parseOrExit(parser, withoutWindowSystemOptions(QCoreApplication::arguments()));
    if (!parser.positionalArguments().isEmpty()) {
        cli::printError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
        std::exit(cli::kUsageError);
    }
    cli::OptionValues values(parser);
    TerminalCommandLine line;
    line.configDir = values.required(configOpt);
    line.lockDir = parser.value(lockOpt);
    line.windowed = parser.isSet(windowedOpt);
    if (values.failed()) std::exit(cli::kUsageError);
    if (parser.isSet(dumpOpt)) std::exit(dumpGeometry());
    if (parser.isSet(checkOpt)) {
        QTextStream out(stdout);
        const bool rights = takeRightsOf(parser.value(checkUserOpt), out);
        const bool installation = checkInstallation(line.configDir, out);
        std::exit(rights && installation ? 0 : 1);
    }
    return line;
}

// The 1024 x 768 design fills a panel of another resolution through Qt's own scaling, which covers captions,
// keys, boxes and taps alike. Qt takes its scale only when the program starts, so the terminal, having read
// the output's size, starts itself again (same process, same arguments) with the scale set. A scale set by
// the administrator (QT_SCALE_FACTOR) is kept as it is.
void restartScaledToPanel(const std::vector<std::string>& arguments) {
    if (!qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize output = screen->size();
    const QString factor = ui::panelScaleSetting(output);
    if (factor.isEmpty()) return;
    qCInfo(lcTerminal).noquote() << QStringLiteral("output %1 x %2: the screen is scaled by %3")
                                      .arg(output.width())
                                      .arg(output.height())
                                      .arg(factor);
    qputenv("QT_SCALE_FACTOR", factor.toLatin1());
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    qCWarning(lcTerminal).noquote() << "the terminal could not restart itself scaled to the output:"
                                  << qt_error_string(errno) << "; it is shown at 1024 x 768";
}

// The exit status of a refused panel; the service does not start the terminal again for it.
constexpr int kScreenTooSmall = 4;

// A panel smaller than the 1024 x 768 screen is refused with a message, in the log too.
bool refusedAsTooSmall(MessageService& messages) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !ui::panelTooSmall(screen->size())) return false;
    const QSize output = screen->size();
    qCCritical(lcTerminal).noquote()
        << QStringLiteral("the screen is %1 x %2, smaller than the terminal's 1024 x 768: set the panel's "
                          "resolution to 1024 x 768 or more")
               .arg(output.width())
               .arg(output.height());
    const QString size = QStringLiteral("%1 x %2").arg(output.width()).arg(output.height());
    messages.ok(QStringLiteral("Warning"),
                texts::bilingual(QStringLiteral("화면 해상도(%1)가 너무 작습니다. 1024 x 768 이상으로 설정하여 "
                                                "주십시오.     ")
                                     .arg(size),
                                 QStringLiteral("The screen (%1) is smaller than 1024 x 768. Please set the panel "
                                                "to 1024 x 768 or more.     ")
                                     .arg(size)),
                BoxIcon::Warning);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    useJournalPriorities();
    const TerminalCommandLine line = readCommandLine(argc, argv);
    const std::vector<std::string> arguments(argv, argv + argc);

    QApplication app(argc, argv);
    if (!line.windowed) restartScaledToPanel(arguments);
    QApplication::setFont(ui::elementFont(10, false));
    ui::FrameTimingProbe::installIfAsked(&app); // ROLLTERM_FRAME_TIMING=1: input to screen times in the log
    const QString configDir = line.configDir;

    SystemClock clock;
    ui::QtMessageService messages;
    if (!line.windowed && refusedAsTooSmall(messages)) return kScreenTooSmall;
    SingleInstanceGuard guard(line.lockDir);
    if (!checkSingleInstance(guard, messages)) return 3;

    const TerminalSettings settings = readTerminalSettings(configDir);
    // Values that cannot be meant are named in the log; the terminal starts with them as they stand.
    for (const QString& name : unknownSettingNames(configDir))
        qCWarning(lcTerminal).noquote() << "registry.ini: unknown setting" << name << "(left out)";
    for (const QString& problem : settingValueProblems(configDir))
        qCWarning(lcTerminal).noquote() << "registry.ini:" << problem;
    std::unique_ptr<ConnectionProvider> provider =
        InitializeDatabaseConnection(configDir, settings, messages);
    if (!provider) return 2;

    RollLabelFields labelFields;
    LabelLedger ledger(settings.stateDir);
    RollsInDoubt rollsInDoubt(settings.stateDir);
    ChangesInDoubt changesInDoubt(settings.stateDir);
    ui::QtTextMeasurer measurer;
    ui::TerminalServicesQt platform(*provider, messages, clock, labelFields, settings, &ledger);
    TerminalServices services{clock, messages, *provider, measurer, settings, labelFields};
    services.labelWindow = platform.labelWindow();
    services.requirementLog = platform.requirementLog();
    services.labelLedger = &ledger;
    services.rollsInDoubt = &rollsInDoubt;
    services.changesInDoubt = &changesInDoubt;
    services.localAddress = [&settings] { return localIpv4Address(settings.networkInterface); };

    if (settings.registerDataSource)
        services.registerDataSource = [configDir, &settings] {
            RegisterDataSource(configDir, settings.databasePort, settings.tdsVersion, settings.encryption,
                               settings.caFile);
        };
    services.closeProgram = [] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };

    FRMFAC frmfac(services);
    FrmfacView& v = frmfac.view();
    ScaleLink scale(settings.scaleDevice, ScaleElements{v.LBLCONN, v.LBLCONN_ENG, v.LBLWEIGHT, v.SPUP},
                    [] { ui::ViewBinder::syncAll(); });
    frmfac.attachScale(&scale);
    frmfac.Form_Load();

    ui::TerminalWindow window(frmfac);
    messages.setHostWindow(&window);
    // A database call that has not answered shows the waiting cover over the window in front.
    ui::DatabaseWaitCover waitCover(&window);
    DatabaseThread* databaseThread = provider->databaseThread();
    if (databaseThread) databaseThread->setNotice(&waitCover);
    platform.returned = [&window] { window.returnFromOtherWindow(); };
    if (line.windowed) {
        window.show();
    } else {
        // Without a window manager (a bare X server) the full-screen request is nobody's to grant: the
        // window takes the screen's size itself.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
        window.showFullScreen();
    }
    const int exitCode = app.exec();
    if (databaseThread) databaseThread->setNotice(nullptr);
    return exitCode;
}
