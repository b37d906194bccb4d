/*
 * Builds the requirement grid from one sorted query result. Each result row becomes a data row,
 * and when the customer, style or fabric-step keys change, subtotal rows close the finished
 * groups. Three vectors parallel to the grid rows hold each row's kind, its step's first row and a
 * save mark; only appendRow grows them, and clear and fill reset them, so there is one entry per
 * row. The step start lets a memo typed on any data row spread over its whole step.
 */
#include "reqlog/requirement_grid.h"

#include "frame/app_error.h"
#include "frame/number_text.h"

#include <array>
#include <cmath>
#include <limits>

namespace rollterm {
namespace {

// The wider the group, the darker its grey: customer darkest, fabric step lightest; all totals
// share the blue ink.
const Rgb kCustomerTotalGround{220, 220, 220};
const Rgb kStyleTotalGround{230, 230, 230};
const Rgb kFabricTotalGround{240, 240, 240};
const Rgb kTotalInk{0, 0, 250};

// Key texts of a result row that open the groups: customer (0, 1), style (3), fabric step (4, 19, 5, 6).
struct GroupKeys {
    // k holds result columns 0, 1, 3, 4, 19, 5, 6: k[0..1] customer, k[2] style, k[3..6] fabric
    // step. fill tests the wider change first, so it also closes the narrower groups.
    std::array<QString, 7> k;
    bool customerDiffers(const GroupKeys& o) const { return k[0] != o.k[0] || k[1] != o.k[1]; }
    bool styleDiffers(const GroupKeys& o) const { return k[2] != o.k[2]; }
    bool fabricDiffers(const GroupKeys& o) const {
        return k[3] != o.k[3] || k[4] != o.k[4] || k[5] != o.k[5] || k[6] != o.k[6];
    }
};

} // namespace

int roundHalfEven32(double value) {
    if (!std::isfinite(value)) throw AppError(QStringLiteral("오버플로"));
    double r = std::round(value); // halves away from zero
    // std::round moves halves away from zero, so an exact half that rounded to an odd number is
    // stepped back toward zero. Example: 2.5 becomes 3, which is odd, so 2; -2.5 becomes -3, then
    // -2; 3.5 stays 4.
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(r, 2.0) != 0) r -= std::copysign(1.0, value);
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        throw AppError(QStringLiteral("오버플로"));
    return static_cast<int>(r);
}

double quantityValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0; // a NULL quantity: nothing ordered or shipped
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw AppError(QStringLiteral("형식이 일치하지 않습니다. (수량: ") + t + u')');
    return v;
}

void RequirementGrid::setupColumns() {
    struct Def {
        const char16_t* header;
        bool hidden;
        double width;
        bool number;
    };
    static const Def defs[reqcol::Count] = {
        {u"COM_CODE", true, 0, false},  {u"거래처", false, 6, false},    {u"BUYER", false, 9, false},
        {u"STYLE NO", false, 9, false}, {u"원단명", false, 16, false},   {u"차수", false, 2.5, false},
        {u"납기", false, 8.5, false},   {u"NAME_NO", true, 0, false},    {u"콤보", false, 13.08, false},
        {u"오더량", false, 7.5, true},  {u"금일출고", false, 7.5, true}, {u"출고누계", false, 7.5, true},
        {u"잔량", false, 7.5, true},    {u"출고처", false, 0, false},    {u"전달사항", false, 14.58, false},
        {u"SUB_COM", true, 0, false},   {u"OUT_COM", true, 0, false},    {u"침수", false, 0, true},
        {u"PO_NO", true, 0, false},     {u"WS_SERL", true, 0, false}};
    grid_.setColumnCount(reqcol::Count);
    for (int c = 0; c < reqcol::Count; ++c) {
        Grid::Column& col = grid_.columns[c];
        col.header = QString::fromUtf16(defs[c].header);
        col.hidden = defs[c].hidden;
        col.width = defs[c].width;
        if (defs[c].number) {
            // defs is 0-based and reqcol 1-based, hence c + 1: defs 9 to 12 are the quantities
            // (one decimal, thousands separators); defs 17, the needle count, gets no decimals.
            const bool quantity = c + 1 >= reqcol::OrderQty && c + 1 <= reqcol::Remaining;
            col.decimals = quantity ? 1 : 0; // quantities: "#,##0.0"; the needle count: whole number
            col.thousands = quantity;
            col.align = Align::Right;
        }
    }
    grid_.editableColumns = {reqcol::Memo};
    // Subtotal and empty rows refuse edits even in the memo column.
    grid_.cellEditable = [this](int col, int row) {
        return col == reqcol::Memo && rowKind(row) == RequirementRowKind::Data;
    };
}

