// The touch keypad: keys type into the field the operator last chose.

#include "terminal/frmfac.h"

namespace rollterm {
namespace {

// Appending trims the field first: the operator types the value from scratch after a field becomes active.
QString appended(const QString& text, const QString& ch) {
    return text.trimmed() + ch;
}

// On the start screen the keypad types nothing: a key counts only while one of these panels is shown.
bool keypadGateOpen(const FrmfacView& v) {
    return v.SP2->visible || v.SP3->visible || v.SP4->visible || v.SP5->visible || v.SP6->visible ||
           v.SPBarcode->visible;
}

} // namespace

void FRMFAC::HighlightActiveField(const QString& field) {
    for (Element* p : view_.fieldPanels())
        p->background = kFieldWhite;
    if (field == u"SPLOT_NO") {
        view_.SPLOT_NO->background = kFieldActive;
        view_.LBLLOT_NO->caption.clear();
    } else if (field == u"SPROLL_COUNT") {
        view_.SPROLL_COUNT->background = kFieldActive;
        view_.LBLROLL_COUNT->caption.clear();
    }
}

void FRMFAC::LBLROLL_COUNT_Click() {
    IdleMilliseconds = 0;
    ActiveInputField = QStringLiteral("SPROLL_COUNT");
    HighlightActiveField(ActiveInputField);
}

void FRMFAC::TXTPW_GotFocus() {
    ActiveInputField = QStringLiteral("TXTPW");
}

void FRMFAC::TxtBarcode_GotFocus() {
    ActiveInputField = QStringLiteral("SPBARCODE");
}

void FRMFAC::TxtBarcode_Change(const QString& typed) {
    view_.TxtBarcode->setText(typed);
}

void FRMFAC::BTN_NUM_Click(int index) {
    static const char16_t* const chars[] = {u"0", u"1", u"2", u"3", u"4", u"5",
                                            u"6", u"7", u"8", u"9", u"-", u"."};
    IdleMilliseconds = 0;
    if (!keypadGateOpen(view_) || index < 0 || index > 11) return;
    const QString ch = QString::fromUtf16(chars[index]);
    const QString& f = ActiveInputField;
    if (f == u"TXTPW") {
        view_.TXTPW->setText(appended(view_.TXTPW->text(), ch));
        view_.form.setFocus(view_.TXTPW);
    } else if (f == u"SPLOT_NO") {
        view_.LBLLOT_NO->caption = appended(view_.LBLLOT_NO->caption, ch);
    } else if (f == u"SPROLL_COUNT") {
        view_.LBLROLL_COUNT->caption = appended(view_.LBLROLL_COUNT->caption, ch);
    } else if (f == u"SPBARCODE") {
        view_.TxtBarcode->setText(appended(view_.TxtBarcode->text(), ch));
    }
}

void FRMFAC::BTN_STR_Click(int index) {
    IdleMilliseconds = 0;
    if (!keypadGateOpen(view_)) return;
    const bool letter = index >= 0 && index <= 25;
    const QString ch = letter ? QString(QChar(u'A' + index)) : QString();
    const QString& f = ActiveInputField;
    if (f == u"TXTPW") {
        view_.TXTPW->setText(letter ? appended(view_.TXTPW->text(), ch) : QString());
        view_.form.setFocus(view_.TXTPW);
    } else if (f == u"SPLOT_NO") {
        view_.LBLLOT_NO->caption = letter ? appended(view_.LBLLOT_NO->caption, ch) : QString();
    } else if (f == u"SPROLL_COUNT") {
        if (!letter) view_.LBLROLL_COUNT->caption.clear();
    } else if (f == u"SPBARCODE") {
        view_.TxtBarcode->setText(letter ? appended(view_.TxtBarcode->text(), ch) : QString());
        view_.form.setFocus(view_.TxtBarcode);
    } else if (f == u"SPWEIGHT") {
        if (!letter) view_.LBLWEIGHT->caption.clear();
    }
}

} // namespace rollterm
