// Corrections, deletions and order closings whose commit lost its answer: checked at once by the rows they
// touched, and, where that cannot decide (the old session still holds the rows, or the server cannot be
// reached), kept in the ledger of changes in doubt and settled later by the same rows read under a lock, as the
// rolls in doubt are. Nothing is ever sent again by the terminal itself.
//
// Why a granted locking read is final: the terminal sent COMMIT only after the server had answered every
// statement of the change, so the old session's transaction holds each row it updated or deleted until it
// commits or is rolled back. A read that waits for those locks sees the rows only once that transaction has
// ended for good.

#include "terminal/frmfac.h"

#include "frame/log_categories.h"
#include "statements/plant_statements.h"
#include "terminal/changes_in_doubt.h"

namespace rollterm {

FRMFAC::LostCommitEnd FRMFAC::changeAfterLostCommit(const ChangeInDoubt& change) {
    std::optional<LockBound> lock;
    if (onPlantServer()) lock = statements::lockBound(kDoubtLockTimeoutMs);
    const StoredCheck check = checkAfterLostCommit(*TerminalDb, change.action(), change.rows(), lock);
    if (check.outcome != StoredOutcome::Unknown) {
        s_.messages.show(change.outcomeBoxes().of(check.outcome));
        return check.outcome == StoredOutcome::AsWritten ? LostCommitEnd::Stored : LostCommitEnd::Other;
    }
    // Only the plant's server can settle it later (on the embedded engine a commit cannot lose its answer).
    const bool kept = onPlantServer() && s_.changesInDoubt && s_.changesInDoubt->add(change);
    if (kept) {
        s_.messages.show(change.keptBox());
    } else {
        qCCritical(lcTerminal).noquote() << change.describe() << "is in doubt and could not be kept in the ledger";
        s_.messages.show(change.outcomeBoxes().unknown);
    }
    refreshRollsInDoubt();
    return kept ? LostCommitEnd::Kept : LostCommitEnd::Other;
}

bool FRMFAC::settleChangesInDoubt() {
    if (!s_.changesInDoubt) return true;
    for (const ChangeInDoubt& change : s_.changesInDoubt->entries()) {
        const StoredCheck check = checkStoredUnderLock(*TerminalDb, change.rows(),
                                                       statements::lockBound(kDoubtLockTimeoutMs));
        if (check.held) {
            qCInfo(lcTerminal).noquote() << change.describe()
                                         << "is still held by the old session; tried again later";
            continue;
        }
        if (check.outcome == StoredOutcome::Unknown) {
            qCWarning(lcTerminal).noquote()
                << change.describe() << "could not be read now:" << check.differences.join(u"; ");
            return false;
        }
        if (!s_.changesInDoubt->remove(change.key())) {
            qCCritical(lcTerminal).noquote() << change.describe() << "is settled as"
                                             << outcomeName(check.outcome)
                                             << "but could not leave the ledger; it is settled again later";
            return true;
        }
        qCWarning(lcTerminal).noquote() << change.describe() << "settled:" << outcomeName(check.outcome)
                                        << (check.differences.isEmpty()
                                                ? QString()
                                                : u'(' + check.differences.join(u"; ") + u')');
        refreshRollsInDoubt();
        s_.messages.show(change.settledBoxes().of(check.outcome));
    }
    return true;
}

} // namespace rollterm
