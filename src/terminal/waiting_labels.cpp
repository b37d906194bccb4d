// Labels that could not be printed wait in the label ledger. The start panel shows how many wait; a tap
// prints them one after another, each from the roll's saved data, as soon as the printer is back.

#include "terminal/frmfac.h"

#include "frame/log_categories.h"
#include "terminal/roll_label_lookup.h"

#include <QtGlobal>

namespace rollterm {

void FRMFAC::refreshWaitingLabels() {
    const qsizetype waiting = s_.labelLedger ? s_.labelLedger->count() : 0;
    Element* button = view_.BTNLABELWAIT;
    button->visible = waiting > 0;
    button->face.lines = {QStringLiteral("출력 대기 라벨 %1장 - 눌러서 출력").arg(waiting),
                          QStringLiteral("%1 LABEL(S) WAITING - TAP TO PRINT").arg(waiting)};
}

void FRMFAC::BTNLABELWAIT_Click() {
    guarded([&] {
        IdleMilliseconds = 0;
        if (!s_.labelLedger) return;
        for (const QString& rollNumber : s_.labelLedger->waiting()) {
            const auto found = lookUpRollLabel(*TerminalDb, rollNumber);
            if (!found) {
                s_.messages.show(texts::serverError());
                break;
            }
            if (!*found) {
                // Deleted since (roll correction): it no longer needs a label.
                qCWarning(lcTerminal, "roll %s of the label ledger no longer exists; its label is dropped",
                          qPrintable(rollNumber));
                s_.labelLedger->remove(rollNumber);
                continue;
            }
            fillLabelFields(s_.labelFields, rollNumber, **found);
            openPrintWindow();
            // Still waiting: the printer is not back; the others wait with it (one message, not one each).
            if (s_.labelLedger->waiting().contains(rollNumber)) break;
        }
        refreshWaitingLabels();
    });
}

} // namespace rollterm
