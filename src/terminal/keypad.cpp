/*
 * Routes each keypad key into the field named by active_, writing through the shared view v_.
 * choose records the target and highlights it. pressDigit and pressLetter first check gateOpen,
 * then append to the target's text or caption, or clear it. Every append goes through appended, so
 * the existing text is trimmed before the new character is added.
 */
#include "terminal/keypad.h"

namespace rollterm {
namespace {

// Appending trims the field first: the operator types the value from scratch after a field becomes active.
QString appended(const QString& text, const QString& ch) {
    return text.trimmed() + ch;
}

} // namespace

// True while any of the five work panels or the barcode panel is visible. Both press methods
// return without effect otherwise.
bool Keypad::gateOpen() const {
    return v_.SP2->visible || v_.SP3->visible || v_.SP4->visible || v_.SP5->visible || v_.SP6->visible ||
           v_.SPBarcode->visible;
}

void Keypad::choose(const QString& field) {
    active_ = field;
    highlight(active_);
}

void Keypad::highlight(const QString& field) {
    // Every field panel is whitened first, so at most the one named below stays coloured. Any
    // other name leaves all panels white and clears nothing.
    for (Element* p : v_.fieldPanels())
        p->background = kFieldWhite;
    if (field == u"SPLOT_NO") {
        v_.SPLOT_NO->background = kFieldActive;
        v_.LBLLOT_NO->caption.clear();
    } else if (field == u"SPROLL_COUNT") {
        v_.SPROLL_COUNT->background = kFieldActive;
        v_.LBLROLL_COUNT->caption.clear();
    }
}

void Keypad::pressDigit(int index) {
    static const char16_t* const chars[] = {u"0", u"1", u"2", u"3", u"4", u"5",
                                            u"6", u"7", u"8", u"9", u"-", u"."};
    // The bound 11 matches the twelve entries of chars: 0..9 type the digit, 10 a minus and 11 a
    // point. An index out of range does nothing here, while in pressLetter it clears the field.
    if (!gateOpen() || index < 0 || index > 11) return;
    const QString ch = QString::fromUtf16(chars[index]);
    // An active field outside these four branches, such as SPWEIGHT, ignores the digit.
    if (active_ == u"TXTPW") {
        v_.TXTPW->setText(appended(v_.TXTPW->text(), ch));
        v_.form.setFocus(v_.TXTPW);
    } else if (active_ == u"SPLOT_NO") {
        v_.LBLLOT_NO->caption = appended(v_.LBLLOT_NO->caption, ch);
    } else if (active_ == u"SPROLL_COUNT") {
        v_.LBLROLL_COUNT->caption = appended(v_.LBLROLL_COUNT->caption, ch);
    } else if (active_ == u"SPBARCODE") {
        v_.TxtBarcode->setText(appended(v_.TxtBarcode->text(), ch));
    }
}

void Keypad::pressLetter(int index) {
    if (!gateOpen()) return;
    // Index 0 gives 'A' and 25 gives 'Z'. Any other index is the clear key and empties the target
    // instead of appending.
    const bool letter = index >= 0 && index <= 25;
    const QString ch = letter ? QString(QChar(u'A' + index)) : QString();
    if (active_ == u"TXTPW") {
        v_.TXTPW->setText(letter ? appended(v_.TXTPW->text(), ch) : QString());
        v_.form.setFocus(v_.TXTPW);
    } else if (active_ == u"SPLOT_NO") {
        v_.LBLLOT_NO->caption = letter ? appended(v_.LBLLOT_NO->caption, ch) : QString();
    } else if (active_ == u"SPROLL_COUNT") {
        // The roll counter and the weight take no letters: a letter leaves them as they are, and
        // only the clear key empties them.
        if (!letter) v_.LBLROLL_COUNT->caption.clear();
    } else if (active_ == u"SPBARCODE") {
        v_.TxtBarcode->setText(letter ? appended(v_.TxtBarcode->text(), ch) : QString());
        v_.form.setFocus(v_.TxtBarcode);
    } else if (active_ == u"SPWEIGHT") {
        if (!letter) v_.LBLWEIGHT->caption.clear();
    }
}

} // namespace rollterm
