#pragma once
// Roll numbers: machine name, "-", YYMMDD of the production date, and a two-digit sequence per machine and
// production date counted over both shifts, starting at "01".

#include <QString>

#include <optional>

namespace rollterm {

// The sequence after the highest stored roll number (empty: none yet -> "01"). nullopt when the machine's 99
// numbers of the date are used up. Throws AppError when the number's last two characters are not digits.
std::optional<QString> nextRollSequence(const QString& highestRollNumber);

// machineName + "-" + characters 3-4, 6-7 and 9-10 of the production date ("YYYY/MM/DD") + sequence.
QString rollNumber(const QString& machineName, const QString& productionDate, const QString& sequence);

} // namespace rollterm
