/*
 * Times each operator tap on the real terminal window, from the synthesized mouse click to the
 * paint that the frame-timing probe reports, and reads the printed figures back. screenTapsChild
 * builds the terminal with bench doubles and lets the window settle. Then, for every round and
 * every tappable action, it prepares the state untimed, clicks the element's widget and waits for
 * the probe's report. screenTapFigures groups the resulting SCREEN lines by action name.
 */
#include "screen_taps.h"

#include "bench_doubles.h"
#include "bench_plant.h"
#include "operator_actions.h"
#include "terminal/frmfac.h"
#include "ui/frame_timing_probe.h"
#include "ui/terminal_window.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace rollterm::bench {

namespace {

// Lets the window finish what the untimed preparation started (its repaint included).
void settle() {
    // Pushes bound values to the widgets first, then spins the event loop three times for 20 ms
    // each (about 60 ms), so queued repaints land before any timing starts.
    ui::ViewBinder::syncAll();
    for (int k = 0; k < 3; ++k) {
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

} // namespace

int screenTapsChild(const QString& file, int runs) {
    QTextStream out(stdout);
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    bench::useDatabaseThreadIfAsked(provider);
    if (!provider.Open()) {
        out << "cannot open: " << provider.lastError() << '\n';
        return 1;
    }
    FixedClock clock;
    CountingMessages messages;
    ui::QtTextMeasurer measurer;
    RollLabelFields labels;
    TerminalSettings settings;
    TerminalServices services{clock, messages, provider, measurer, settings, labels};
    services.localAddress = [] { return QStringLiteral("10.0.0.150"); };
    FRMFAC f(services);
    f.Form_Load();
    ui::TerminalWindow window(f);
    window.show();
    settle();
    // Runs one tick of the form's timer and settles again before measuring, so the tick's updates
    // are not counted in the first tap.
    f.Timer1_Timer();
    settle();
    // QTest clicks at a position on this native window handle; without one there is nothing to
    // click and the child exits with 1.
    QWindow* handle = window.windowHandle();
    if (!handle) return 1;

    ui::FrameTimingProbe probe;
    QEventLoop* waiting = nullptr;
    double lastMs = -1;
    // The report both records the time and ends the current wait; waiting is null outside a tap,
    // so a late report only sets lastMs.
    probe.report = [&](const QString&, double ms) {
        lastMs = ms;
        if (waiting) waiting->quit();
    };
    qApp->installEventFilter(&probe);

    OperatorScript script(f);
    for (int r = 0; r < runs; ++r) {
        for (const OperatorAction& a : script.actions()) {
            // Only read-only tappable actions whose prepare step succeeds are timed; the others
            // are skipped for this round.
            if (!a.tapped || a.writes || !a.prepare()) continue;
            settle();
            const Element* element = a.tapped();
            QWidget* target = element ? window.findChild<QWidget*>(element->name) : nullptr;
            if (!target || !target->isVisible()) continue;
            lastMs = -1;
            QEventLoop loop;
            waiting = &loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit); // a tap that paints nothing is left out
            QTest::mouseClick(handle, Qt::LeftButton, {}, target->mapTo(&window, target->rect().center()));
            // The paint may already have been reported inside mouseClick itself; only otherwise
            // wait, ending at the report or after 3000 ms with lastMs still -1.
            if (lastMs < 0) loop.exec();
            waiting = nullptr;
            if (lastMs >= 0) out << "SCREEN " << a.name << '\t' << lastMs << '\n';
        }
        script.nextRound();
    }
    out.flush();
    return 0;
}

std::map<QString, std::vector<double>> screenTapFigures(const QString& childOutput) {
    std::map<QString, std::vector<double>> figures;
    for (const QString& line : childOutput.split(u'\n')) {
        if (!line.startsWith(u"SCREEN ")) continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) continue;
        // Example: "SCREEN Save\t12.5" has its tab at index 11, so mid(7, 4) gives "Save" and 12.5
        // is appended; text after the tab that is no number counts as 0.
        figures[line.mid(7, tab - 7)].push_back(line.mid(tab + 1).toDouble());
    }
    return figures;
}

} // namespace rollterm::bench
