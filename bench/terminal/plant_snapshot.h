#pragma once
// Putting the plant back after the benchmarks' writing actions, on a bare connection of its own.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace rollterm::bench {

// Runs a statement on the bare connection; false when the engine refuses it.
inline bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What the writing actions change, kept on the bare connection and put back after each of them and after
// each replay: the rolls of the production date and the open work orders' closing mark, lot and worker.
class PlantSnapshot {
  public:
    PlantSnapshot(sqlite3* db, const QString& date) : db_(db), date_(date.toUtf8()) {}
    void take() {
        exec(db_, "DROP TABLE IF EXISTS temp.bench_rolls");
        exec(db_, "DROP TABLE IF EXISTS temp.bench_orders");
        const QByteArray copy =
            "CREATE TEMP TABLE bench_rolls AS SELECT * FROM MK_DAYMAKE WHERE JOB_DATE = '" + date_ + "'";
        exec(db_, copy.constData());
        exec(db_, "CREATE TEMP TABLE bench_orders AS SELECT rowid AS RID, HIDE_YN, LOT_NO, WORK_ID FROM "
                  "MK_ROLL_ORDER WHERE IFNULL(HIDE_YN, '') <> 'Y'");
    }
    // Only what differs is written back (a saved roll removed, a deleted one put back, a closed order opened
    // again), so the restore adds little to the write-ahead log the next action commits into.
    void restore() {
        exec(db_, "BEGIN");
        const QByteArray removeNew = "DELETE FROM MK_DAYMAKE WHERE JOB_DATE = '" + date_ +
                                     "' AND ROLL_NUM NOT IN (SELECT ROLL_NUM FROM temp.bench_rolls)";
        exec(db_, removeNew.constData());
        const QByteArray putBack =
            "INSERT INTO MK_DAYMAKE SELECT * FROM temp.bench_rolls WHERE ROLL_NUM NOT IN "
            "(SELECT ROLL_NUM FROM MK_DAYMAKE WHERE JOB_DATE = '" +
            date_ + "')";
        exec(db_, putBack.constData());
        exec(db_,
             "UPDATE MK_ROLL_ORDER SET (HIDE_YN, LOT_NO, WORK_ID) = (SELECT HIDE_YN, LOT_NO, WORK_ID FROM "
             "temp.bench_orders WHERE RID = MK_ROLL_ORDER.rowid) WHERE EXISTS (SELECT 1 FROM "
             "temp.bench_orders o WHERE o.RID = MK_ROLL_ORDER.rowid AND (o.HIDE_YN IS NOT "
             "MK_ROLL_ORDER.HIDE_YN OR o.LOT_NO IS NOT MK_ROLL_ORDER.LOT_NO OR o.WORK_ID IS NOT "
             "MK_ROLL_ORDER.WORK_ID))");
        exec(db_, "COMMIT");
    }

  private:
    sqlite3* db_;
    QByteArray date_;
};

} // namespace rollterm::bench
