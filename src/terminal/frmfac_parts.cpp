// The main window's routines for the keypad, the shift list and the two pickers: each resets the idle count
// where the operator's action calls for it and hands the work to the part that owns it.

#include "terminal/frmfac.h"

#include "terminal/keypad.h"
#include "terminal/lot_picker.h"
#include "terminal/shift_list.h"
#include "terminal/shift_list_query.h"
#include "terminal/worker_picker.h"

namespace rollterm {

// Touch keypad and input focus.

void FRMFAC::HighlightActiveField(const QString& field) {
    keypad_.highlight(field);
}

void FRMFAC::LBLROLL_COUNT_Click() {
    IdleMilliseconds = 0;
    keypad_.choose(QStringLiteral("SPROLL_COUNT"));
}

void FRMFAC::TXTPW_GotFocus() {
    keypad_.setActiveField(QStringLiteral("TXTPW"));
}

void FRMFAC::TxtBarcode_GotFocus() {
    keypad_.setActiveField(QStringLiteral("SPBARCODE"));
}

void FRMFAC::TxtBarcode_Change(const QString& typed) {
    view_.TxtBarcode->setText(typed);
}

void FRMFAC::BTN_NUM_Click(int index) {
    IdleMilliseconds = 0;
    keypad_.pressDigit(index);
}

void FRMFAC::BTN_STR_Click(int index) {
    IdleMilliseconds = 0;
    keypad_.pressLetter(index);
}

const QString& FRMFAC::activeInputField() const {
    return keypad_.activeField();
}

// Shift production list.

void FRMFAC::LoadShiftList(const QString& productionDate, const QString& shiftCode) {
    shiftList_.load(productionDate, shiftCode, SectionCode);
}

void FRMFAC::BTNSNOW_Click() {
    guarded([&] {
        IdleMilliseconds = 0;
        showPanels({view_.SP6});
        LoadShiftList(ProductionDate(), ShiftCode());
    });
}

void FRMFAC::BTNSBEFORE_Click() {
    guarded([&] {
        IdleMilliseconds = 0;
        const ShiftKey before = shiftBefore(view_.LBLDATE->caption, view_.LBLDN->caption);
        showPanels({view_.SP6});
        LoadShiftList(before.productionDate, before.shiftCode);
    });
}

// Lot number picker: filled from the listed roll while the correction buttons show, else from the order.

PickerTarget FRMFAC::pickerTargetNow() const {
    return view_.SPUP->visible ? PickerTarget::ListRow : PickerTarget::BoardRow;
}

int FRMFAC::pickerRow(PickerTarget target) const {
    return target == PickerTarget::ListRow ? SelectedListRow : SelectedOrderRow;
}

void FRMFAC::OpenLotPicker() {
    IdleMilliseconds = 0;
    const PickerTarget target = pickerTargetNow();
    lotPicker_.open(target, pickerRow(target), ProductionDate());
}

// Worker picker.

void FRMFAC::OpenWorkerPicker() {
    const PickerTarget target = pickerTargetNow();
    workerPicker_.open(target, pickerRow(target));
}

} // namespace rollterm
