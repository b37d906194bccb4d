// Settling the rolls in doubt: saves whose commit lost the link and whose outcome could not be told at once.
// Each is read again, by its own values, under a lock that the old session's transaction holds for as long as
// it may still commit; once the lock is free the row tells for good whether the roll is stored. Nothing is
// ever sent again by the terminal itself: a roll not stored is entered again by the operator.
//
// Tries run from the window's timer, only while the start panel is idle (no tap for a few seconds, nothing in
// progress), so a box never comes up in the middle of an operator's entry; each try holds the panel for at
// most the short lock timeout per roll (plus the round trips), never for the server's keep-alive period.

#include "terminal/frmfac.h"

#include "frame/log_categories.h"
#include "frame/number_text.h"
#include "terminal/roll_insert.h"
#include "terminal/roll_label_lookup.h"
#include "terminal/roll_store.h"
#include "terminal/rolls_in_doubt.h"
#include "terminal/changes_in_doubt.h"

namespace rollterm {
namespace {

// The start panel counts as idle after this long without a tap.
constexpr int kIdleBeforeSettleMs = 5000;

} // namespace

void FRMFAC::SettleRollsInDoubtWhenIdle() {
    if ((!s_.rollsInDoubt && !s_.changesInDoubt) || Settling) return;
    SettleWaitMs -= view_.Timer1->intervalMs;
    if (SettleWaitMs > 0) return;
    if (!view_.SP1->visible || WorkInProgress != 0 || IdleMilliseconds < kIdleBeforeSettleMs) return;
    SettleWaitMs = kSettleEveryMs;
    if (rollsInDoubtCount() > 0 || changesInDoubtCount() > 0) SettleRollsInDoubt();
}

void FRMFAC::SettleRollsInDoubt() {
    if ((!s_.rollsInDoubt && !s_.changesInDoubt) || Settling) return;
    // On the embedded engine a commit cannot lose a link, so no roll there is ever in doubt; a ledger found
    // there (a terminal moved from the server to the embedded plant) is left for IT staff, untouched.
    if (!onPlantServer()) return;
    Settling = true;
    guarded([&] {
        if (!settleRolls()) return;
        if (!settleChangesInDoubt()) SettleWaitMs = kSettleAfterLinkDownMs;
    });
    Settling = false;
    refreshRollsInDoubt();
}

bool FRMFAC::settleRolls() {
    if (!s_.rollsInDoubt) return true;
    for (const RollInDoubt& d : s_.rollsInDoubt->entries()) {
        const RollRecord r = d.record();
        const DbResult<RollFate> fate = rollFateByLockingRead(*TerminalDb, r, kDoubtLockTimeoutMs);
        if (!fate) {
            // The link is still down (or the server refused the read): every roll waits for a later try.
            qCWarning(lcTerminal).noquote()
                << "roll in doubt" << r.rollNumber << "could not be read now:" << fate.error().reason;
            SettleWaitMs = kSettleAfterLinkDownMs;
            return false;
        }
        if (*fate == RollFate::StillHeld) {
            qCInfo(lcTerminal).noquote() << "roll in doubt" << r.rollNumber
                                         << "is still held by the old session; tried again later";
            continue;
        }
        const bool stored = *fate == RollFate::Stored;
        // A stored roll goes into the label ledger before it leaves this one, so that it is in one of the
        // two whatever happens next (a power cut, a printer fault): never a stored roll without a label
        // or an entry.
        if (stored && s_.labelLedger) s_.labelLedger->add(r.rollNumber);
        if (!s_.rollsInDoubt->remove(r.rollNumber)) {
            qCCritical(lcTerminal).noquote()
                << "roll in doubt" << r.rollNumber << "is settled as"
                << (stored ? "stored" : "not stored")
                << "but could not leave the ledger; it is settled again later";
            return false;
        }
        qCWarning(lcTerminal).noquote() << "roll in doubt" << r.rollNumber << "machine" << r.machineCode
                                        << "settled:" << (stored ? "stored" : "not stored");
        refreshRollsInDoubt();
        if (stored) {
            s_.messages.ok(
                QStringLiteral("Save"),
                texts::bilingual(QStringLiteral("서버 연결이 끊어졌던 단번 ") + r.rollNumber +
                                     QStringLiteral(" 은(는) 저장되어 있습니다. 라벨을 "
                                                    "출력합니다.     "),
                                 QStringLiteral("Roll ") + r.rollNumber +
                                     QStringLiteral(", kept since the server connection was "
                                                    "lost, was saved. Its label prints now.     ")),
                BoxIcon::Information);
            const auto found = lookUpRollLabel(*TerminalDb, r.rollNumber);
            if (found && *found) {
                fillLabelFields(s_.labelFields, r.rollNumber, **found);
                openPrintWindow();
            }
            // Otherwise the label waits in the label ledger, printed from the start panel's reminder.
            refreshWaitingLabels();
        } else {
            s_.messages.ok(
                QStringLiteral("Save"),
                texts::bilingual(
                    QStringLiteral(
                        "서버 연결이 끊어졌던 단번 %1 (호기 %2, LOT %3, %4 kg) 은(는) 저장되지 "
                        "않았습니다. 이 롤을 다시 입력하여 주십시오.     ")
                        .arg(r.rollNumber, r.machineCode, r.lotNumber, formatShortest(r.billedWeight)),
                    QStringLiteral(
                        "Roll %1 (machine %2, lot %3, %4 kg), kept since the server connection "
                        "was lost, was not saved. Please enter this roll again.     ")
                        .arg(r.rollNumber, r.machineCode, r.lotNumber, formatShortest(r.billedWeight))),
                BoxIcon::Warning);
        }
    }
    return true;
}

} // namespace rollterm
