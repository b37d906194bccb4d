#include "terminal/machine_layout.h"

#include "frame/number_text.h"

namespace rollterm {

std::vector<int> machineButtonSlots(const QStringList& names, int section) {
    std::vector<int> places;
    int j = 0;
    for (int r = 0; r < names.size(); ++r) {
        ++j;
        places.push_back(j);
        if (r + 1 >= names.size()) break;
        const QString& next = names[r + 1];
        if (next.left(1) == names[r].left(1)) continue;
        if (section == 6 && next.startsWith(u'D')) continue;
        if (j % 10 != 0) j += 10 - j % 10;
    }
    return places;
}

QString machineListQuery(const QString& section) {
    const QString nn = QString(QStringLiteral("00") + section.trimmed()).right(2);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral(" SELECT ") + crlf + QStringLiteral(" MACH_CODE, MACH_NAME AS MACH_NAME ") + crlf +
           QStringLiteral(" From MK_MACHINE ") + crlf + QStringLiteral(" WHERE USE_YN = 'Y' ") + crlf +
           QStringLiteral(" AND FT_CODE = '") + sqlQuoted(nn) + QStringLiteral("' ") + crlf +
           QStringLiteral(" ORDER BY MACH_NAME ") + crlf;
}

} // namespace rollterm
