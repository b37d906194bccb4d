// Choosing the production section and the knitting machine.

#include "terminal/frmfac.h"

#include "frame/app_error.h"
#include "terminal/machine_layout.h"

namespace rollterm {

void FRMFAC::BTN_S_Click(int k) {
    guarded([&] {
        UpdateShiftClock();
        IdleMilliseconds = 0;
        view_.TXTPW->setText({});
        backToStartPanel();
        setAllMachineButtonsNormal();
        // The chosen section's button is hidden and its machines are loaded; the other six are
        // shown again.
        for (int j = 1; j <= 7; ++j) {
            if (j == k) {
                view_.BTN_S[j]->visible = false;
                LoadSectionMachines(QString::number(k));
            } else {
                view_.BTN_S[j]->visible = true;
            }
        }
        // SectionCode comes from the button's tag, not from k, and LoadMachineOrders later passes
        // it to the board query.
        SectionCode = view_.BTN_S[k]->tag;
    });
}

void FRMFAC::LoadSectionMachines(const QString& section) {
    guarded([&] {
        // All 60 buttons are hidden first, so a failed or empty query leaves the section with no
        // buttons.
        for (int i = 1; i <= 60; ++i)
            view_.BTN_HO[i]->visible = false;
        if (!TerminalDb->Query(machineListQuery(section))) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (TerminalDb->IsEof()) {
            TerminalDb->CloseRecordset();
            return;
        }
        QStringList codes, names;
        TerminalDb->MoveFirst();
        while (!TerminalDb->IsEof()) {
            codes << TerminalDb->FieldValue(0);
            names << TerminalDb->FieldValue(1);
            TerminalDb->MoveNext();
        }
        TerminalDb->CloseRecordset();
        const std::vector<int> places = machineButtonSlots(names, section.trimmed().toInt());
        for (std::size_t r = 0; r < places.size(); ++r) {
            // A slot past 60 raises AppError naming the 1-based position and the name; buttons
            // placed before it stay shown.
            if (places[r] > 60)
                throw AppError(
                    QStringLiteral("호기 버튼이 부족합니다: %1번째 호기(%2)를 놓을 자리가 없습니다.")
                        .arg(r + 1)
                        .arg(names[static_cast<int>(r)]));
            Element* button = view_.BTN_HO[places[r]];
            button->visible = true;
            button->caption = names[static_cast<int>(r)];
            button->tag = codes[static_cast<int>(r)];
        }
    });
}

void FRMFAC::BTN_HO_Click(int i) {
    guarded([&] {
        UpdateShiftClock();
        WorkInProgress = 0;
        IdleMilliseconds = 0;
        showPanels({view_.SP3});
        SelectedMachineButton = i;
        for (int j = 1; j <= 60; ++j)
            view_.BTN_HO[j]->background = j == i ? kMachineChosen : kMachineNormal;
        LoadMachineOrders(view_.BTN_HO[i]->tag);
    });
}

void FRMFAC::selectionButtonGotFocus() {
    IdleMilliseconds = 0;
    // Focus on a selection button leaves the keypad with no target and passes an empty name to
    // HighlightActiveField.
    keypad_.setActiveField({});
    HighlightActiveField({});
}

} // namespace rollterm
