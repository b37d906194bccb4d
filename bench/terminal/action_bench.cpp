// rollterm-terminal-bench: the operator's actions on a plant with years of roll history, through the main
// window's logic on the embedded engine, each against the engine itself. Every statement the terminal's
// action sends is recorded at the engine (its trace, values written in, in a second run of the action that is
// not timed) and replayed on a bare SQLite
// connection to the same file; the two alternate run by run and the table gives both medians and their ratio,
// and beside them the taps on the real window timed to the screen (screen_taps.h).
// Then, each in a fresh child process on the offscreen platform: the requirement log with 50,000 result rows
// from F5 to the screen (time and the process's peak memory), and the save from BTNSAVE to the label window
// on screen.
//   rollterm-terminal-bench [--database FILE] [--years N] [--runs N] [--reqlog-rows N]
//   rollterm-terminal-bench --profile ACTION [--runs N]   (one action for a profiler: action_profile.h)

#include "action_profile.h"
#include "bare_engine.h"
#include "bench_doubles.h"
#include "bench_plant.h"
#include "demo/demo_plant.h"
#include "frame/db_tables.h"
#include "frame/message_service.h"
#include "labels/file_label_backend.h"
#include "operator_actions.h"
#include "plant_snapshot.h"
#include "reqlog/requirement_log_window.h"
#include "screen_taps.h"
#include "terminal/frmfac.h"
#include "ui/print_window_dialog.h"
#include "ui/requirement_log_dialog.h"
#include "ui/terminal_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace rollterm;
using namespace rollterm::bench;

namespace {

QTextStream out(stdout);

double millis(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The processor time of the calling thread: what a run costs, whatever else the machine is doing.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    return qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The requirement log with about `rows` result rows: the fixture tables of the grid's benchmark.

bool fillRequirementFixture(QSqlDatabase& db, int rows) {
    const int patterns = 10, worksheets = 5, styles = 10;
    const int customers = std::max(1, rows / (patterns * worksheets * styles));
    const QString n =
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ");
    const QString m = QStringLiteral(
        "(WITH RECURSIVE m(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM m WHERE x < %1) SELECT x FROM m)");
    const QStringList statements = {
        QStringLiteral("BEGIN"),
        n.arg(customers) + QStringLiteral("INSERT INTO TSL15 (CODE, SNAME) SELECT printf('C%04d', x), "
                                          "'거래처' || x FROM n"),
        QStringLiteral("INSERT INTO MK_BUYER VALUES ('B01', 'NIKE')"),
        n.arg(customers * styles) +
            QStringLiteral("INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, PO_DATE) SELECT "
                           "printf('PO%06d', x), printf('C%04d', (x - 1) / %1 + 1), printf('ST-%06d', x), "
                           "'Y', '2026/01/05' FROM n")
                .arg(styles),
        QStringLiteral("INSERT INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, WS_NAME, TG_CODE, BUY_CODE, "
                       "CHIM_SU) SELECT J.PO_NO, J.COM_CODE, w.x, '원단' || w.x, 'T1', 'B01', 2280 FROM "
                       "MK_JSTYLE J, %1 w")
            .arg(m.arg(worksheets)),
        QStringLiteral("INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO, DELI_DATE) "
                       "SELECT PO_NO, COM_CODE, WS_SERL, 1, '', '2026/04/01' FROM MK_WORKSHEET"),
        QStringLiteral(
            "INSERT INTO MK_WS_PATTERN SELECT W.PO_NO, W.COM_CODE, W.WS_SERL, p.x, 'COMBO' || p.x, "
            "12.5 FROM MK_WORKSHEET W, %1 p")
            .arg(m.arg(patterns)),
        QStringLiteral("COMMIT")};
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) return false;
    }
    return true;
}

