#include "frame/db_transaction.h"

#include "frame/log_categories.h"

namespace rollterm {
namespace {

DbStatus rolledBack(DbAccess& db, const QString& action, DbError error) {
    if (!db.RollbackTrans().ok())
        qCWarning(lcDb).noquote() << action << "could not be rolled back; the connection is reopened";
    qCWarning(lcDb).noquote() << action
                              << (error.kind == DbErrorKind::OutcomeUnknown ? "outcome unknown:"
                                                                            : "not saved:")
                              << error.reason;
    return error;
}

} // namespace

DbStatus runWrite(DbAccess& db, const QString& action, const std::function<DbStatus()>& statements) {
    // A wait for the server during the write names the write on the cover.
    const DatabaseWaitAction waitingFor(db.connectionProvider(), action);
    if (DbStatus begun = db.BeginTrans(); !begun) {
        qCWarning(lcDb).noquote() << action << "not saved: no transaction:" << begun.error().reason;
        return begun;
    }
    std::optional<DbStatus> done;
    try {
        done = statements();
    } catch (...) {
        (void)rolledBack(db, action, refused(QStringLiteral("error in the write")));
        throw;
    }
    if (!done->ok()) return rolledBack(db, action, done->error());
    if (DbStatus committed = db.CommitTrans(); !committed) {
        // A commit the server refused leaves nothing stored; one whose answer never came (the link dropped)
        // may have been stored, and is never sent again.
        DbError e = committed.error();
        if (e.kind == DbErrorKind::LostLink) e.kind = DbErrorKind::OutcomeUnknown;
        return rolledBack(db, action, e);
    }
    return Done{};
}

} // namespace rollterm
