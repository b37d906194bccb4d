#pragma once
// The requirement grid SS: its 20 columns, the rows of one query with subtotal rows at the customer, style
// and fabric-step levels, and the memos the operator types into it.

#include "frame/db_access.h"
#include "frame/view_elements.h"

#include <vector>

namespace rollterm {

enum class RequirementRowKind { Empty, Data, FabricTotal, StyleTotal, CustomerTotal };

// Sums of the four quantity columns (order, today's shipment, cumulative shipment, remaining).
struct QuantitySums {
    double orderQty = 0, todayOut = 0, totalOut = 0, remaining = 0;
    void add(const QuantitySums& o) {
        orderQty += o.orderQty;
        todayOut += o.todayOut;
        totalOut += o.totalOut;
        remaining += o.remaining;
    }
};

namespace reqcol {
inline constexpr int ComCode = 1, Customer = 2, Buyer = 3, StyleNo = 4, Fabric = 5, Step = 6, DueDate = 7,
                     NameNo = 8, Combo = 9, OrderQty = 10, TodayOut = 11, TotalOut = 12, Remaining = 13,
                     ShipTo = 14, Memo = 15, SubCom = 16, OutCom = 17, Needles = 18, PoNo = 19, WsSerl = 20;
inline constexpr int Count = 20;
} // namespace reqcol

inline constexpr double kDataRowHeight = 20.4;

// The order quantity of a subtotal row as a 32-bit whole number: rounded to the nearest, halves to the even
// neighbour. Throws AppError outside the 32-bit range.
int roundHalfEven32(double value);

// Text of a quantity as received: a number, or empty for none (0). Throws AppError for anything else.
double quantityValue(const QString& text);

class RequirementGrid {
  public:
    explicit RequirementGrid(Grid& grid) : grid_(grid) {}

    Grid& grid() { return grid_; }
    // Headers, widths, hidden columns and number formats of the 20 columns; the memo column is editable.
    void setupColumns();
    // No rows, then one empty row.
    void clear();
    // Fills the grid from the open result set of the requirement procedure (rows sorted by customer, style
    // and fabric step), adding the subtotal rows. Returns the grand sums. Errors (a quantity that is not a
    // number, a fabric step of more than 32767 rows) leave the rows filled so far.
    QuantitySums fill(DbAccess& rows);
    // A subtotal row after the last row: "계" (fabric step), "소계" (style) or "합계" (customer). count > 0
    // on a "계" row merges the memo cells of the step's rows above it.
    void AddSubtotalRow(const QString& label, int orderQty, double todayOut, double totalOut,
                        double remaining, int count);

    RequirementRowKind rowKind(int row) const;
    // First and last data row of the fabric step that row belongs to; {0, 0} for a row of no step.
    std::pair<int, int> stepRows(int row) const;

    // The operator typed a memo into column 15 of row: every row of that fabric step takes the text and the
    // step is marked for saving. False (and the cell left empty) for a row that holds no fabric step.
    bool editMemo(int row, const QString& text);
    // The mark of a row: set on the first row of each fabric step whose memo was edited.
    bool isMarked(int row) const;
    void clearMarks();
    int markedCount() const;

  private:
    void appendRow(RequirementRowKind kind);

    Grid& grid_;
    std::vector<RequirementRowKind> kinds_; // one per grid row
    std::vector<int> stepStart_;            // data rows: first row of their fabric step; others 0
    std::vector<char> marks_;
};

} // namespace rollterm
