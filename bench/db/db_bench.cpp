// rollterm-db-bench: generates (once) a demo plant with years of roll history and times the terminal's
// heaviest statements on it through DbAccess: the order board, the shift list, the next roll number, a roll
// insert (with its transaction) and the requirement procedure. Prints the median, fastest and slowest of
// repeated runs.
//   rollterm-db-bench [--database FILE] [--years N] [--runs N] [--odbc]
#include "bench_plant.h"
#include "frame/db_access.h"
#include "demo/demo_plant.h"
#include "rendered_statements.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace rollterm;
namespace st = rollterm::testing::statements;

namespace {

QTextStream out(stdout);

// Calls `run` `runs` times and passes it the run index, timing each call in nanoseconds shown as
// ms. The first false prints FAILED and drops the times already taken. The median is the middle of
// the sorted times: 21 runs use index 10, the eleventh fastest.
void measure(const QString& what, int runs, const std::function<bool(int)>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run(i)) {
            out << what << ": FAILED\n";
            return;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // A width of -34 left-aligns the name in 34 characters, so the medians line up in one column.
    out << QStringLiteral("%1 median %2 ms  (min %3, max %4, %5 runs)\n")
               .arg(what, -34)
               .arg(ms[ms.size() / 2], 8, 'f', 2)
               .arg(ms.front(), 0, 'f', 2)
               .arg(ms.back(), 0, 'f', 2)
               .arg(runs);
    out.flush();
}

// Returns -1 when the statement cannot be opened. The checks in main (> 0, == 1, >= 0) therefore
// turn a failed statement into a failed run.
int rowsOf(DbAccess& db, const QString& sql) {
    if (!db.OpenRecordset(sql)) return -1;
    const int n = db.RecordCount();
    db.CloseRecordset();
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const bench::PlantOptions plant;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs per statement."),
                                  QStringLiteral("N"), QStringLiteral("21"));
    const QCommandLineOption odbc(QStringLiteral("odbc"),
                                  QStringLiteral("Go through the SQLite ODBC driver."));
    p.addOptions({plant.database, plant.years, runs, odbc});
    p.process(app);

    const QString file = p.value(plant.database);
    const QDateTime now = bench::benchMoment();
    // The plant is made or reused before any connection opens. If it cannot be made, the program
    // exits with 1.
    if (!bench::ensureBenchPlant(file, p.value(plant.years).toInt(), out)) return 1;

    DatabaseOptions o;
    o.file = file;
    // Opens the same file through the SQLite ODBC driver instead of the embedded engine, so the
    // two paths are timed on the same data.
    if (p.isSet(odbc)) {
        o.driver = QStringLiteral("odbc");
        o.odbcDriver = QStringLiteral("SQLite3");
        o.odbcDialect = QStringLiteral("sqlite");
    }
    ConnectionProvider provider(o);
    if (!provider.Open()) {
        out << "cannot open: " << provider.lastError() << '\n';
        return 1;
    }
    DbAccess db;
    db.SetConnection(provider);
    const int n = p.value(runs).toInt();
    // The date and shift in every statement come from the fixed benchMoment, not the wall clock,
    // so each invocation times the same rows.
    const ProductionShift s = productionShiftAt(now);
    out << "plant " << file << ", production date " << s.date << ' ' << s.shift << ", engine "
        << (p.isSet(odbc) ? "SQLite ODBC" : "embedded SQLite") << '\n';

    // A01 (seven open orders), B01 (one order) of section 01.
    out << "board rows A01: "
        << rowsOf(db, st::board(s.date, true, QStringLiteral("01"), QStringLiteral("M0101")))
        << ", list rows A01: "
        << rowsOf(db, st::shiftList(s.date, s.shift, QStringLiteral("01"), QStringLiteral("M0101")))
        << ", requirement rows: "
        << rowsOf(db, st::requirementLog(s.date, QString(), QString(), QStringLiteral("-1"), QString(),
                                         QString(), QStringLiteral("0")))
        << '\n';
    // Each measure sends the same statement text on every run; only the roll insert varies with
    // the run index.
    measure(QStringLiteral("board query (A01, 7 orders)"), n, [&](int) {
        return rowsOf(db, st::board(s.date, true, QStringLiteral("01"), QStringLiteral("M0101"))) > 0;
    });
    measure(QStringLiteral("board query (B01, 1 order)"), n, [&](int) {
        return rowsOf(db, st::board(s.date, true, QStringLiteral("01"), QStringLiteral("M0113"))) > 0;
    });
    measure(QStringLiteral("shift list query (A01)"), n, [&](int) {
        return rowsOf(db, st::shiftList(s.date, s.shift, QStringLiteral("01"), QStringLiteral("M0101"))) > 0;
    });
    // Uses a fixed earlier date and shift instead of s, so the list read comes from the history
    // rather than the current shift.
    measure(QStringLiteral("previous shift list (A01)"), n, [&](int) {
        return rowsOf(db, st::shiftList(QStringLiteral("2026/12/10"), QStringLiteral("N"),
                                        QStringLiteral("01"), QStringLiteral("M0101"))) > 0;
    });
    // The run passes only when exactly one row comes back.
    measure(QStringLiteral("next roll number query"), n,
            [&](int) { return rowsOf(db, st::nextRollNumber(QStringLiteral("M0101"), s.date)) == 1; });
    // Each run saves a new roll of B02 (M0114) in its own transaction, as the save does.
    measure(QStringLiteral("roll insert + commit"), n, [&](int i) {
        // Suffixes cycle from 50 to 98 (50 + i % 49, padded to two digits): run 0 gives 50, run 48
        // gives 98, and run 49 gives 50 again. The DELETE before it removes a roll of that number
        // left by an earlier run or invocation.
        const QString rollNo = QStringLiteral("B02-261211%1").arg(50 + i % 49, 2, 10, QLatin1Char('0'));
        if (!db.Execute(u"DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = '" + rollNo + u"' AND MACH_CODE = 'M0114'"))
            return false;
        // The DELETE runs outside the transaction, so only the insert belongs to it, although the
        // DELETE is timed as well.
        if (!db.BeginTrans()) return false;
        const bool ok = db.Execute(
            st::rollInsert(s.date, QStringLiteral("M0114"), QStringLiteral("1"), s.shift, rollNo,
                           QStringLiteral("Y000001"), QStringLiteral("24"), QStringLiteral("1000"),
                           QStringLiteral("20.1"), QStringLiteral("20.05"), 1, QStringLiteral("E0001")))
                            .ok();
        // When the insert fails, the rollback's result is discarded and the run counts as failed.
        return ok ? db.CommitTrans().ok() : (static_cast<void>(db.RollbackTrans()), false);
    });
    measure(QStringLiteral("requirement procedure (all)"), n, [&](int) {
        // Using >= 0 accepts an empty result, so only a statement that cannot be opened fails the
        // run.
        return rowsOf(db, st::requirementLog(s.date, QString(), QString(), QStringLiteral("-1"), QString(),
                                             QString(), QStringLiteral("0"))) >= 0;
    });
    measure(QStringLiteral("requirement procedure (customer)"), n, [&](int) {
        return rowsOf(db, st::requirementLog(s.date, QStringLiteral("0002"), QString(), QStringLiteral("1"),
                                             QString(), QString(), QStringLiteral("0"))) >= 0;
    });
    measure(QStringLiteral("lot procedure"), n, [&](int) {
        return rowsOf(db, st::lotList(QStringLiteral("0001"), QStringLiteral("P0000001"), QStringLiteral("1"),
                                      QStringLiteral("1"), s.date)) >= 0;
    });
    return 0;
}
