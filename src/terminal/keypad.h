#pragma once
// The touch keypad and the entry field it types into. The operator chooses a field (a tap on the roll
// counter, the focus on the exit password or the roll number box, the lot picker for sample orders); every
// key then types into that field, and nothing is typed on the start screen.

#include "terminal/frmfac_view.h"

#include <QString>

namespace rollterm {

class Keypad {
  public:
    explicit Keypad(FrmfacView& view) : v_(view) {}

    // "TXTPW", "SPLOT_NO", "SPROLL_COUNT", "SPBARCODE", "SPWEIGHT", "SPRPM" or "" (no target).
    const QString& activeField() const { return active_; }
    // The keys type into `field` from now on; nothing is highlighted or cleared (text boxes taking the focus,
    // or no target at all).
    void setActiveField(const QString& field) { active_ = field; }
    // Makes `field` the target and highlights it: its panel coloured and its content cleared, so the operator
    // types the value from scratch.
    void choose(const QString& field);
    // Whitens the four field panels, then highlights and clears the one named (lot or roll counter).
    void highlight(const QString& field);

    // A key: digits 0..9, "-" (10) and "." (11); letters A..Z (0..25), anything else clears.
    void pressDigit(int index);
    void pressLetter(int index);

  private:
    // On the start screen the keypad types nothing: a key counts only while a work panel is shown.
    bool gateOpen() const;

    FrmfacView& v_;
    QString active_;
};

} // namespace rollterm
