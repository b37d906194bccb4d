// Time to fill the requirement grid with 50,000 result rows: the grid alone (rows read from a table), and the
// whole query of the window through the plant's procedure on the embedded engine.
//   reqlog_grid_bench [rows]   (default 50000)
#include "frame/db_access.h"
#include "frame/db_tables.h"
#include "reqlog/requirement_log_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace rollterm;

namespace {

// Answers Ok and keeps the last text. main treats any box shown during the timed query as a failed
// query.
struct CountingMessages final : MessageService {
    int shown = 0;
    QString lastText;
    BoxAnswer show(const MessageBox& box) override {
        ++shown;
        lastText = box.text;
        return BoxAnswer::Ok;
    }
};

struct NoPopup final : CodeFinderPopup {
    std::optional<CodeFinderRow> ShowList(CodeFinderList&) override { return std::nullopt; }
};

// Every call returns the same moment, and waitSeconds returns at once, so no wait falls inside the
// timings.
struct FixedClock final : Clock {
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 14), QTime(9, 0)); }
    void waitSeconds(float) override {}
};

// Runs one fixture statement. On failure it prints the statement to stderr and returns false,
// which ends the ok chain.
bool run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "fixture statement failed: %s\n", qPrintable(sql));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number; the max below then raises that to one customer.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    // customers x styles x worksheets x patterns; one step per worksheet, ten patterns per step.
    const int patterns = 10, worksheets = 5, styles = 10;
    // The row count is rounded down to whole customers of 10 × 5 × 10 = 500 result rows, with at
    // least one customer. 50000 gives 100 customers and a total of 50000; 1234 gives 2 customers
    // and a total of 1000.
    const int customers = std::max(1, rows / (patterns * worksheets * styles));
    const int total = customers * styles * worksheets * patterns;

    QTemporaryDir dir;
    DatabaseOptions o;
    o.file = dir.filePath(QStringLiteral("plant.db"));
    o.createFile = true; // a new, empty plant database
    ConnectionProvider provider(o);
    if (!provider.Open()) return 1;
    QSqlDatabase db = provider.Connection();
    if (!createPlantTables(db)) return 1;
    const QString n =
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ");
    // All inserts share one transaction. Once a step fails, the later steps and the COMMIT are
    // skipped, and main returns 1.
    bool ok = run(db, QStringLiteral("BEGIN"));
    ok = ok && run(db, n.arg(customers) +
                           QStringLiteral("INSERT INTO TSL15 (CODE, SNAME) SELECT printf('C%04d', x), "
                                          "'거래처' || x FROM n"));
    ok = ok && run(db, QStringLiteral("INSERT INTO MK_BUYER VALUES ('B01', 'NIKE')"));
    // Each customer gets `styles` PO rows: row x belongs to customer (x - 1) / 10 + 1, so rows 1
    // to 10 go to C0001 and rows 11 to 20 to C0002.
    ok =
        ok && run(db, n.arg(customers * styles) +
                          QStringLiteral(
                              "INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, PO_DATE) SELECT "
                              "printf('PO%06d', x), printf('C%04d', (x - 1) / %1 + 1), printf('ST-%06d', x), "
                              "'Y', '2026/01/05' FROM n")
                              .arg(styles));
    // The cross join of every style with 1 to worksheets gives each style five worksheets.
    ok = ok &&
         run(db, QStringLiteral(
                     "INSERT INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, WS_NAME, TG_CODE, BUY_CODE, "
                     "CHIM_SU) SELECT J.PO_NO, J.COM_CODE, w.x, '원단' || w.x, 'T1', 'B01', 2280 FROM "
                     "MK_JSTYLE J, (WITH RECURSIVE m(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM m WHERE "
                     "x < %1) SELECT x FROM m) w")
                     .arg(worksheets));
    // Each worksheet gets a single step 1 row.
    ok = ok && run(db, QStringLiteral(
                           "INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO, DELI_DATE) "
                           "SELECT PO_NO, COM_CODE, WS_SERL, 1, '', '2026/04/01' FROM MK_WORKSHEET"));
    // The cross join with 1 to patterns adds ten patterns per worksheet, so the pattern table ends
    // with total = customers × 500 rows.
    ok =
        ok && run(db, QStringLiteral(
                          "INSERT INTO MK_WS_PATTERN SELECT W.PO_NO, W.COM_CODE, W.WS_SERL, p.x, 'COMBO' || "
                          "p.x, 12.5 FROM MK_WORKSHEET W, (WITH RECURSIVE m(x) AS (SELECT 1 UNION ALL SELECT "
                          "x + 1 FROM m WHERE x < %1) SELECT x FROM m) p")
                          .arg(patterns));
    ok = ok && run(db, QStringLiteral("COMMIT"));
    if (!ok) return 1;

    CountingMessages messages;
    FixedClock clock;
    NoPopup popup;
    FJFQ0107 window(provider, messages, clock, popup);
    window.Form_Load();

    // The whole query: the procedure on the engine, then the grid.
    QElapsedTimer t;
    t.start();
    // Timed from the procedure call through reading its rows to the filled grid.
    window.fnDataSSQuery();
    const qint64 wholeMs = t.elapsed();
    // Any message box means the query reported a problem, so no figures are printed and the exit
    // code is 1.
    if (messages.shown) {
        std::fprintf(stderr, "query failed: %s\n", qPrintable(messages.lastText));
        return 1;
    }
    const int gridRows = window.SS->rowCount();

    // The grid alone, from the same rows already read.
    DbAccess rowsDb;
    rowsDb.SetConnection(provider);
    t.restart();
    // Runs the procedure again with the same criteria the window used. This time covers the call
    // and reading the rows, apart from the fill that follows.
    if (!rowsDb.OpenRecordset(requirementCallText(window.criteria()))) return 1;
    const qint64 readMs = t.elapsed();
    t.restart();
    // The fill reads the open recordset of rowsDb and fills the window's grid a second time.
    window.requirementGrid().fill(rowsDb);
    const qint64 fillMs = t.elapsed();

    std::printf("result rows            %d\n", total);
    std::printf("grid rows (subtotals)  %d\n", gridRows);
    std::printf("whole query            %lld ms\n", static_cast<long long>(wholeMs));
    std::printf("  procedure + reading  %lld ms\n", static_cast<long long>(readMs));
    std::printf("  grid fill            %lld ms\n", static_cast<long long>(fillMs));
    return 0;
}
