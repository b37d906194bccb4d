/*
 * Implements the behaviour of the view elements: the grid's cell store with its shared text pool,
 * style palette and change tracking, and the window's element table with its focus rules. Grid
 * cells and styles are row-major vectors of 1-based ids addressed through at(). Cell writes go
 * through store, and style writes through setStyle; both call touchRow, so a renderer can collect
 * the changed rows with takeChangedRows. Changes of shape also bump layoutRevision. ViewForm bumps
 * focusRevision on every setFocus, which is how moveFocus tells that a focus-lost handler placed
 * the focus itself.
 */
#include "frame/view_elements.h"

#include "frame/number_text.h"

#include <algorithm>

namespace rollterm {

bool Element::isShown() const {
    // The walk goes up the parent chain, so any hidden ancestor hides the element.
    for (const Element* e = this; e; e = e->parent)
        if (!e->visible) return false;
    return true;
}

void TextBox::setText(const QString& text) {
    // A maxLength of zero or less keeps the whole text; with maxLength 4, "ABCDEF" becomes "ABCD".
    caption = maxLength > 0 ? text.left(maxLength) : text;
}

void Grid::setRowCount(int rows) {
    if (rows < 0) rows = 0;
    const std::size_t cols = columns.size();
    const std::size_t cells = static_cast<std::size_t>(rows) * cols;
    // Rows are the outer dimension, so growing or shrinking only adds or drops whole rows at the
    // end and existing cells keep their positions; styles and heights are resized only once they
    // exist.
    cells_.resize(cells);
    if (!styles_.empty()) styles_.resize(cells);
    if (!rowHeights_.empty()) rowHeights_.resize(static_cast<std::size_t>(rows));
    // Drops spans that end past the new last row: with rows 5, a span at row 4 with rowCount 3
    // ends at 6 and goes, while one ending at 5 stays.
    if (rows < rows_) std::erase_if(spans, [rows](const Span& s) { return s.row + s.rowCount - 1 > rows; });
    // With no rows left, no cell refers to the pools any more, so they are emptied; otherwise
    // texts_ only grows.
    if (rows == 0) {
        texts_.clear();
        styles_.clear();
        palette_.clear();
        rowHeights_.clear();
    }
    // Clamps the pending change range; changed rows 7..9 with rows 5 become 7..5, and the next
    // line resets that to {0, 0}.
    if (changedLast_ > rows) changedLast_ = rows;
    if (changedFirst_ > changedLast_) changedFirst_ = changedLast_ = 0;
    rows_ = rows;
    ++revision;
    ++layoutRevision;
}

void Grid::setColumnCount(int cols) {
    if (cols < 0) cols = 0;
    const std::size_t oldCols = columns.size();
    const std::size_t keep = std::min<std::size_t>(oldCols, static_cast<std::size_t>(cols));
    // Moves each kept cell to its place under the new width. With 2 rows going from 3 to 2
    // columns, row 2 column 1 moves from index 3 to index 2. Cells of dropped columns are lost,
    // and new columns start at id 0.
    auto reshape = [&](auto& v) {
        if (v.empty()) return;
        std::remove_reference_t<decltype(v)> out(static_cast<std::size_t>(rows_) * cols);
        for (std::size_t r = 0; r < static_cast<std::size_t>(rows_); ++r)
            for (std::size_t c = 0; c < keep; ++c)
                out[r * cols + c] = v[r * oldCols + c];
        v = std::move(out);
    };
    if (cells_.empty())
        cells_.resize(static_cast<std::size_t>(rows_) * cols);
    else
        reshape(cells_);
    reshape(styles_);
    columns.resize(cols);
    ++revision;
    ++layoutRevision;
}

QString Grid::cell(int col, int row) const {
    if (col < 1 || row < 1 || col > columnCount() || row > rows_) return {};
    // Id 0 is an empty cell; any other id is one past its index in texts_.
    const quint32 id = cells_[at(col, row)];
    return id ? texts_[id - 1] : QString();
}

void Grid::touchRow(int row) {
    // changedFirst_ 0 means nothing is pending, so the first touched row always sets it.
    if (changedFirst_ == 0 || row < changedFirst_) changedFirst_ = row;
    if (row > changedLast_) changedLast_ = row;
    ++revision;
}

void Grid::store(int col, int row, const QString& shown) {
    quint32& id = cells_[at(col, row)];
    touchRow(row);
    // Empty text needs no pool entry. A replaced text is never freed from texts_; it stays until
    // clear or setRowCount(0).
    if (shown.isEmpty()) {
        id = 0;
        return;
    }
    if (id && texts_[id - 1] == shown) return;
    // Sharing with the row above keeps one copy of a value repeated down a column.
    if (row > 1) {
        const quint32 above = cells_[at(col, row - 1)];
        if (above && texts_[above - 1] == shown) {
            id = above;
            return;
        }
    }
    texts_.push_back(shown);
    id = static_cast<quint32>(texts_.size());
}

void Grid::setCell(int col, int row, const QString& text) {
    if (col < 1 || row < 1 || col > columnCount() || row > rows_) return;
    const Column& c = columns[col - 1];
    double number = 0;
    // A number column first tries readPlainDecimal, then the trimmed text as a double; either way
    // the stored text is the formatted number, and text that is neither is stored as it stands.
    if (c.decimals >= 0 && readPlainDecimal(text, number)) {
        store(col, row, formatFixed(number, c.decimals, c.thousands));
        return;
    }
    if (c.decimals >= 0 && !text.trimmed().isEmpty()) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (ok) {
            store(col, row, formatFixed(v, c.decimals, c.thousands));
            return;
        }
    }
    store(col, row, text);
}

