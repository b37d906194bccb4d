#pragma once
// The lot picker: the lots registered for the roll's order, twenty to a page; a tap writes the lot into the
// roll panel and into the grid row the panel was filled from. Sample orders have no registered lots: their
// lot is typed on the keypad instead.

#include "terminal/frame_services.h"
#include "terminal/keypad.h"

namespace rollterm {

class LotPicker {
  public:
    // The order keys the registered lots are looked up by.
    struct Keys {
        QString STYLE_NO, COM_CODE, NAME_NO, PO_NO, WS_SERL;
    };

    LotPicker(FrameServices services, Keypad& keypad) : s_(std::move(services)), keypad_(keypad) {}

    // Opens for the roll on the entry panel, filled from `row` of the board or of the shift list.
    void open(PickerTarget target, int row, const QString& productionDate);
    // Fills the grid with the order's lots, the present lot chosen and its page shown.
    void load(const QString& productionDate);
    void showPage(int firstColumn);
    void move(int direction); // page button: 0 back, 1 on
    void choose(int col, int row);
    void close();

    PickerTarget target() const { return target_; }
    const Keys& keys() const { return keys_; }

  private:
    Grid* targetGrid() const;

    FrameServices s_;
    Keypad& keypad_;
    PickerTarget target_ = PickerTarget::BoardRow;
    int row_ = 0;
    Keys keys_;
};

} // namespace rollterm
