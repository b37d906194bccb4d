// rollterm-network-bench: every operator action of the main window over the production path (Qt's ODBC
// driver, unixODBC, FreeTDS) to the tests' TDS server on the benchmark plant, with 0 ms and 5 ms added to
// every answer of the server: statements issued, round trips on the wire and the median time of each action.
//   rollterm-network-bench [--database FILE] [--years N] [--runs N] [--tds 7.0|7.4]

#include "bench_doubles.h"
#include "bench_plant.h"
#include "frame/message_service.h"
#include "odbc_config.h"
#include "operator_actions.h"
#include "tds_test_server.h"
#include "terminal/frmfac.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

using namespace rollterm;
using namespace rollterm::bench;
using namespace rollterm::tdstest;

namespace {

QTextStream out(stdout);

// Figures for one action at one delay. Statement and round-trip counts are summed across runs, and
// the table divides them by runs to print averages.
struct Measure {
    std::vector<double> ms;
    int statements = 0, trips = 0, runs = 0;
};

} // namespace

int main(int argc, char** argv) {
    const QString odbcFolder = useOwnOdbcConfiguration();
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const bench::PlantOptions plant;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Rounds of actions per delay."),
                                  QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption version(QStringLiteral("tds"), QStringLiteral("TDS version."),
                                     QStringLiteral("V"), QStringLiteral("7.0"));
    p.addOptions({plant.database, plant.years, runs, version});
    p.process(app);

    const QString file = p.value(plant.database);
    if (!bench::ensureBenchPlant(file, p.value(plant.years).toInt(), out)) return 1;
    ServerSettings s;
    s.plantFile = file;
    // The server's clock stands at benchMoment, the same moment as the terminal's FixedClock, so
    // both sides work out the same production shift.
    s.serverClock = [] { return bench::benchMoment(); };
    TdsTestServer server(s);
    DatabaseOptions o;
    o.driver = QStringLiteral("odbc");
    // start() returns the port the server listens on, and the connection is made on that port.
    o.port = server.start();
    o.tdsVersion = p.value(version);
    ConnectionProvider provider(o);
    provider.Server = QStringLiteral("127.0.0.1");
    provider.UserId = s.user;
    provider.Password = s.password;
    provider.Database = s.database;
    if (!provider.Open()) {
        out << "cannot connect: " << provider.lastError() << '\n';
        return 1;
    }
    BenchTerminal terminal(provider);
    FRMFAC& f = *terminal.window;
    CountingMessages& messages = terminal.messages;
    int statements = 0;
    // Each statement the terminal's DbAccess sends raises the counter. The difference taken around
    // act() gives an action's statement count.
    f.terminalDb()->statementObserver = [&statements](const QString&) { ++statements; };

    OperatorScript script(f);
    // Rounds are clamped to between 1 and 40, so 0 or text that does not parse still gives one
    // round.
    const int n = std::clamp(p.value(runs).toInt(), 1, 40);
    out << "plant " << file << ", TDS " << o.tdsVersion << ", " << n << " rounds per delay\n";
    out << "| action | delay ms | statements | round trips | median ms |\n|---|---|---|---|---|\n";
    for (int delay : {0, 5}) {
        Faults faults;
        faults.delayMs = delay;
        // A fresh Faults with only delayMs set replaces the earlier one, so the 5 ms pass adds no
        // other fault.
        server.setFaults(faults);
        std::map<QString, Measure> m;
        for (int r = 0; r < n; ++r) {
            for (const OperatorAction& a : script.actions()) {
                // Closing is left out: nothing here opens the closed order again, and the plant is shared.
                if (a.name == std::string_view("closing") || !a.prepare()) continue;
                const int st = statements;
                // The server's record count is taken after prepare, so only the round trips made
                // by act() are counted.
                const size_t before = server.records().size();
                QElapsedTimer t;
                t.start();
                a.act();
                // m is created again for each delay and keyed by action name, so the two delays
                // never mix figures.
                Measure& x = m[QString::fromLatin1(a.name)];
                x.ms.push_back(t.nsecsElapsed() / 1e6);
                x.statements += statements - st;
                x.trips += static_cast<int>(server.records().size() - before);
                ++x.runs;
            }
            script.nextRound();
        }
        for (const OperatorAction& a : script.actions()) {
            const Measure& x = m[QString::fromLatin1(a.name)];
            // Actions that never ran at this delay, closing among them, print no row.
            if (!x.runs) continue;
            out << "| " << a.name << " | " << delay << " | " << double(x.statements) / x.runs << " | "
                << double(x.trips) / x.runs << " | " << QString::number(median(x.ms), 'f', 1) << " |\n";
        }
    }
    // The count also covers boxes shown while BenchTerminal started the window, before the first
    // delay.
    if (messages.shown) out << "messages shown: " << messages.shown << ", last: " << messages.last << '\n';
    return 0;
}
