// The start panel's notice of the rolls and changes in doubt: saves, corrections, deletions and order closings
// whose commit lost the link and whose outcome the terminal could not decide. They stay on the panel, with
// their counts, until each is settled.

#include "terminal/frmfac.h"

#include "terminal/changes_in_doubt.h"
#include "terminal/rolls_in_doubt.h"

namespace rollterm {

qsizetype FRMFAC::rollsInDoubtCount() const {
    return s_.rollsInDoubt ? s_.rollsInDoubt->count() : 0;
}

qsizetype FRMFAC::changesInDoubtCount() const {
    return s_.changesInDoubt ? s_.changesInDoubt->count() : 0;
}

void FRMFAC::refreshRollsInDoubt() {
    const qsizetype rolls = rollsInDoubtCount(), changes = changesInDoubtCount();
    Element* notice = view_.PICDOUBT;
    notice->visible = rolls > 0 || changes > 0;
    QString korean;
    if (changes == 0)
        korean = QStringLiteral("저장 여부 확인 대기 단번 %1개").arg(rolls);
    else if (rolls == 0)
        korean = QStringLiteral("수정·삭제·종료 확인 대기 %1건").arg(changes);
    else
        korean = QStringLiteral("확인 대기 단번 %1개, 수정·삭제·종료 %2건").arg(rolls).arg(changes);
    QStringList english;
    if (rolls > 0) english << QStringLiteral("%1 ROLL(S)").arg(rolls);
    if (changes > 0) english << QStringLiteral("%1 CHANGE(S)").arg(changes);
    notice->face.lines = {korean + QStringLiteral(" - 단말기가 보관 중"),
                          english.join(QStringLiteral(" AND ")) +
                              QStringLiteral(" IN DOUBT - KEPT BY THE TERMINAL UNTIL SETTLED")};
}

} // namespace rollterm