void RequirementGrid::appendRow(RequirementRowKind kind) {
    const int row = grid_.rowCount() + 1;
    grid_.setRowCount(row);
    int start = 0;
    // A data row right after a data row takes over that row's step start; otherwise it starts its
    // own step. Example: data rows 5 to 7 below a 계 row get 5, 5, 5.
    if (kind == RequirementRowKind::Data)
        start = (row > 1 && kinds_.size() >= static_cast<std::size_t>(row - 1) &&
                 kinds_[row - 2] == RequirementRowKind::Data)
                    ? stepStart_[row - 2]
                    : row;
    kinds_.push_back(kind);
    stepStart_.push_back(start);
    marks_.push_back(0);
}

void RequirementGrid::clear() {
    grid_.setRowCount(0);
    kinds_.clear();
    stepStart_.clear();
    marks_.clear();
    appendRow(RequirementRowKind::Empty);
}

QuantitySums RequirementGrid::fill(DbAccess& rows) {
    grid_.setRowCount(0);
    kinds_.clear();
    stepStart_.clear();
    marks_.clear();
    QuantitySums grand;
    if (rows.IsEof()) {
        appendRow(RequirementRowKind::Empty);
        return grand;
    }
    rows.MoveFirst();
    const int n = rows.RecordCount();
    QuantitySums fabric, style, customer;
    int fabricRows = 0;
    GroupKeys previous;
    // Only a subtotal's order quantity is rounded to a whole number; the other sums keep their
    // fractions. The count matters only on the 계 row.
    auto closeFabric = [&](int count) {
        AddSubtotalRow(QStringLiteral("계"), roundHalfEven32(fabric.orderQty), fabric.todayOut,
                       fabric.totalOut, fabric.remaining, count);
    };
    auto closeStyle = [&](int count) {
        AddSubtotalRow(QStringLiteral("소계"), roundHalfEven32(style.orderQty), style.todayOut,
                       style.totalOut, style.remaining, count);
    };
    auto closeCustomer = [&](int count) {
        AddSubtotalRow(QStringLiteral("합계"), roundHalfEven32(customer.orderQty), customer.todayOut,
                       customer.totalOut, customer.remaining, count);
    };
    for (int i = 1; i <= n; ++i) {
        GroupKeys current;
        const int keyColumns[7] = {0, 1, 3, 4, 19, 5, 6};
        for (int k = 0; k < 7; ++k)
            current.k[k] = rows.FieldValue(keyColumns[k]);
        // Groups close before the new row is added and before its quantities join the sums, so
        // each subtotal holds only the rows above it. Example: keys A/S1/F1, A/S1/F1, A/S1/F2,
        // B/S2/F3 give data, data, 계, data, 계, 소계, 합계, data, and after the loop 계, 소계, 합계.
        if (i > 1) {
            if (current.customerDiffers(previous)) {
                closeFabric(fabricRows);
                closeStyle(fabricRows);
                closeCustomer(fabricRows);
                fabric = style = customer = {};
                fabricRows = 0;
            } else if (current.styleDiffers(previous)) {
                closeFabric(fabricRows);
                closeStyle(fabricRows);
                fabric = style = {};
                fabricRows = 0;
            } else if (current.fabricDiffers(previous)) {
                closeFabric(fabricRows);
                fabric = {};
                fabricRows = 0;
            }
        }
        // Checked before the row is added, so the step's earlier rows stay in the grid.
        if (fabricRows >= 32767) throw AppError(QStringLiteral("오버플로"));
        ++fabricRows;
        appendRow(RequirementRowKind::Data);
        const int row = grid_.rowCount();
        const int cols = grid_.columnCount();
        // The four quantities are read once: the number goes into the grid and into the sums; a text that is
        // not a number is shown as it stands and then stops the fill.
        double quantities[4] = {0, 0, 0, 0};
        QString badQuantity;
        for (int c = 1; c <= cols; ++c) {
            const QString value = rows.FieldValue(c - 1);
            if (c >= reqcol::OrderQty && c <= reqcol::Remaining) {
                double v = 0;
                if (readPlainDecimal(value, v)) { // the usual case, without trimming or a full parse
                    grid_.setNumber(c, row, v);
                    quantities[c - reqcol::OrderQty] = v;
                    continue;
                }
                const QString t = value.trimmed();
                bool ok = false;
                // An empty or blank quantity leaves ok false: its text goes into the cell
                // unchanged and it adds 0 to the sums.
                v = t.isEmpty() ? 0 : t.toDouble(&ok);
                if (ok) {
                    grid_.setNumber(c, row, v);
                    quantities[c - reqcol::OrderQty] = v;
                    continue;
                }
                // Only the first unreadable quantity is kept; the rest of the row is still
                // written.
                if (!t.isEmpty() && badQuantity.isNull()) badQuantity = value;
            }
            grid_.setCell(c, row, value);
        }
        grid_.setRowHeight(row, kDataRowHeight);
        previous = current;
        // The offending row stays in the grid and previous already names it, but its quantities
        // join no sum.
        if (!badQuantity.isNull()) quantityValue(badQuantity); // throws: the quantity is not a number
        const QuantitySums values{quantities[0], quantities[1], quantities[2], quantities[3]};
        fabric.add(values);
        style.add(values);
        customer.add(values);
        grand.add(values);
        rows.MoveNext();
    }
    // The last groups close with count 0, so these rows add no memo span.
    closeFabric(0);
    closeStyle(0);
    closeCustomer(0);
    return grand;
}

