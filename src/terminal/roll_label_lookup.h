#pragma once
// A saved roll's label texts, looked up by its roll number alone: the reprint by barcode and the printing of
// labels left waiting both go through it, so both print the same label.

#include "frame/db_access.h"
#include "labels/roll_label_fields.h"

#include <QString>

#include <optional>

namespace rollterm {

// The roll query, exactly as it is sent (the roll number between quotes, its quotes doubled).
BoundStatement rollLabelQuery(const QString& rollNumber);

// The query's columns for one roll.
struct RollLabelRow {
    QString customer, style, fabric, combo, lot, jobDate, machine, weight, needles;
};

// Runs the roll query on `db`: the roll's first row, nothing when no roll has the number, or the failure (a
// roll number the database cannot take as written is refused as a bad value, never sent).
DbResult<std::optional<RollLabelRow>> lookUpRollLabel(DbAccess& db, const QString& rollNumber);

// Fills the nine label texts from a looked-up roll, in the order the label fields are given.
void fillLabelFields(RollLabelFields& f, const QString& rollNumber, const RollLabelRow& row);

} // namespace rollterm
