/*
 * Builds the roll label query for a roll number, reads the first row it returns into nine text
 * fields, and copies them into the label fields. No row gives an empty optional. The recordset is
 * closed on both the found and the not-found paths.
 */
#include "terminal/roll_label_lookup.h"

#include "statements/plant_statements.h"

namespace rollterm {

BoundStatement rollLabelQuery(const QString& rollNumber) {
    return statements::rollLabel().bind({{u"rollNumber", rollNumber}});
}

DbResult<std::optional<RollLabelRow>> lookUpRollLabel(DbAccess& db, const QString& rollNumber) {
    const DbStatus read = db.Query(rollLabelQuery(rollNumber));
    if (!read) return read.error();
    if (db.IsEof()) {
        db.CloseRecordset();
        return std::optional<RollLabelRow>();
    }
    RollLabelRow row;
    // The columns are read by position, so this order must match the query's column order:
    // customer is column 0 and needles is column 8.
    QString* columns[] = {&row.customer, &row.style,   &row.fabric, &row.combo,  &row.lot,
                          &row.jobDate,  &row.machine, &row.weight, &row.needles};
    for (int c = 0; c < 9; ++c)
        *columns[c] = db.FieldValue(c);
    db.CloseRecordset();
    return std::optional<RollLabelRow>(std::move(row));
}

// The roll number comes from the caller, not the row, and row.machine is not copied.
void fillLabelFields(RollLabelFields& f, const QString& rollNumber, const RollLabelRow& row) {
    f.LabelJobDate = row.jobDate;
    f.LabelRollNo = rollNumber;
    f.LabelStyleNo = row.style;
    f.LabelCustomerName = row.customer;
    f.LabelLotNo = row.lot;
    f.LabelFabricName = row.fabric;
    f.LabelComboName = row.combo;
    f.LabelWeight = row.weight;
    f.LabelNeedles = row.needles;
}

} // namespace rollterm
