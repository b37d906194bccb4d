// rollterm: the production terminal beside the knitting machines.
//   rollterm [--config-dir DIR] [--windowed] [--lock-dir DIR]
//   rollterm --dump-geometry      prints every element of the main window with its place on a 1024 x 768
//                                 screen ("name left top width height", pixels) and ends

#include "frame/clock.h"
#include "frame/data_source_registration.h"

#include "frame/local_address.h"
#include "frame/registry_settings.h"
#include "labels/roll_label_fields.h"
#include "scale/scale_link.h"
#include "terminal/frmfac.h"
#include "terminal/terminal_startup.h"
#include "ui/qt_message_service.h"
#include "ui/terminal_services_qt.h"
#include "ui/terminal_window.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QTextStream>

using namespace rollterm;

namespace {

const char* const kDumpGeometry = "--dump-geometry";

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

} // namespace

int main(int argc, char** argv) {
    // The geometry needs no screen, database or lock.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], kDumpGeometry) == 0) {
            QCoreApplication core(argc, argv);
            return dumpGeometry();
        }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rollterm"));
    QApplication::setFont(ui::elementFont(10, false));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Production terminal for circular-knitting plants."));
    parser.addHelpOption();
    const QCommandLineOption configOpt(QStringLiteral("config-dir"), QStringLiteral("Configuration folder."),
                                       QStringLiteral("dir"), QStringLiteral("/etc/rollterm"));
    const QCommandLineOption windowedOpt(QStringLiteral("windowed"),
                                         QStringLiteral("Run in a window (desktops)."));
    const QCommandLineOption lockOpt(
        QStringLiteral("lock-dir"),
        QStringLiteral("Folder of the single-instance lock (default: runtime folder)."),
        QStringLiteral("dir"));
    const QCommandLineOption dumpOpt(QString::fromLatin1(kDumpGeometry + 2),
                                     QStringLiteral("Print the main window's element places and end."));
    parser.addOptions({configOpt, windowedOpt, lockOpt, dumpOpt});
    parser.process(app);
    const QString configDir = parser.value(configOpt);

    SystemClock clock;
    ui::QtMessageService messages;
    SingleInstanceGuard guard(parser.value(lockOpt));
    if (!checkSingleInstance(guard, messages)) return 3;

    const TerminalSettings settings = readTerminalSettings(configDir);
    std::unique_ptr<ConnectionProvider> provider =
        InitializeDatabaseConnection(configDir, settings, messages);
    if (!provider) return 2;

    RollLabelFields labelFields;
    ui::QtTextMeasurer measurer;
    ui::TerminalServicesQt platform(*provider, messages, clock, labelFields, settings);
    TerminalServices services{clock, messages, *provider, measurer, settings, labelFields};
    services.labelWindow = platform.labelWindow();
    services.requirementLog = platform.requirementLog();
    services.localAddress = [&settings] { return localIpv4Address(settings.networkInterface); };

    if (settings.registerDataSource)
        services.registerDataSource = [configDir, &settings] {
            RegisterDataSource(configDir, settings.databasePort, settings.tdsVersion);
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
    if (parser.isSet(windowedOpt))
        window.show();
    else
        window.showFullScreen();
    return app.exec();
}