// Child: the requirement log window on the offscreen screen; F5 (the query) until the grid is painted.
int reqlogChild(const QString& file, int rows, const QString& shotFile) {
    DatabaseOptions o;
    o.file = file;
    o.createFile = true; // the child builds its own requirement fixture
    ConnectionProvider provider(o);
    bench::useDatabaseThreadIfAsked(provider);
    if (!provider.Open()) return 1;
    bool filled = false;
    provider.onDatabaseThread([&] {
        QSqlDatabase db = provider.Connection();
        filled = createPlantTables(db) && fillRequirementFixture(db, rows);
    });
    if (!filled) return 1;
    CountingMessages messages;
    FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0))); // the fixture's orders are open then
    NoCodeFinder popup;
    // The terminal's main window is up as well, so the peak is the terminal's.
    WidthByCharacters measurer;
    RollLabelFields labels;
    TerminalSettings settings;
    TerminalServices services{clock, messages, provider, measurer, settings, labels};
    services.localAddress = [] { return QStringLiteral("10.0.0.150"); };
    FRMFAC terminal(services);
    ui::TerminalWindow mainWindow(terminal);
    mainWindow.show();
    QApplication::processEvents();
    ui::RequirementLogDialog dialog(provider, messages, clock, popup);
    dialog.show();
    QApplication::processEvents();
    const long before = peakKb();
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("SS"));
    QElapsedTimer t;
    const double cpuBefore = threadCpuMs();
    t.start();
    // F5 as the window takes it: the query and the grid's logic, the widgets brought in step, the paint.
    dialog.logic().fnDataSSQuery();
    const double queryMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    ui::ViewBinder::syncAll();
    const double syncMs = static_cast<double>(t.nsecsElapsed()) / 1e6 - queryMs;
    if (table) table->viewport()->repaint();
    QApplication::processEvents();
    const double fillMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const double fillCpuMs = threadCpuMs() - cpuBefore;
    const int gridRows = dialog.logic().SS->rowCount();
    if (!shotFile.isEmpty()) dialog.grab().save(shotFile); // after the figures: the grab paints once more

    // A memo typed into the middle of the grid: the edit until the grid is painted again.
    const int row = gridRows / 2;
    t.restart();
    ui::ViewBinder::deliver(
        [&] { dialog.logic().SS->onCellEdited(reqcol::Memo, row, QStringLiteral("메모")); });
    if (table) table->viewport()->repaint();
    QApplication::processEvents();
    const double memoMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // The terminal's peak: F5 and the memo edit. What follows reads the rows a second time for the table's
    // breakdown, which the terminal never does; the child's peak with it is reported apart.
    const long terminalPeak = peakKb();
    // The procedure's rows alone, read through the terminal's database access (pages already in memory).
    DbAccess rowsDb;
    rowsDb.SetConnection(provider);
    Recorder recorder;
    provider.onDatabaseThread(
        [&] { sqlite3_trace_v2(handleOf(provider.Connection()), SQLITE_TRACE_STMT, &Recorder::trace, &recorder); });
    recorder.on = true;
    t.restart();
    if (const DbStatus r = rowsDb.Query(requirementCall(dialog.logic().criteria())); !r)
        qFatal("requirement procedure failed: %s", qPrintable(r.error().reason));
    const double procedureMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    recorder.on = false;
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    double engineMs = 0;
    {
        BareEngine engine(bare); // prepared once, as the terminal's statement cache does
        engine.replay(recorder.statements);
        engineMs = millis([&] { engine.replay(recorder.statements); });
    }
    sqlite3_close(bare);
    t.restart();
    RequirementGrid(*dialog.logic().SS).fill(rowsDb);
    const double gridMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    rowsDb.CloseRecordset();
    qInfo("procedure and reading %.1f ms (the engine alone %.1f ms), grid fill %.1f ms", procedureMs,
          engineMs, gridMs);
    out << "REQLOG " << fillMs << ' ' << memoMs << ' ' << gridRows << ' ' << before << ' ' << terminalPeak
        << ' ' << messages.shown << ' ' << queryMs << ' ' << syncMs << ' ' << engineMs << ' ' << fillCpuMs
        << ' ' << peakKb() << '\n';
    return 0;
}

// Child: BTNSAVE until the label window is on screen (its first paint), with the file printer.
class PaintWatch : public QObject {
  public:
    QElapsedTimer* timer = nullptr;
    double shownMs = -1, labelMs = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && shownMs < 0 && o->objectName() == u"FRMPRT")
            shownMs = static_cast<double>(timer->nsecsElapsed()) / 1e6;
        // The label itself: the first paint of the picture once it holds the composed label (this filter
        // sees the paint before the label draws; the label's own drawing is a copy of a prepared pixmap).
        if (e->type() == QEvent::Paint && labelMs < 0 && o->objectName() == u"BPmanager")
            if (auto* picture = qobject_cast<QLabel*>(o); picture && !picture->pixmap().isNull())
                labelMs = static_cast<double>(timer->nsecsElapsed()) / 1e6;
        return QObject::eventFilter(o, e);
    }
};

