#pragma once
// Which machine button each machine of a section lands on: machines sharing their first character fill a
// column of ten from the top, a new first character starts at the top of the next column, and a group of more
// than ten flows on into the next column. In section 6 a name beginning with "D" never starts a new column.

#include "frame/statement_value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rollterm {

// Button indexes (1-based, may exceed 60) for the machine names in list order.
std::vector<int> machineButtonSlots(const QStringList& names, int section);

// The machine list query of a section ("1".."7"; the code is "0" + section, last two characters).
BoundStatement machineListQuery(const QString& section);

} // namespace rollterm
