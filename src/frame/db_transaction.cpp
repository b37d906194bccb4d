#include "frame/db_transaction.h"

#include "frame/log_categories.h"

namespace rollterm {
namespace {

WriteResult rolledBack(DbAccess& db, const QString& action, WriteOutcome outcome) {
    WriteResult r{outcome, db.lastError()};
    if (!db.RollbackTrans())
        qCWarning(lcDb).noquote() << action << "could not be rolled back; the connection is reopened";
    qCWarning(lcDb).noquote() << action
                              << (outcome == WriteOutcome::Unknown ? "outcome unknown:" : "not saved:")
                              << r.reason;
    return r;
}

} // namespace

WriteResult runWrite(DbAccess& db, const QString& action, const std::function<bool()>& statements) {
    if (!db.BeginTrans()) {
        qCWarning(lcDb).noquote() << action << "not saved: no transaction:" << db.lastError();
        return {WriteOutcome::Failed, db.lastError()};
    }
    bool done = false;
    try {
        done = statements();
    } catch (...) {
        (void)rolledBack(db, action, WriteOutcome::Failed);
        throw;
    }
    if (!done) return rolledBack(db, action, WriteOutcome::Failed);
    if (!db.CommitTrans()) {
        // A commit the server refused leaves nothing stored; one whose answer never came (the link dropped)
        // may have been stored, and is never sent again.
        return rolledBack(db, action,
                          db.lastFailureLostConnection() ? WriteOutcome::Unknown : WriteOutcome::Failed);
    }
    return {WriteOutcome::Committed, {}};
}

} // namespace rollterm
