/*
 * Pure paging arithmetic for the lot picker, plus showColumnPage for any paged grid. lotCell
 * places lots column by column and lotColumnCount sizes the grid. The page functions all work on
 * the first column of a page.
 */
#include "terminal/lot_grid.h"

#include "statements/plant_statements.h"

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

BoundStatement lotListQuery(const QString& comCode, const QString& poNo, const QString& wsSerl,
                            const QString& nameNo, const QString& productionDate) {
    return statements::lotList().bind({{u"com", comCode},
                                       {u"po", poNo},
                                       {u"wsSerl", wsSerl},
                                       {u"nameNo", nameNo},
                                       {u"date", productionDate}});
}

// Examples: 15 lots give t=1, which is odd, so 2 columns; 25 give t=2 and 25%20≠0, so 4; 40 give
// 4; 0 give 0.
int lotColumnCount(int lots) {
    // Ten lots to a column, whole pages of two columns.
    int t = lots / 10;
    if (t % 2 == 1) return t + 1;
    return lots % 20 != 0 ? t + 2 : t;
}

CellPos lotCell(int k) {
    return {(k - 1) / kLotRows + 1, (k - 1) % kLotRows + 1};
}

int lotPageOf(int column) {
    return column % 2 == 1 ? column : column - 1;
}

// Forward from column 3 of 4 gives 5, which is past the end, so it becomes 3; back from 1 gives
// -1, which is clamped to 1.
int lotPageAfterMove(int leftColumn, int direction, int columnCount) {
    int b = direction == 0 ? leftColumn - 2 : leftColumn + 2;
    if (columnCount < b) b = columnCount - 1;
    return b <= 0 ? 1 : b;
}

QString lotPageCaption(int firstColumn, int columnCount) {
    // Column 3 of 6 columns reads "2/3".
    return QString::number((firstColumn + 1) / 2) + u'/' + QString::number(columnCount / 2);
}

void showColumnPage(Grid& grid, int firstColumn, int pageColumns,
                    const std::function<bool(int)>& alwaysHidden) {
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const bool onPage = c >= firstColumn && c < firstColumn + pageColumns;
        grid.columns[static_cast<std::size_t>(c - 1)].hidden = !onPage || (alwaysHidden && alwaysHidden(c));
    }
    grid.leftColumn = firstColumn;
    ++grid.revision;
}

} // namespace rollterm
