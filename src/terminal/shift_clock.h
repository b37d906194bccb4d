#pragma once
// The plant's two shifts: day 07:40-18:40, night 18:40-07:40; the night after midnight belongs to the
// production date on which it started. Boundaries fall on whole minutes (07:39:59 is night, 18:40:59 is day).

#include <QDateTime>
#include <QString>

namespace rollterm {

struct ShiftMoment {
    QString shiftText; // "(Day)" or "(Night)"
    QDate productionDate;
};

ShiftMoment shiftAt(const QDateTime& moment);

QString spacedDate(const QDate& d);  // "2026 / 12 / 11"
QString slashedDate(const QDate& d); // "2026/12/11"

} // namespace rollterm
