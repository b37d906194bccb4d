/*
 * Binds the day or night board statement to a date and machine code trimmed of spaces, with the
 * section code passed as given.
 */
#include "terminal/board_query.h"

#include "statements/plant_statements.h"

namespace rollterm {

BoundStatement boardQuery(const QString& productionDate, const QString& shiftCaption,
                          const QString& sectionCode, const QString& machineCode) {
    return statements::board(shiftCaption == u"(Day)")
        .bind({{u"date", productionDate.trimmed()},
               {u"section", sectionCode},
               {u"machine", machineCode.trimmed()}});
}

} // namespace rollterm