// The label window's three seconds, processing events, ended early once the window has been seen.
class ShortWaitClock final : public Clock {
  public:
    PaintWatch* watch = nullptr;
    QDateTime now() const override { return bench::benchMoment(); }
    void waitSeconds(float) override {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300 || ((watch->shownMs < 0 || watch->labelMs < 0) && t.elapsed() < 3000))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

int saveChild(const QString& file, int runs) {
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    bench::useDatabaseThreadIfAsked(provider);
    if (!provider.Open()) return 1;
    sqlite3* db = nullptr;
    provider.onDatabaseThread([&] { db = handleOf(provider.Connection()); });
    PaintWatch watch;
    QElapsedTimer timer;
    watch.timer = &timer;
    qApp->installEventFilter(&watch);
    ShortWaitClock clock;
    clock.watch = &watch;
    CountingMessages messages;
    WidthByCharacters measurer;
    RollLabelFields labels;
    TerminalSettings settings;
    QTemporaryDir folder;
    PrintWindowDialog window(
        labels, [&] { return std::make_unique<FileLabelBackend>(folder.path()); }, messages, clock);
    TerminalServices services{clock, messages, provider, measurer, settings, labels};
    services.labelWindow = &window;
    services.localAddress = [] { return QStringLiteral("10.0.0.150"); };
    FRMFAC f(services);
    f.Form_Load();
    f.Form_Activate();
    f.Timer1_Timer();
    FrmfacView& v = f.view();
    std::vector<double> shown, drawn;
    PlantSnapshot snapshot(db, productionShiftAt(bench::benchMoment()).date);
    snapshot.take();
    for (int r = 0; r < runs; ++r) {
        f.BTN_S_Click(1);
        f.BTN_HO_Click(1 + r % 5);
        int slot = 0;
        for (int i = 1; i <= 5 && !slot; ++i)
            if (v.SPORD[i]->visible && v.BTNORD[i]->background != kOrderAlert) slot = i;
        if (!slot) continue;
        f.BTNORD_Click(slot);
        if (!v.SP4->visible) continue;
        v.LBLWEIGHT->caption = QStringLiteral("18.4kg");
        watch.shownMs = watch.labelMs = -1;
        timer.start();
        f.BTNSAVE_Click();
        if (watch.shownMs >= 0) shown.push_back(watch.shownMs);
        if (watch.labelMs >= 0) drawn.push_back(watch.labelMs);
        snapshot.restore();
    }
    out << "SAVE " << median(shown) << ' ' << shown.size() << ' ' << median(drawn) << ' ' << drawn.size()
        << '\n';
    return 0;
}

QString runChild(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(600000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The figures a child printed on its line starting with `tag`.
QStringList childLine(const QString& output, const QString& tag) {
    for (const QString& line : output.split(u'\n'))
        if (line.startsWith(tag)) return line.mid(tag.size()).split(u' ');
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const bench::PlantOptions plant;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each action (at most 60)."),
                                  QStringLiteral("N"), QStringLiteral("31"));
    const QCommandLineOption reqlogRows(QStringLiteral("reqlog-rows"),
                                        QStringLiteral("Result rows of the requirement log."),
                                        QStringLiteral("N"), QStringLiteral("50000"));
    const QCommandLineOption child(QStringLiteral("child"),
                                   QStringLiteral("(internal) reqlog, save or screen."),
                                   QStringLiteral("WHAT"));
    const QCommandLineOption show(QStringLiteral("show-statements"),
                                  QStringLiteral("Print the statements of each action's first run."));
    const QCommandLineOption shot(QStringLiteral("reqlog-shot"),
                                  QStringLiteral("(internal) The log window after F5, to FILE."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("Only run ACTION over and over for a profiler."),
                                     QStringLiteral("ACTION"));
    p.addOptions({plant.database, plant.years, runs, reqlogRows, child, show, shot, profile});
    p.process(app);
    const QString file = p.value(plant.database);
    const int n = std::clamp(p.value(runs).toInt(), 1, 60);

    if (p.value(child) == u"reqlog") {
        QTemporaryDir dir;
        return reqlogChild(dir.filePath(QStringLiteral("reqlog.db")), p.value(reqlogRows).toInt(),
                           p.value(shot));
    }
    if (p.value(child) == u"save") return saveChild(file, std::min(n, 15));
    if (p.value(child) == u"screen") return screenTapsChild(file, std::min(n, 15));

    if (!bench::ensureBenchPlant(file, p.value(plant.years).toInt(), out)) return 1;
    if (p.isSet(profile)) return profileAction(file, p.value(profile), n);
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    bench::useDatabaseThreadIfAsked(provider);
    if (!provider.Open()) {
        out << "cannot open: " << provider.lastError() << '\n';
        return 1;
    }
    sqlite3* engine = nullptr;
    provider.onDatabaseThread([&] { engine = handleOf(provider.Connection()); });
    Recorder recorder;
    sqlite3_trace_v2(engine, SQLITE_TRACE_STMT, &Recorder::trace, &recorder);
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(bare, 5000);
    // The terminal's own durability: a commit waits for the disk (see prepareSqliteConnection).
    exec(bare, "PRAGMA synchronous=FULL");
    BareEngine bareEngine(bare);

    BenchTerminal terminal(provider);
    FRMFAC& f = *terminal.window;
    FixedClock& clock = terminal.clock;
    CountingMessages& messages = terminal.messages;
    NoCodeFinder popup;
    FJFQ0107 reqlog(provider, messages, clock, popup);
    reqlog.Form_Load();
    // The statement texts as the terminal issues them, to run them once more through its database access
    // alone: what the statements cost the terminal apart from the action's own work on its screen.
    QStringList issued;
    bool issuing = false;
    for (DbAccess* d : {f.terminalDb(), reqlog.RequirementLogDb()})
        if (d)
            d->statementObserver = [&](const QString& sql) {
                if (issuing) issued << sql;
            };
    DbAccess access;
    access.SetConnection(provider);
    auto throughAccess = [&](const QStringList& texts) {
        for (const QString& sql : texts) {
            if (const DbStatus r = access.OpenRecordset(sql); !r)
                qFatal("statement failed: %s", qPrintable(r.error().reason));
            access.CloseRecordset();
        }
    };

    struct Figures {
        const OperatorAction* action;
        std::vector<double> program, access, engine;
        int statements = 0, triggerLines = 0, failed = 0;
    };
    OperatorScript script(f);
    std::vector<OperatorAction> all = script.actions();
    all.push_back({"requirement log query", [] { return true; }, [&] { reqlog.fnDataSSQuery(); }});
    std::vector<Figures> figures;
    for (const OperatorAction& a : all)
        figures.push_back({&a});
    PlantSnapshot snapshot(bare, productionShiftAt(bench::benchMoment()).date);
    snapshot.take();

    // Reads first, then the actions that write: a write on one connection empties the other's page cache,
    // so the two kinds are not interleaved.
    for (const bool writing : {false, true}) {
        for (int r = 0; r < n; ++r) {
            for (Figures& fig : figures) {
                const OperatorAction& a = *fig.action;
                if (a.writes != writing || !a.prepare()) continue;
                const double ms = millis(a.act);
                if (a.writes) snapshot.restore();
                // The same once more, untimed, with the statement trace and the statement observer on: their
                // callbacks (the trace writes each statement's values into its text) would otherwise be
                // timed as the terminal's own work.
                recorder.clear();
                issued.clear();
                if (!a.prepare()) {
                    ++fig.failed;
                    continue;
                }
                recorder.on = issuing = true;
                a.act();
                recorder.on = issuing = false;
                const std::vector<QByteArray> statements = recorder.statements;
                fig.statements = static_cast<int>(statements.size());
                fig.triggerLines = recorder.triggerLines;
                if (r == 0 && p.isSet(show))
                    for (const QByteArray& sql : statements)
                        out << "  [" << a.name << "] " << sql.left(160).simplified() << '\n';
                if (a.writes) snapshot.restore(); // the replay writes the same again
                // Once untimed (preparing the texts), so the engine runs as warm as the program did.
                bool ok = bareEngine.replay(statements);
                if (a.writes) snapshot.restore();
                const double engineMs = millis([&] { ok = ok && bareEngine.replay(statements); });
                if (a.writes) {
                    snapshot.restore();
                    bareEngine.forget();
                }
                if (!ok) {
                    ++fig.failed;
                    continue;
                }
                fig.program.push_back(ms);
                fig.engine.push_back(engineMs);
                if (!a.writes) { // reads only: the texts run again change nothing
                    throughAccess(issued);
                    fig.access.push_back(millis([&] { throughAccess(issued); }));
                }
            }
            script.nextRound();
        }
        bareEngine.forget();
    }
    // The taps on the real window, in a child with the window on the offscreen platform.
    const std::map<QString, std::vector<double>> toScreen = screenTapFigures(
        runChild({QStringLiteral("--child"), QStringLiteral("screen"), QStringLiteral("--database"), file,
                  QStringLiteral("--runs"), QString::number(n)}));
    out << "plant " << file << "; medians of " << n
        << " alternated runs (program, untraced; then the engine alone: each text prepared once, "
           "synchronous=FULL)\n";
    out << "(access ms: the action's statement texts once more through the terminal's database access "
           "alone; trig: lines of plant triggers the statements fired; to screen ms: a tap on the real "
           "window to the end of the paint that shows its result, the terminal's frame-timing probe, medians "
           "of at most 15 taps)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg(QStringLiteral("action"), -28)
               .arg(QStringLiteral("stmts"), 6)
               .arg(QStringLiteral("trig"), 5)
               .arg(QStringLiteral("runs"), 5)
               .arg(QStringLiteral("program ms"), 11)
               .arg(QStringLiteral("access ms"), 10)
               .arg(QStringLiteral("engine ms"), 10)
               .arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("to screen ms"), 13);
    for (const Figures& fig : figures) {
        const double pm = median(fig.program), em = median(fig.engine);
        const auto screen = toScreen.find(QString::fromLatin1(fig.action->name));
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(QString::fromLatin1(fig.action->name), -28)
                   .arg(fig.statements, 6)
                   .arg(fig.triggerLines, 5)
                   .arg(static_cast<int>(fig.program.size()), 5)
                   .arg(pm, 11, 'f', 3)
                   .arg(fig.access.empty() ? QStringLiteral("-")
                                           : QString::number(median(fig.access), 'f', 3),
                        10)
                   .arg(em, 10, 'f', 3)
                   .arg(em > 0 ? pm / em : 0, 7, 'f', 2)
                   .arg(screen == toScreen.end() ? QStringLiteral("-")
                                                 : QString::number(median(screen->second), 'f', 1),
                        13);
    }
    if (messages.shown) out << "messages shown: " << messages.shown << ", last: " << messages.last << '\n';
    out.flush();
    bareEngine.forget();
    sqlite3_close(bare);

    // Each fill in a fresh terminal process; medians of the times, the highest peak.
    std::vector<double> fill, query, widgets, memo, procedure, fillCpu;
    long peak = 0, before = 0, childPeak = 0;
    QString gridRows, failure;
    for (int k = 0; k < 5; ++k) {
        const QString result = runChild({QStringLiteral("--child"), QStringLiteral("reqlog"),
                                         QStringLiteral("--reqlog-rows"), p.value(reqlogRows)});
        const QStringList rq = childLine(result, QStringLiteral("REQLOG "));
        if (rq.size() < 11) {
            failure = result;
            break;
        }
        fill.push_back(rq[0].toDouble());
        memo.push_back(rq[1].toDouble());
        gridRows = rq[2];
        before = std::max(before, rq[3].toLong());
        peak = std::max(peak, rq[4].toLong());
        query.push_back(rq[6].toDouble());
        widgets.push_back(rq[7].toDouble());
        procedure.push_back(rq[8].toDouble());
        fillCpu.push_back(rq[9].toDouble());
        childPeak = std::max(childPeak, rq[10].toLong());
    }
    if (failure.isEmpty())
        out << "requirement log, " << p.value(reqlogRows) << " result rows (" << gridRows
            << " grid rows), medians of " << fill.size() << " terminal processes: F5 to painted "
            << median(fill) << " ms, of it " << median(fillCpu) << " ms processor time (query and grid "
            << median(query) << " ms, widgets " << median(widgets)
            << " ms; the procedure on the engine alone " << median(procedure) << " ms), memo edit to painted "
            << median(memo) << " ms; the terminal's peak memory " << peak / 1024 << " MB (" << before / 1024
            << " MB before F5; " << childPeak / 1024 << " MB with the bench's second read of the rows)\n";
    else
        out << "requirement log child failed: " << failure << '\n';
    const QString saveResult =
        runChild({QStringLiteral("--child"), QStringLiteral("save"), QStringLiteral("--database"), file});
    const QStringList sv = childLine(saveResult, QStringLiteral("SAVE "));
    if (sv.size() >= 4)
        out << "save: BTNSAVE to the label window painted, median " << sv[0] << " ms of " << sv[1]
            << " saves; to the label drawn in it, median " << sv[2] << " ms of " << sv[3].trimmed() << "\n";
    else
        out << "save child failed: " << saveResult << '\n';
    return 0;
}
