// The start panel's notice of the rolls in doubt: saves whose commit lost the link and whose outcome the
// terminal could not decide. They stay on the panel, with their count, until each is settled.

#include "terminal/frmfac.h"

#include "terminal/rolls_in_doubt.h"

namespace rollterm {

void FRMFAC::refreshRollsInDoubt() {
    const qsizetype inDoubt = s_.rollsInDoubt ? s_.rollsInDoubt->count() : 0;
    Element* notice = view_.PICDOUBT;
    notice->visible = inDoubt > 0;
    notice->face.lines = {QStringLiteral("저장 여부 확인 대기 단번 %1개 - 단말기가 보관 중").arg(inDoubt),
                          QStringLiteral("%1 ROLL(S) IN DOUBT - KEPT BY THE TERMINAL UNTIL SETTLED").arg(inDoubt)};
}

} // namespace rollterm
