#pragma once
// Paging of the pickers' grids, and the lot picker's rules: lots are written column by column, ten to a
// column; a page shows two adjacent columns (20 lots) and pages begin at the odd columns 1, 3, 5, ...

#include "frame/statement_value.h"
#include "frame/view_elements.h"

#include <QString>

#include <functional>

namespace rollterm {

inline constexpr int kLotRows = 10;
inline constexpr int kLotPageColumns = 2;
// Two lot columns fill the picker's grid on the 586-pixel panel.
inline constexpr double kLotColumnWidth = 34.5;

// The registered-lot procedure call for an order.
BoundStatement lotListQuery(const QString& comCode, const QString& poNo, const QString& wsSerl,
                            const QString& nameNo, const QString& productionDate);

// Columns of the lot grid for n lots: always even, two per 20 lots begun.
int lotColumnCount(int lots);

struct CellPos {
    int col = 0, row = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Where the k-th lot (from 1) stands.
CellPos lotCell(int k);

// The first column of the page that holds a column.
int lotPageOf(int column);

// The page a page button leads to from the page beginning at leftColumn: direction 0 back, 1 on; never past
// the last page nor before the first.
int lotPageAfterMove(int leftColumn, int direction, int columnCount);

// "page/pages", for example "1/3".
QString lotPageCaption(int firstColumn, int columnCount);

// Shows one page of a paged grid: columns firstColumn .. firstColumn + pageColumns - 1 are shown (unless
// alwaysHidden says otherwise), all others hidden, and the page's first column is the grid's left column. So
// the screen shows exactly one page whatever the width of the grid on screen.
void showColumnPage(Grid& grid, int firstColumn, int pageColumns,
                    const std::function<bool(int column)>& alwaysHidden = {});

} // namespace rollterm
