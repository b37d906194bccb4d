/*
 * Assigns a section's machine names to numbered buttons and binds the machine list query for a
 * section.
 */
#include "terminal/machine_layout.h"

#include "statements/plant_statements.h"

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
        // Example: names A1, A2, B1 land on buttons 1, 2 and 11, because the change of first
        // character rounds j up to 10.
        if (j % 10 != 0) j += 10 - j % 10;
    }
    return places;
}

BoundStatement machineListQuery(const QString& section) {
    return statements::machineList().bind(
        {{u"section", QString(QStringLiteral("00") + section.trimmed()).right(2)}});
}

} // namespace rollterm
