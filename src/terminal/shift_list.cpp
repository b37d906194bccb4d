// The chosen machine's production of the current or the previous shift, listed on SP6 with its totals.

#include "terminal/frmfac.h"

#include "frame/app_error.h"
#include "terminal/shift_list_query.h"

namespace rollterm {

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

void FRMFAC::LoadShiftList(const QString& productionDate, const QString& shiftCode) {
    guarded([&] {
        Grid* SS1 = view_.SS1;
        SS1->setRowCount(0);
        // The machine whose button shows the chosen colour; none chosen lists nothing.
        QString machineCode;
        for (int i = 1; i <= 60; ++i)
            if (view_.BTN_HO[i]->background == kMachineChosen) {
                machineCode = view_.BTN_HO[i]->tag.trimmed();
                break;
            }
        if (!TerminalDb->OpenRecordset(shiftListQuery(productionDate, shiftCode, SectionCode, machineCode), 1,
                                       3)) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (TerminalDb->IsEof()) {
            TerminalDb->CloseRecordset();
            // An empty list shows empty totals, not those of the listing before.
            view_.SPCNT->caption = rollCountText(0);
            view_.SPKG->caption = totalWeightText(0);
            return;
        }
        const int n = TerminalDb->RecordCount();
        SS1->setRowCount(n);
        TerminalDb->MoveFirst();
        double total = 0;
        for (int r = 1; r <= n; ++r) {
            for (int c = 1; c <= ss1::kColumnCount; ++c)
                SS1->setCell(c, r, TerminalDb->FieldValue(c - 1));
            const QString weight = TerminalDb->FieldValue(ss1::WEIGHT - 1);
            bool ok = false;
            const double kg = weight.trimmed().toDouble(&ok);
            if (!ok)
                throw AppError(QStringLiteral("단번 %1의 중량이 숫자가 아닙니다: '%2'")
                                   .arg(TerminalDb->FieldValue(ss1::ROLL_NUM - 1), weight));
            total += kg;
            TerminalDb->MoveNext();
        }
        view_.SPCNT->caption = rollCountText(n);
        view_.SPKG->caption = totalWeightText(total);
        TerminalDb->CloseRecordset();
    });
}

} // namespace rollterm