void Grid::setNumber(int col, int row, double value) {
    if (col < 1 || row < 1 || col > columnCount() || row > rows_) return;
    const Column& c = columns[col - 1];
    store(col, row,
          c.decimals >= 0 ? formatFixed(value, c.decimals, c.thousands) : QString::number(value, 'g', 17));
}

const Grid::CellStyle* Grid::style(int col, int row) const {
    if (styles_.empty() || col < 1 || row < 1 || col > columnCount() || row > rows_) return nullptr;
    const quint16 id = styles_[at(col, row)];
    return id ? &palette_[id - 1] : nullptr;
}

void Grid::setStyle(int col, int row, const CellStyle& style) {
    if (col < 1 || row < 1 || col > columnCount() || row > rows_) return;
    // Equal styles share one palette entry, found by a linear search.
    auto it = std::find(palette_.begin(), palette_.end(), style);
    if (it == palette_.end()) {
        // Ids are quint16 with 0 meaning none, so at most 0xFFFF styles fit; a style that would
        // need more is ignored.
        if (palette_.size() >= 0xFFFF) return; // a grid of more distinct looks than any window uses
        palette_.push_back(style);
        it = palette_.end() - 1;
    }
    // Style ids are allocated with the first styled cell, one per cell.
    if (styles_.empty()) styles_.resize(cells_.size());
    styles_[at(col, row)] = static_cast<quint16>(it - palette_.begin() + 1);
    touchRow(row);
}

void Grid::setRowHeight(int row, double height) {
    if (row < 1 || row > rows_) return;
    if (rowHeights_.empty()) rowHeights_.resize(static_cast<std::size_t>(rows_));
    rowHeights_[row - 1] = height;
    ++revision;
    ++layoutRevision;
}

double Grid::rowHeight(int row) const {
    // A row with no stored height, or a height of 0, falls back to defaultRowHeight.
    if (row < 1 || row > static_cast<int>(rowHeights_.size()) || rowHeights_[row - 1] == 0)
        return defaultRowHeight;
    return rowHeights_[row - 1];
}

std::pair<int, int> Grid::takeChangedRows() {
    const std::pair<int, int> r{changedFirst_, changedLast_};
    // Resetting here reports each changed row range only once.
    changedFirst_ = changedLast_ = 0;
    return r;
}

void Grid::clear() {
    cells_.clear();
    texts_.clear();
    styles_.clear();
    palette_.clear();
    rowHeights_.clear();
    spans.clear();
    rows_ = 0;
    changedFirst_ = changedLast_ = 0;
    ++revision;
    ++layoutRevision;
}

ViewForm::ViewForm(QString name_, QString caption_) : name(std::move(name_)), caption(std::move(caption_)) {}

Element* ViewForm::add(ElementKind kind, const QString& name, Element* parent) {
    return add<Element>(parent, kind, name);
}

Element* ViewForm::find(const QString& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

std::vector<Element*> ViewForm::all() const {
    std::vector<Element*> out;
    out.reserve(elements_.size());
    for (const auto& e : elements_)
        out.push_back(e.get());
    return out;
}

void ViewForm::setFocus(Element* e) {
    // The revision rises and onFocus fires even when e already has the focus; keepFocus is the way
    // to avoid that.
    focused_ = e;
    ++focusRevision_;
    if (e && e->onFocus) e->onFocus();
}

void ViewForm::keepFocus(Element* e) {
    if (e == focused_)
        ++focusRevision_;
    else
        setFocus(e);
}

void ViewForm::moveFocus(Element* to) {
    Element* from = focused_;
    if (from == to) return;
    if (from && from->onFocusLost) {
        // Any setFocus or keepFocus inside the handler raises the revision.
        const quint64 before = focusRevision_;
        from->onFocusLost();
        if (focusRevision_ != before) return; // the handler placed the focus itself
    }
    setFocus(to);
}

void ViewForm::focusNext() {
    if (tabOrder.empty()) return;
    const auto n = tabOrder.size();
    std::size_t start = 0;
    // If the focused element appears more than once, its last entry counts; if it is absent, the
    // search starts at the front.
    for (std::size_t i = 0; i < n; ++i)
        if (tabOrder[i] == focused_) start = i + 1;
    // Wraps around the list, skipping the focused element and any that are hidden or disabled.
    // With 3 entries and the focus at index 2, it tries 0, 1 and then 2; if none qualifies the
    // focus stays.
    for (std::size_t k = 0; k < n; ++k) {
        Element* e = tabOrder[(start + k) % n];
        if (e != focused_ && e->isShown() && e->enabled) {
            moveFocus(e);
            return;
        }
    }
}

bool Grid::isEditable(int col, int row) const {
    // The column must be listed; cellEditable can then refuse single cells within it.
    if (std::find(editableColumns.begin(), editableColumns.end(), col) == editableColumns.end()) return false;
    return !cellEditable || cellEditable(col, row);
}

QString indexedName(const QString& base, int index) {
    return base + u'(' + QString::number(index) + u')';
}

} // namespace rollterm
