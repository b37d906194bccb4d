#pragma once
// The benchmarks' plant: a demo plant with years of roll history, generated once into a file and reused.

#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace rollterm::bench {

// The moment the benchmark plant's history ends on (a day shift).
inline QDateTime benchMoment() {
    return QDateTime(QDate(2026, 12, 11), QTime(10, 15));
}

// Creates the plant file with `years` of history when it does not exist yet; reports progress to `out`.
// False (with the reason written to `out`) when it cannot be made.
bool ensureBenchPlant(const QString& file, int years, QTextStream& out);

} // namespace rollterm::bench
