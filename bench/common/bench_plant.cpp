/*
 * Prepares the benchmark plant. It generates a demo plant file once, with the requested years of
 * history ending at benchMoment, and reports the counts, time and size. It also moves a connection
 * provider onto its own database thread when the environment asks for it.
 */
#include "bench_plant.h"

#include "demo/demo_plant.h"
#include "frame/db_access.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace rollterm::bench {

void useDatabaseThreadIfAsked(ConnectionProvider& provider) {
    if (qEnvironmentVariableIntValue("ROLLTERM_BENCH_DB_THREAD") == 1) provider.runOnOwnThread();
}

bool ensureBenchPlant(const QString& file, int years, QTextStream& out) {
    // An existing file is reused as it is, whatever years it was made with; only a missing file is
    // generated.
    if (QFileInfo::exists(file)) return true;
    out << "generating " << years << " years of history into " << file << " ...\n";
    out.flush();
    QElapsedTimer t;
    t.start();
    DemoPlantOptions o;
    // Each year counts as 365 days, so the default of 10 years gives 3650 days of history.
    o.historyDays = years * 365;
    o.now = benchMoment();
    DemoPlantReport r;
    QString error;
    if (!createDemoPlant(file, o, &error, &r)) {
        out << "failed: " << error << '\n';
        return false;
    }
    out << "  " << r.rolls << " rolls, " << r.dayOrders << " day orders, " << r.workOrders
        << " work orders in " << t.elapsed() / 1000 << " s, " << QFileInfo(file).size() / (1024 * 1024)
        << " MB\n";
    return true;
}

} // namespace rollterm::bench
