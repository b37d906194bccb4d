// What the operator is told of a change in doubt: when it is kept by the terminal, and when it is settled.

#include "terminal/changes_in_doubt.h"

namespace rollterm {
namespace {

// Builds an OK-only box whose body joins the Korean and English texts through texts::bilingual;
// the icon is Warning unless given, and only the "was saved" boxes pass Information.
MessageBox box(const QString& title, const QString& korean, const QString& english,
               BoxIcon icon = BoxIcon::Warning) {
    return {title, texts::bilingual(korean, english), icon, BoxButtons::Ok};
}

// Reads the literal as UTF-8 bytes, so the Korean texts stay intact when they are joined to
// QStrings.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// "work order PO-1 (machine M0301)" and its Korean.
QString orderNamed(const OrderKey& k) {
    return QStringLiteral("work order ") + k.poNo + QStringLiteral(" (machine ") + k.machineCode + u')';
}
// Korean counterpart of orderNamed, with the work order and machine code in the same places.
QString orderNamedKorean(const OrderKey& k) {
    return u8("작업지시 ") + k.poNo + u8(" (호기 ") + k.machineCode + u')';
}

} // namespace

// Shown when a change goes into the ledger of changes in doubt. Corrections and deletions name the
// roll by listed.rollNumber and warn against repeating it. A closing names the work order and its
// machine instead.
MessageBox ChangeInDoubt::keptBox() const {
    const QString& n = listed.rollNumber;
    switch (kind) {
    case ChangeKind::Correction:
        return box(QStringLiteral("Update"),
                   u8("서버 연결이 끊어져 단번 ") + n +
                       u8(" 의 수정 여부를 확인할 수 없습니다.  단말기가 이 수정을 보관하고 연결이 돌아오면 "
                          "확인합니다.  다시 수정하지 마십시오.     "),
                   u8("The server connection was lost: could not check whether roll ") + n +
                       u8(" was updated. The terminal keeps this update and will settle it once the connection "
                          "is back. Do not update it again.     "));
    case ChangeKind::Deletion:
        return box(QStringLiteral("Delete"),
                   u8("서버 연결이 끊어져 단번 ") + n +
                       u8(" 의 삭제 여부를 확인할 수 없습니다.  단말기가 이 삭제를 보관하고 연결이 돌아오면 "
                          "확인합니다.  다시 삭제하지 마십시오.     "),
                   u8("The server connection was lost: could not check whether roll ") + n +
                       u8(" was deleted. The terminal keeps this deletion and will settle it once the "
                          "connection is back. Do not delete it again.     "));
    // A closing leaves the switch and takes the order box after it. Unlike the roll boxes, that
    // box carries no warning against closing again.
    case ChangeKind::Closing:
        break;
    }
    return box(QStringLiteral("Warning"),
               u8("서버 연결이 끊어져 ") + orderNamedKorean(order) +
                   u8(" 의 종료 여부를 확인할 수 없습니다.  단말기가 이 종료를 보관하고 연결이 돌아오면 "
                      "확인합니다.     "),
               u8("The server connection was lost: could not check whether ") + orderNamed(order) +
                   u8(" was closed. The terminal keeps this closing and will settle it once the connection is "
                      "back.     "));
}

// Each kind gives its boxes in the same order: stored (Information), not stored (asks to repeat
// the change), changed elsewhere (asks to check), and a fourth left empty. settleChangesInDoubt
// returns before any box when the outcome is Unknown, so it picks only among the three decided
// boxes.
OutcomeBoxes ChangeInDoubt::settledBoxes() const {
    const QString& n = listed.rollNumber;
    switch (kind) {
    case ChangeKind::Correction: {
        const QString t = QStringLiteral("Update");
        return {box(t, u8("서버 연결이 끊어졌던 단번 ") + n + u8(" 의 수정은 저장되어 있습니다.     "),
                    u8("The update of roll ") + n +
                        u8(", kept since the server connection was lost, was saved.     "),
                    BoxIcon::Information),
                box(t,
                    u8("서버 연결이 끊어졌던 단번 ") + n +
                        u8(" 의 수정은 저장되지 않았습니다. 다시 수정하여 주십시오.     "),
                    u8("The update of roll ") + n +
                        u8(", kept since the server connection was lost, was not saved. Please update it "
                           "again.     ")),
                box(t,
                    u8("단번 ") + n +
                        u8(" 이(가) 다른 곳에서 변경되어 서버 연결이 끊어졌던 수정은 저장되지 않았습니다.  생산 "
                           "목록을 확인하여 주십시오.     "),
                    u8("Roll ") + n +
                        u8(" was changed elsewhere and does not hold the update kept since the server "
                           "connection was lost. Please check the shift list.     ")),
                {}};
    }
    // The deletion's not-stored box says the roll is still stored. Its changed-elsewhere box says
    // the roll holds other values than listed.
    case ChangeKind::Deletion: {
        const QString t = QStringLiteral("Delete");
        return {box(t, u8("서버 연결이 끊어졌던 단번 ") + n + u8(" 의 삭제는 저장되어 있습니다.     "),
                    u8("The deletion of roll ") + n +
                        u8(", kept since the server connection was lost, was saved.     "),
                    BoxIcon::Information),
                box(t,
                    u8("서버 연결이 끊어졌던 단번 ") + n +
                        u8(" 은(는) 삭제되지 않았습니다. 다시 삭제하여 주십시오.     "),
                    u8("The deletion of roll ") + n +
                        u8(", kept since the server connection was lost, was not saved: the roll is still "
                           "stored. Please delete it again.     ")),
                box(t,
                    u8("서버 연결이 끊어졌던 단번 ") + n +
                        u8(" 이(가) 다른 곳에서 변경되었습니다.  생산 목록을 확인하여 주십시오.     "),
                    u8("Roll ") + n +
                        u8(", whose deletion was kept since the server connection was lost, is stored with "
                           "other values than listed (changed elsewhere). Please check the shift list.     ")),
                {}};
    }
    case ChangeKind::Closing:
        break;
    }
    // Closing boxes name the order, not a roll. The changed-elsewhere box sends the operator to
    // the machine's orders instead of the shift list.
    const QString t = QStringLiteral("Warning");
    return {box(t, u8("서버 연결이 끊어졌던 ") + orderNamedKorean(order) + u8(" 의 종료는 저장되어 있습니다.     "),
                u8("The closing of ") + orderNamed(order) +
                    u8(", kept since the server connection was lost, was saved.     "),
                BoxIcon::Information),
            box(t,
                u8("서버 연결이 끊어졌던 ") + orderNamedKorean(order) +
                    u8(" 은(는) 종료되지 않았습니다. 다시 종료하여 주십시오.     "),
                u8("The closing of ") + orderNamed(order) +
                    u8(", kept since the server connection was lost, was not saved. Please close it again.     ")),
            box(t,
                u8("서버 연결이 끊어진 사이 ") + orderNamedKorean(order) +
                    u8(" 이(가) 다른 곳에서 변경되었습니다.  호기의 작업지시를 확인하여 주십시오.     "),
                u8("The server connection was lost: ") + orderNamed(order) +
                    u8(" was changed elsewhere. Please check the machine's orders.     ")),
            {}};
}

} // namespace rollterm
