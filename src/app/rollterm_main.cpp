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

#include "frame/local_address.h"
#include "frame/registry_settings.h"
#include "labels/roll_label_fields.h"
#include "scale/scale_link.h"
#include "terminal/frmfac.h"
#include "terminal/rolls_in_doubt.h"
#include "terminal/terminal_startup.h"
#include "ui/frame_timing_probe.h"
#include "ui/qt_message_service.h"
#include "ui/terminal_services_qt.h"
#include "ui/terminal_window.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>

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
    // The geometry needs no screen, database or lock.
    const QCommandLineOption dumpOpt(QStringLiteral("dump-geometry"),
                                     QStringLiteral("Print the main window's element places and end."));
    parser.addOptions({configOpt, windowedOpt, lockOpt, checkOpt, dumpOpt});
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
        std::exit(checkInstallation(line.configDir, out) ? 0 : 1);
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    const TerminalCommandLine line = readCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setFont(ui::elementFont(10, false));
    ui::FrameTimingProbe::installIfAsked(&app); // ROLLTERM_FRAME_TIMING=1: input to screen times in the log
    const QString configDir = line.configDir;

    SystemClock clock;
    ui::QtMessageService messages;
    SingleInstanceGuard guard(line.lockDir);
    if (!checkSingleInstance(guard, messages)) return 3;

    const TerminalSettings settings = readTerminalSettings(configDir);
    std::unique_ptr<ConnectionProvider> provider =
        InitializeDatabaseConnection(configDir, settings, messages);
    if (!provider) return 2;

    RollLabelFields labelFields;
    LabelLedger ledger(settings.stateDir);
    RollsInDoubt rollsInDoubt(settings.stateDir);
    ui::QtTextMeasurer measurer;
    ui::TerminalServicesQt platform(*provider, messages, clock, labelFields, settings, &ledger);
    TerminalServices services{clock, messages, *provider, measurer, settings, labelFields};
    services.labelWindow = platform.labelWindow();
    services.requirementLog = platform.requirementLog();
    services.labelLedger = &ledger;
    services.rollsInDoubt = &rollsInDoubt;
    services.localAddress = [&settings] { return localIpv4Address(settings.networkInterface); };

    if (settings.registerDataSource)
        services.registerDataSource = [configDir, &settings] {
            RegisterDataSource(configDir, settings.databasePort, settings.tdsVersion, settings.encryption);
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
    platform.returned = [&window] { window.returnFromOtherWindow(); };
    if (line.windowed)
        window.show();
    else
        window.showFullScreen();
    return app.exec();
}
