// rollterm-terminal-bench: the operator's actions on a plant with years of roll history, through the main
// window's logic on the embedded engine, each against the engine itself. Every statement the terminal's
// action sends is recorded at the engine (its trace, values written in) and replayed on a bare SQLite
// connection to the same file; the two alternate run by run and the table gives both medians and their ratio.
// Then, each in a fresh child process on the offscreen platform: the requirement log with 50,000 result rows
// from F5 to the screen (time and the process's peak memory), and the save from BTNSAVE to the label window
// on screen.
//   rollterm-terminal-bench [--database FILE] [--years N] [--runs N] [--reqlog-rows N]

#include "bench_doubles.h"
#include "bench_plant.h"
#include "frame/db_tables.h"
#include "frame/message_service.h"
#include "labels/file_label_backend.h"
#include "reqlog/requirement_log_window.h"
#include "terminal/frmfac.h"
#include "ui/print_window_dialog.h"
#include "ui/requirement_log_dialog.h"
#include "ui/terminal_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace rollterm;
using namespace rollterm::bench;

namespace {

QTextStream out(stdout);

struct NoPopup final : CodeFinderPopup {
    std::optional<CodeFinderRow> ShowList(CodeFinderList&) override { return std::nullopt; }
};

double millis(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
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

// The statements the engine starts while recording is on, with their bound values written in.
struct Recorder {
    bool on = false;
    std::vector<QByteArray> statements;
    static int trace(unsigned, void* self, void* p, void*) {
        auto* r = static_cast<Recorder*>(self);
        if (!r->on) return 0;
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        if (sql && std::strncmp(sql, "--", 2) != 0) r->statements.emplace_back(sql);
        sqlite3_free(sql);
        return 0;
    }
};

// The engine alone: prepare, step through every row reading each value as text, let go.
bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool replay(sqlite3* bare, const std::vector<QByteArray>& statements) {
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(bare, sql.constData(), static_cast<int>(sql.size()), &s, nullptr) !=
            SQLITE_OK) {
            out << "replay failed: " << sqlite3_errmsg(bare) << " in " << sql.left(120) << '\n';
            sqlite3_finalize(s);
            exec(bare, "ROLLBACK");
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                (void)sqlite3_column_text(s, c);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            out << "replay failed: " << sqlite3_errmsg(bare) << '\n';
            // Never leave the bare connection inside a transaction: it would lock the terminal's writes out.
            exec(bare, "ROLLBACK");
            return false;
        }
    }
    return true;
}

qint64 lastRollRowid(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT IFNULL(MAX(rowid), 0) FROM MK_DAYMAKE", -1, &s, nullptr);
    const qint64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return v;
}

void removeRollsAfter(sqlite3* db, qint64 rowid) {
    const QByteArray sql = "DELETE FROM MK_DAYMAKE WHERE rowid > " + QByteArray::number(rowid);
    exec(db, sql.constData());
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
int reqlogChild(const QString& file, int rows) {
    DatabaseOptions o;
    o.file = file;
    o.createFile = true; // the child builds its own requirement fixture
    ConnectionProvider provider(o);
    if (!provider.Open()) return 1;
    QSqlDatabase db = provider.Connection();
    if (!createPlantTables(db) || !fillRequirementFixture(db, rows)) return 1;
    CountingMessages messages;
    FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0))); // the fixture's orders are open then
    NoPopup popup;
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
    t.start();
    // F5 as the window takes it: the query and the grid's logic, the widgets brought in step, the paint.
    dialog.logic().fnDataSSQuery();
    const double queryMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    ui::ViewBinder::syncAll();
    const double syncMs = static_cast<double>(t.nsecsElapsed()) / 1e6 - queryMs;
    if (table) table->viewport()->repaint();
    QApplication::processEvents();
    const double fillMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const int gridRows = dialog.logic().SS->rowCount();

    // A memo typed into the middle of the grid: the edit until the grid is painted again.
    const int row = gridRows / 2;
    t.restart();
    ui::ViewBinder::deliver(
        [&] { dialog.logic().SS->onCellEdited(reqcol::Memo, row, QStringLiteral("메모")); });
    if (table) table->viewport()->repaint();
    QApplication::processEvents();
    const double memoMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // The procedure's rows alone, read through the terminal's database access (pages already in memory).
    DbAccess rowsDb;
    rowsDb.SetConnection(provider);
    Recorder recorder;
    sqlite3_trace_v2(handleOf(db), SQLITE_TRACE_STMT, &Recorder::trace, &recorder);
    recorder.on = true;
    t.restart();
    if (!rowsDb.OpenRecordset(requirementCallText(dialog.logic().criteria())))
        qFatal("requirement procedure failed: %s", qPrintable(rowsDb.lastError()));
    const double procedureMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    recorder.on = false;
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    const double engineMs = millis([&] { replay(bare, recorder.statements); });
    sqlite3_close(bare);
    t.restart();
    RequirementGrid(*dialog.logic().SS).fill(rowsDb);
    const double gridMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    rowsDb.CloseRecordset();
    qInfo("procedure and reading %.1f ms (the engine alone %.1f ms), grid fill %.1f ms", procedureMs,
          engineMs, gridMs);
    out << "REQLOG " << fillMs << ' ' << memoMs << ' ' << gridRows << ' ' << before << ' ' << peakKb() << ' '
        << messages.shown << ' ' << queryMs << ' ' << syncMs << ' ' << engineMs << '\n';
    return 0;
}

