/*
 * Builds the table of operator actions on one main window, together with the walks that their
 * prepare steps use. Each walk starts again from the section button and goes down to a machine, an
 * order slot, the shift list or an open roll. So an action starts from the same place whatever the
 * previous action left on screen. machine_, slot_ and rollNumber_ carry what the walk found into
 * the act that follows.
 */
#include "operator_actions.h"

#include "terminal/shift_list_query.h"

namespace rollterm::bench {

OperatorScript::OperatorScript(FRMFAC& terminal) : f_(terminal) {
    FrmfacView& v = f_.view();
    auto always = [] { return true; };
    actions_ = {
        {"section", always, [this] { f_.BTN_S_Click(1); }, false, [&v] { return v.BTN_S[1]; }},
        {"machine (board)",
         [this] {
             // The board action only needs section 1 selected, because its act taps machine_
             // itself.
             f_.BTN_S_Click(1);
             return true;
         },
         [this] { f_.BTN_HO_Click(machine_); }, false, [this, &v] { return v.BTN_HO[machine_]; }},
        {"take-up (roll number)", [this] { return toMachine() && slot_ > 0; },
         [this] { f_.BTNORD_Click(slot_); }, false, [this, &v] { return v.BTNORD[slot_]; }},
        {"lot picker", [this] { return toOrder(); }, [this] { f_.OpenLotPicker(); }, false,
         [&v] { return v.LBLLOT_NO; }},
        {"worker picker", [this] { return toOrder(); }, [this] { f_.OpenWorkerPicker(); }, false,
         [&v] { return v.LBLWORKER; }},
        {"shift list", [this] { return toMachine(); }, [this] { f_.BTNSNOW_Click(); }, false,
         [&v] { return v.BTNSNOW; }},
        {"roll opened", [this] { return toShiftList(); }, [this] { f_.SS1_Click(ss1::ROLL_NUM, 1); }},
        {"reprint (lookup)",
         [this, &v] {
             if (!toShiftList()) return false;
             f_.Btn_Barcode_Click();
             v.TxtBarcode->setText(rollNumber_);
             return true;
         },
         [this] { f_.CmdBarCode_Ok_Click(); }},
        {"save (to commit)",
         [this, &v] {
             if (!toOrder()) return false;
             v.LBLWEIGHT->caption = QStringLiteral("18.4kg");
             return true;
         },
         [this] { f_.BTNSAVE_Click(); }, true},
        {"correction", [this] { return toOpenRoll(); }, [this] { f_.BTNMOD_Click(); }, true},
        {"deletion", [this] { return toOpenRoll(); }, [this] { f_.BTNDEL_Click(); }, true},
        {"closing", [this] { return toMachine() && slot_ > 0; }, [this] { f_.BTNEND_Click(slot_); }, true},
    };
}

void OperatorScript::nextRound() {
    // Cycles through machines 1 to 5: 5 gives 5 % 5 + 1 = 1, and 2 gives 3.
    machine_ = machine_ % 5 + 1;
}

bool OperatorScript::toMachine() {
    FrmfacView& v = f_.view();
    f_.BTN_S_Click(1);
    f_.BTN_HO_Click(machine_);
    slot_ = 0;
    // The first visible order slot not marked kOrderAlert wins. slot_ stays 0 when all five slots
    // are hidden or alerted, and callers read 0 as nothing to open.
    for (int i = 1; i <= 5 && !slot_; ++i)
        if (v.SPORD[i]->visible && v.BTNORD[i]->background != kOrderAlert) slot_ = i;
    return true;
}

bool OperatorScript::toOrder() {
    if (!toMachine() || !slot_) return false;
    f_.BTNORD_Click(slot_);
    // An order counts as opened only when the order panel SP4 is visible after the tap.
    return f_.view().SP4->visible;
}

bool OperatorScript::toShiftList() {
    // The result is not checked, because toMachine always returns true; the shift list opens
    // whatever slot was found.
    toMachine();
    f_.BTNSNOW_Click();
    const Grid* list = f_.view().SS1;
    // An empty list, or a first row with no roll number, leaves the round without a roll for the
    // reprint, the opening, the correction or the deletion.
    if (list->rowCount() < 1) return false;
    rollNumber_ = list->cell(ss1::ROLL_NUM, 1);
    return !rollNumber_.isEmpty();
}

bool OperatorScript::toOpenRoll() {
    if (!toShiftList()) return false;
    f_.SS1_Click(ss1::ROLL_NUM, 1);
    return f_.view().SP4->visible;
}

} // namespace rollterm::bench
