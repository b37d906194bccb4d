#include "action_profile.h"

#include "bare_engine.h"
#include "bench_doubles.h"
#include "demo/demo_plant.h"
#include "operator_actions.h"
#include "reqlog/requirement_log_window.h"
#include "terminal/frmfac.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace rollterm::bench {

namespace {

// Kept out of line: the profiler counts what runs inside these two and nothing else.
[[gnu::noinline]] void profiledAction(const std::function<void()>& act) {
    act();
    asm volatile("" ::: "memory");
}
[[gnu::noinline]] bool profiledEngine(BareEngine& engine, const std::vector<QByteArray>& statements) {
    const bool ok = engine.replay(statements);
    asm volatile("" ::: "memory");
    return ok;
}

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    return qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
}

} // namespace

int profileAction(const QString& file, const QString& action, int runs) {
    QTextStream out(stdout);
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    if (!provider.Open()) {
        out << "cannot open: " << provider.lastError() << '\n';
        return 1;
    }
    BenchTerminal terminal(provider);
    FRMFAC& f = *terminal.window;
    FixedClock& clock = terminal.clock;
    CountingMessages& messages = terminal.messages;
    NoCodeFinder popup;
    FJFQ0107 reqlog(provider, messages, clock, popup);
    reqlog.Form_Load();
    OperatorScript script(f);
    std::vector<OperatorAction> all = script.actions();
    all.push_back({"requirement log query", [] { return true; }, [&] { reqlog.fnDataSSQuery(); }});
    const auto a =
        std::find_if(all.begin(), all.end(), [&](const OperatorAction& x) { return action == x.name; });
    if (a == all.end()) {
        out << "no action named " << action << '\n';
        return 2;
    }
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(bare, 5000);
    exec(bare, "PRAGMA synchronous=FULL");
    PlantSnapshot snapshot(bare, productionShiftAt(benchMoment()).date);
    snapshot.take();
    // What the action starts at the engine, replayed on the bare connection (each text prepared once, as in
    // the bench's table): the engine's share like with like.
    Recorder recorder;
    sqlite3_trace_v2(handleOf(provider.Connection()), SQLITE_TRACE_STMT, &Recorder::trace, &recorder);
    BareEngine engine(bare);
    int replayed = 0;
    // Once outside the count: the first run prepares the action's statements, which the bench's medians
    // leave out as well.
    if (a->prepare()) {
        a->act();
        if (a->writes) snapshot.restore();
    }
    script.nextRound();
    int done = 0;
    for (int r = 0; r < runs; ++r) {
        if (a->prepare()) {
            profiledAction(a->act);
            ++done;
            if (a->writes) snapshot.restore();
            // The same once more with the trace on, outside the count, for the engine's replay: the trace's
            // callback would otherwise be counted as the terminal's.
            recorder.clear();
            if (a->prepare()) {
                recorder.on = true;
                a->act();
                recorder.on = false;
                if (a->writes) snapshot.restore();
            }
            bool ok = !recorder.statements.empty() && engine.replay(recorder.statements); // prepares, untimed
            if (a->writes) snapshot.restore();
            ok = ok && profiledEngine(engine, recorder.statements);
            if (a->writes) {
                snapshot.restore();
                engine.forget();
            }
            replayed += ok ? 1 : 0;
        }
        script.nextRound();
    }
    engine.forget();
    sqlite3_close(bare);
    out << "PROFILED " << action << ' ' << done << " runs (" << replayed << " replayed on the engine alone), "
        << "messages shown " << messages.shown << '\n';
    return 0;
}

} // namespace rollterm::bench
