#pragma once
// The plant's server routines for SQLite (MAKE_JAN, CHK_LOT_NO_IPHA_MULTI, FJFQ0107_4) as SELECT templates,
// compiled in from sql/sqlite/plant_routines.sql, and the settings of an embedded SQLite connection.

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace rollterm {

struct SqliteRoutineParam {
    QString name;
    bool number = false; // number parameters take a number; text parameters any literal
};

struct SqliteRoutine {
    QString name; // upper case, as called
    std::vector<SqliteRoutineParam> params;
    // The template split at its parameters: text[0] param[0] text[1] param[1] ... text[n]; paramAt holds, for
    // each parameter place, the index into params.
    std::vector<QString> texts;
    std::vector<int> paramAt;

    // The template with every parameter replaced by args[i] (already in SQLite form).
    QString instantiate(const std::vector<QString>& args) const;
};

// The routine of that name (case-insensitive, without a "DBO." prefix), or nullptr.
const SqliteRoutine* findSqliteRoutine(const QString& name);

// Settings for several terminals sharing one database file on one machine: write-ahead log (readers do not
// wait for a writer), full synchronisation (a printed label promises a stored roll, even after a power cut).
// The busy timeout is given when the connection opens.
void prepareSqliteConnection(QSqlDatabase& db);

inline constexpr int kSqliteBusyTimeoutMs = 5000;

} // namespace rollterm
