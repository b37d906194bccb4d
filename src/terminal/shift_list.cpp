/*
 * Fills the list grid SS1 with the rolls of one production date, shift and section for the machine
 * whose button shows the chosen colour, and writes the roll count and total weight under it. The
 * rows are cleared before the query, so a failed or empty query leaves an empty grid. The whole
 * load runs through s_.guarded.
 */
#include "terminal/shift_list.h"

#include "frame/app_error.h"
#include "terminal/shift_list_query.h"

namespace rollterm {

QString ShiftList::chosenMachine() const {
    // Buttons run 1..60 and the first chosen one wins. When none is chosen the result is empty
    // text, which is then bound as the machine value.
    for (int i = 1; i <= 60; ++i)
        if (s_.view.BTN_HO[i]->background == kMachineChosen) return s_.view.BTN_HO[i]->tag.trimmed();
    return {};
}

void ShiftList::load(const QString& productionDate, const QString& shiftCode, const QString& sectionCode) {
    FrmfacView& v = s_.view;
    s_.guarded([&] {
        DbAccess& db = *s_.db;
        Grid* SS1 = v.SS1;
        SS1->setRowCount(0);
        if (!db.Query(shiftListQuery(productionDate, shiftCode, sectionCode, chosenMachine()))) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (db.IsEof()) {
            db.CloseRecordset();
            // An empty list shows empty totals, not those of the listing before.
            v.SPCNT->caption = rollCountText(0);
            v.SPKG->caption = totalWeightText(0);
            return;
        }
        const int n = db.RecordCount();
        SS1->setRowCount(n);
        db.MoveFirst();
        double total = 0;
        for (int r = 1; r <= n; ++r) {
            // Grid column c takes field c-1, so the SS1 columns must follow the statement's select
            // order.
            for (int c = 1; c <= ss1::kColumnCount; ++c)
                SS1->setCell(c, r, db.FieldValue(c - 1));
            const QString weight = db.FieldValue(ss1::WEIGHT - 1);
            bool ok = false;
            // Blanks around the weight are ignored, so ' 12.50 ' adds 12.5. A value that is not a
            // number throws AppError naming the roll.
            const double kg = weight.trimmed().toDouble(&ok);
            if (!ok)
                throw AppError(QStringLiteral("단번 %1의 중량이 숫자가 아닙니다: '%2'")
                                   .arg(db.FieldValue(ss1::ROLL_NUM - 1), weight));
            total += kg;
            db.MoveNext();
        }
        v.SPCNT->caption = rollCountText(n);
        v.SPKG->caption = totalWeightText(total);
        db.CloseRecordset();
    });
}

} // namespace rollterm
