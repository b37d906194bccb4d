/*
 * Derives the next two-digit roll sequence from the highest stored roll number, and assembles a
 * roll number from a machine name, a date and a sequence.
 */
#include "terminal/roll_number.h"

#include "frame/app_error.h"

namespace rollterm {

std::optional<QString> nextRollSequence(const QString& highest) {
    if (highest.isEmpty()) return QStringLiteral("01");
    const QString lastTwo = highest.right(2);
    // Both characters must be digits, so a sign such as in "-5" is not accepted as a number.
    bool ok = lastTwo.size() == 2 && lastTwo[0].isDigit() && lastTwo[1].isDigit();
    const int n = ok ? lastTwo.toInt(&ok) : 0;
    if (!ok) throw AppError(QStringLiteral("단번의 끝 두 자리가 숫자가 아닙니다: ") + highest);
    if (n >= 99) return std::nullopt;
    // The number is zero-padded and then cut to two characters: for n = 7, "008" gives "08"; for n
    // = 41, "0042" gives "42".
    return QString(QStringLiteral("00") + QString::number(n + 1)).right(2);
}

QString rollNumber(const QString& machineName, const QString& productionDate, const QString& sequence) {
    return machineName + u'-' + productionDate.mid(2, 2) + productionDate.mid(5, 2) +
           productionDate.mid(8, 2) + sequence;
}

} // namespace rollterm