void RequirementGrid::AddSubtotalRow(const QString& label, int orderQty, double todayOut, double totalOut,
                                     double remaining, int count) {
    // Keys come from the row above before the new row exists: a data row for 계, the 계 row for 소계,
    // the 소계 row for 합계. This is why fill closes the narrowest group first.
    const int last = grid_.rowCount();
    const int keyCols[7] = {reqcol::ComCode, reqcol::Customer, reqcol::StyleNo, reqcol::Fabric,
                            reqcol::WsSerl,  reqcol::Step,     reqcol::DueDate};
    QString keys[7];
    for (int k = 0; k < 7; ++k)
        keys[k] = grid_.cell(keyCols[k], last).trimmed();

    RequirementRowKind kind;
    int labelCol;
    Rgb ground;
    if (label == u"계") {
        kind = RequirementRowKind::FabricTotal;
        labelCol = reqcol::Combo;
        ground = kFabricTotalGround;
    } else if (label == u"소계") {
        kind = RequirementRowKind::StyleTotal;
        labelCol = reqcol::Buyer;
        ground = kStyleTotalGround;
    } else {
        kind = RequirementRowKind::CustomerTotal;
        labelCol = reqcol::Customer;
        ground = kCustomerTotalGround;
    }
    appendRow(kind);
    const int r = grid_.rowCount();
    switch (kind) {
    case RequirementRowKind::FabricTotal:
        for (int k = 0; k < 7; ++k)
            grid_.setCell(keyCols[k], r, keys[k]);
        grid_.setCell(reqcol::Combo, r, label);
        // The span covers the count rows just above, which are the step's data rows. Example: step
        // rows 5 to 7 and 계 at row 8 give a span from row 5, 3 rows long.
        if (count > 0) grid_.spans.push_back({reqcol::Memo, r - count, count}); // one memo per fabric step
        break;
    case RequirementRowKind::StyleTotal:
        grid_.setCell(reqcol::ComCode, r, keys[0]);
        grid_.setCell(reqcol::Customer, r, keys[1]);
        grid_.setCell(reqcol::Buyer, r, label);
        break;
    default:
        grid_.setCell(reqcol::ComCode, r, keys[0]);
        grid_.setCell(reqcol::Customer, r, label);
        break;
    }
    grid_.setNumber(reqcol::OrderQty, r, orderQty);
    grid_.setNumber(reqcol::TodayOut, r, todayOut);
    grid_.setNumber(reqcol::TotalOut, r, totalOut);
    grid_.setNumber(reqcol::Remaining, r, remaining);
    for (int c = 1; c <= reqcol::Count; ++c) {
        Grid::CellStyle s;
        // The label column and the columns after it are shaded and inked; the columns up to it are
        // centred. Example: a 소계 row shades columns 3 to 20 and centres 1 to 3.
        if (c >= labelCol) {
            s.background = ground;
            s.foreground = kTotalInk;
        }
        if (c <= labelCol) s.align = Align::Center;
        grid_.setStyle(c, r, s);
    }
}

RequirementRowKind RequirementGrid::rowKind(int row) const {
    // Out-of-range rows, 0 included, count as Empty, so callers and the walk in stepRows need no
    // bounds check.
    if (row < 1 || row > static_cast<int>(kinds_.size())) return RequirementRowKind::Empty;
    return kinds_[row - 1];
}

std::pair<int, int> RequirementGrid::stepRows(int row) const {
    if (rowKind(row) != RequirementRowKind::Data) return {0, 0};
    const int first = stepStart_[row - 1];
    int last = row;
    // stepStart_[last] belongs to row last + 1; the walk stops at a subtotal row or a new step.
    // Example: for a step on rows 5 to 7, row 6 gives {5, 7}.
    while (rowKind(last + 1) == RequirementRowKind::Data && stepStart_[last] == first)
        ++last;
    return {first, last};
}

bool RequirementGrid::editMemo(int row, const QString& text) {
    const auto [first, last] = stepRows(row);
    if (first == 0) {
        if (row >= 1 && row <= grid_.rowCount()) grid_.setCell(reqcol::Memo, row, QString());
        return false;
    }
    for (int r = first; r <= last; ++r)
        grid_.setCell(reqcol::Memo, r, text);
    // Only the first row carries the mark, so markedCount counts steps and a save writes each step
    // once.
    marks_[first - 1] = 1;
    return true;
}

bool RequirementGrid::isMarked(int row) const {
    return row >= 1 && row <= static_cast<int>(marks_.size()) && marks_[row - 1];
}

void RequirementGrid::clearMarks() {
    std::fill(marks_.begin(), marks_.end(), 0);
}

int RequirementGrid::markedCount() const {
    int n = 0;
    for (char m : marks_)
        n += m ? 1 : 0;
    return n;
}

} // namespace rollterm
