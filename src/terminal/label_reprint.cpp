// Reprinting a lost label from its roll number, typed on the keypad or scanned into TxtBarcode: the roll is
// looked up in the database, confirmed by the operator and printed through the label window.

#include "terminal/frmfac.h"

#include "terminal/roll_label_lookup.h"

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

void FRMFAC::Btn_Barcode_Click() {
    view_.SPBarcode->visible = true;
}

void FRMFAC::CmdBarCode_Cancel_Click() {
    view_.TxtBarcode->setText({});
    view_.SPBarcode->visible = false;
}

void FRMFAC::CmdBarCode_Ok_Click() {
    guarded([&] {
        TextBox* box = view_.TxtBarcode;
        if (box->text().isEmpty()) {
            s_.messages.ok({}, QStringLiteral(" 단번을 입력하세요!"), BoxIcon::None);
            view_.form.setFocus(box);
            return;
        }
        const QString rollNumber = withoutTrailingBlanks(box->text());
        const auto found = lookUpRollLabel(*TerminalDb, rollNumber);
        if (!found && !found.error().isBadValue()) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (!found) {
            // A damaged scan: nothing was sent to the database.
            s_.messages.show(texts::badValue({}));
            view_.form.setFocus(box);
            return;
        }
        if (!*found) {
            s_.messages.ok({}, QStringLiteral("단번이 존재하지 않습니다!"), BoxIcon::None);
            view_.form.setFocus(box);
            return;
        }
        const RollLabelRow& roll = **found;
        const QString crlf = texts::crlf;
        const QString question = roll.customer + u", "_s + roll.style + u", "_s + crlf + roll.fabric + u' ' +
                                 roll.combo + crlf + u"Lot: "_s + roll.lot + crlf + u"생산일: "_s +
                                 roll.jobDate + u", 호기: "_s + roll.machine + u",  중량: "_s + roll.weight +
                                 u" kg"_s + crlf + u"으로 출력하시겠습니까?    "_s;
        if (!s_.messages.askYes(u"바코드 재출력"_s, question)) {
            view_.form.setFocus(box);
            return;
        }
        fillLabelFields(s_.labelFields, rollNumber, roll);
        box->setText({});
        view_.SPBarcode->visible = false;
        openPrintWindow();
    });
}

} // namespace rollterm