// Child: BTNSAVE until the label window is on screen (its first paint), with the file printer.
class PaintWatch : public QObject {
  public:
    QElapsedTimer* timer = nullptr;
    double shownMs = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && shownMs < 0 && o->objectName() == u"FRMPRT")
            shownMs = static_cast<double>(timer->nsecsElapsed()) / 1e6;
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
        while (t.elapsed() < 300 || (watch->shownMs < 0 && t.elapsed() < 3000))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

int saveChild(const QString& file, int runs) {
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    if (!provider.Open()) return 1;
    sqlite3* db = handleOf(provider.Connection());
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
    std::vector<double> shown;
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
        const qint64 mark = lastRollRowid(db);
        watch.shownMs = -1;
        timer.start();
        f.BTNSAVE_Click();
        if (watch.shownMs >= 0) shown.push_back(watch.shownMs);
        removeRollsAfter(db, mark);
    }
    out << "SAVE " << median(shown) << ' ' << shown.size() << '\n';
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
    const QCommandLineOption child(QStringLiteral("child"), QStringLiteral("(internal) reqlog or save."),
                                   QStringLiteral("WHAT"));
    const QCommandLineOption show(QStringLiteral("show-statements"),
                                  QStringLiteral("Print the statements of each action's first run."));
    p.addOptions({plant.database, plant.years, runs, reqlogRows, child, show});
    p.process(app);
    const QString file = p.value(plant.database);
    const int n = std::clamp(p.value(runs).toInt(), 1, 60);

    if (p.value(child) == u"reqlog") {
        QTemporaryDir dir;
        return reqlogChild(dir.filePath(QStringLiteral("reqlog.db")), p.value(reqlogRows).toInt());
    }
    if (p.value(child) == u"save") return saveChild(file, std::min(n, 15));

    if (!bench::ensureBenchPlant(file, p.value(plant.years).toInt(), out)) return 1;
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    if (!provider.Open()) {
        out << "cannot open: " << provider.lastError() << '\n';
        return 1;
    }
    sqlite3* engine = handleOf(provider.Connection());
    Recorder recorder;
    sqlite3_trace_v2(engine, SQLITE_TRACE_STMT, &Recorder::trace, &recorder);
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(bare, 5000);
    exec(bare, "PRAGMA synchronous=NORMAL");

    FixedClock clock;
    CountingMessages messages;
    WidthByCharacters measurer;
    RollLabelFields labels;
    TerminalSettings settings;
    TerminalServices services{clock, messages, provider, measurer, settings, labels};
    services.localAddress = [] { return QStringLiteral("10.0.0.150"); };
    FRMFAC f(services);
    f.Form_Load();
    f.Form_Activate();
    f.Timer1_Timer();
    FrmfacView& v = f.view();
    NoPopup popup;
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
            if (!access.OpenRecordset(sql)) qFatal("statement failed: %s", qPrintable(access.lastError()));
            access.CloseRecordset();
        }
    };

    struct Action {
        const char* name;
        std::function<bool()> prepare; // untimed: brings the terminal to where the action starts
        std::function<void()> act;
        bool writes = false;
        std::vector<double> program, access, engine;
        int statements = 0;
    };
    int machine = 1, slot = 0;
    auto toMachine = [&] {
        f.BTN_S_Click(1);
        f.BTN_HO_Click(machine);
        return true;
    };
    auto toOrder = [&] {
        toMachine();
        slot = 0;
        for (int i = 1; i <= 5 && !slot; ++i)
            if (v.SPORD[i]->visible && v.BTNORD[i]->background != kOrderAlert) slot = i;
        if (!slot) return false;
        f.BTNORD_Click(slot);
        return v.SP4->visible;
    };
    auto toShiftList = [&] {
        toMachine();
        f.BTNSNOW_Click();
        return v.SS1->rowCount() > 0;
    };
    std::vector<Action> actions = {
        {"section", [] { return true; }, [&] { f.BTN_S_Click(1); }},
        {"machine (board)",
         [&] {
             f.BTN_S_Click(1);
             return true;
         },
         [&] { f.BTN_HO_Click(machine); }},
        {"take-up (roll number)",
         [&] {
             toMachine();
             return true;
         },
         [&] { f.BTNORD_Click(1); }},
        {"lot picker", toOrder, [&] { f.OpenLotPicker(); }},
        {"worker picker", toOrder, [&] { f.OpenWorkerPicker(); }},
        {"save (to commit)",
         [&] {
             if (!toOrder()) return false;
             v.LBLWEIGHT->caption = QStringLiteral("18.4kg");
             return true;
         },
         [&] { f.BTNSAVE_Click(); }, true},
        {"shift list",
         [&] {
             toMachine();
             return true;
         },
         [&] { f.BTNSNOW_Click(); }},
        {"correction (open + save)", toShiftList,
         [&] {
             f.SS1_Click(1, 1);
             f.BTNMOD_Click();
         },
         true},
        {"requirement log query", [] { return true; }, [&] { reqlog.fnDataSSQuery(); }},
    };

    // Reads first, then the actions that write: a write on one connection empties the other's page cache,
    // so the two kinds are not interleaved.
    for (const bool writing : {false, true}) {
        machine = 1;
        for (int r = 0; r < n; ++r) {
            for (Action& a : actions) {
                if (a.writes != writing || !a.prepare()) continue;
                const qint64 mark = a.writes ? lastRollRowid(bare) : 0;
                recorder.statements.clear();
                issued.clear();
                recorder.on = issuing = true;
                const double ms = millis(a.act);
                recorder.on = issuing = false;
                std::vector<QByteArray> statements = recorder.statements;
                a.statements = static_cast<int>(statements.size());
                if (r == 0 && p.isSet(show))
                    for (const QByteArray& sql : statements)
                        out << "  [" << a.name << "] " << sql.left(160).simplified() << '\n';
                if (a.writes) removeRollsAfter(bare, mark); // the replay saves the same roll again
                // Once untimed, so the engine runs as warm as the program did (the other connection's write
                // or a fresh statement text otherwise weighs on the first run).
                bool ok = replay(bare, statements);
                if (a.writes) removeRollsAfter(bare, mark);
                const double engineMs = millis([&] { ok = ok && replay(bare, statements); });
                if (a.writes) removeRollsAfter(bare, mark);
                if (!ok) continue;
                a.program.push_back(ms);
                a.engine.push_back(engineMs);
                if (!a.writes) { // reads only: the texts run again change nothing
                    throughAccess(issued);
                    a.access.push_back(millis([&] { throughAccess(issued); }));
                }
            }
            machine = machine % 5 + 1;
        }
    }
    out << "plant " << file << "; medians of " << n << " alternated runs (program, then the engine alone)\n";
    out << "(access ms: the action's statement texts once more through the terminal's database access "
           "alone)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("action"), -28)
               .arg(QStringLiteral("stmts"), 6)
               .arg(QStringLiteral("program ms"), 11)
               .arg(QStringLiteral("access ms"), 10)
               .arg(QStringLiteral("engine ms"), 10)
               .arg(QStringLiteral("ratio"), 7);
    for (const Action& a : actions) {
        const double pm = median(a.program), em = median(a.engine);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(QString::fromLatin1(a.name), -28)
                   .arg(a.statements, 6)
                   .arg(pm, 11, 'f', 3)
                   .arg(a.access.empty() ? QStringLiteral("-") : QString::number(median(a.access), 'f', 3),
                        10)
                   .arg(em, 10, 'f', 3)
                   .arg(em > 0 ? pm / em : 0, 7, 'f', 2);
    }
    if (messages.shown) out << "messages shown: " << messages.shown << ", last: " << messages.last << '\n';
    out.flush();
    sqlite3_close(bare);

    // Each fill in a fresh terminal process; medians of the times, the highest peak.
    std::vector<double> fill, query, widgets, memo, procedure;
    long peak = 0, before = 0;
    QString gridRows, failure;
    for (int k = 0; k < 5; ++k) {
        const QString result = runChild({QStringLiteral("--child"), QStringLiteral("reqlog"),
                                         QStringLiteral("--reqlog-rows"), p.value(reqlogRows)});
        const QStringList rq = childLine(result, QStringLiteral("REQLOG "));
        if (rq.size() < 9) {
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
    }
    if (failure.isEmpty())
        out << "requirement log, " << p.value(reqlogRows) << " result rows (" << gridRows
            << " grid rows), medians of " << fill.size() << " terminal processes: F5 to painted "
            << median(fill) << " ms (query and grid " << median(query) << " ms, widgets " << median(widgets)
            << " ms; the procedure on the engine alone " << median(procedure) << " ms), memo edit to painted "
            << median(memo) << " ms; the terminal's peak memory " << peak / 1024 << " MB (" << before / 1024
            << " MB before F5)\n";
    else
        out << "requirement log child failed: " << failure << '\n';
    const QString saveResult =
        runChild({QStringLiteral("--child"), QStringLiteral("save"), QStringLiteral("--database"), file});
    const QStringList sv = childLine(saveResult, QStringLiteral("SAVE "));
    if (sv.size() >= 2)
        out << "save: BTNSAVE to the label window painted, median " << sv[0] << " ms of " << sv[1].trimmed()
            << " saves\n";
    else
        out << "save child failed: " << saveResult << '\n';
    return 0;
}
