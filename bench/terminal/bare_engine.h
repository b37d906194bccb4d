#pragma once
// The engine alone, beside the terminal: what the terminal's statements start at the engine, recorded with
// their values, and replayed on a bare connection to the same plant file.

#include "plant_snapshot.h"

#include <QByteArray>
#include <QTextStream>

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <vector>

namespace rollterm::bench {

// The statements the engine starts while recording is on, with their bound values written in. The lines of a
// trigger are traced too, as "-- " and the trigger's text: they are counted, not recorded, since replaying
// the statement that fired them fires them again.
struct Recorder {
    bool on = false;
    std::vector<QByteArray> statements;
    int triggerLines = 0;
    static int trace(unsigned, void* self, void* p, void* x) {
        auto* r = static_cast<Recorder*>(self);
        if (!r->on) return 0;
        const char* text = static_cast<const char*>(x);
        if (text && std::strncmp(text, "--", 2) == 0) {
            ++r->triggerLines;
            return 0;
        }
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        if (sql) r->statements.emplace_back(sql);
        sqlite3_free(sql);
        return 0;
    }
    void clear() {
        statements.clear();
        triggerLines = 0;
    }
};

// The engine alone, as the terminal uses it: each statement text prepared once and kept, stepped through
// every row reading each value as text, reset. Commits with the terminal's durability (set by the caller).
class BareEngine {
  public:
    explicit BareEngine(sqlite3* db) : db_(db) {}
    ~BareEngine() { forget(); }
    BareEngine(const BareEngine&) = delete;
    BareEngine& operator=(const BareEngine&) = delete;

    bool replay(const std::vector<QByteArray>& statements) {
        for (const QByteArray& sql : statements) {
            sqlite3_stmt*& s = prepared_[sql];
            if (!s && sqlite3_prepare_v3(db_, sql.constData(), static_cast<int>(sql.size()),
                                         SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
                reportFailure(sql);
                prepared_.erase(sql);
                exec(db_, "ROLLBACK");
                return false;
            }
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                    (void)sqlite3_column_text(s, c);
            sqlite3_reset(s); // a statement left unreset would keep its read transaction open
            if (rc != SQLITE_DONE) {
                reportFailure(sql);
                // Never leave the bare connection inside a transaction: it would lock the terminal's writes
                // out.
                exec(db_, "ROLLBACK");
                return false;
            }
        }
        return true;
    }
    // Lets the prepared statements go (the texts of a write carry its values: they are not seen again).
    void forget() {
        for (auto& [sql, s] : prepared_)
            sqlite3_finalize(s);
        prepared_.clear();
    }

  private:
    void reportFailure(const QByteArray& sql) const {
        QTextStream(stdout) << "replay failed: " << sqlite3_errmsg(db_) << " in " << sql.left(120) << '\n';
    }

    sqlite3* db_;
    std::map<QByteArray, sqlite3_stmt*> prepared_;
};

} // namespace rollterm::bench
