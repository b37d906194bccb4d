#include "frame/view_elements.h"

#include "frame/number_text.h"

#include <algorithm>

namespace rollterm {

bool Element::isShown() const {
    for (const Element* e = this; e; e = e->parent)
        if (!e->visible) return false;
    return true;
}

void TextBox::setText(const QString& text) {
    caption = maxLength > 0 ? text.left(maxLength) : text;
}

void Grid::setRowCount(int rows) {
    if (rows < 0) rows = 0;
    const std::size_t cols = columns.size();
    cells_.resize(static_cast<std::size_t>(rows) * cols);
    if (rows < rows_) {
        std::erase_if(styles_, [rows](const auto& kv) { return kv.first.second > rows; });
        std::erase_if(rowHeights_, [rows](const auto& kv) { return kv.first > rows; });
        std::erase_if(spans, [rows](const Span& s) { return s.row + s.rowCount - 1 > rows; });
    }
    rows_ = rows;
    ++revision;
}

void Grid::setColumnCount(int cols) {
    if (cols < 0) cols = 0;
    const std::size_t oldCols = columns.size();
    std::vector<QString> cells(static_cast<std::size_t>(rows_) * cols);
    for (int r = 0; r < rows_; ++r)
        for (std::size_t c = 0; c < std::min<std::size_t>(oldCols, cols); ++c)
            cells[r * cols + c] = std::move(cells_[r * oldCols + c]);
    cells_ = std::move(cells);
    columns.resize(cols);
    ++revision;
}

QString Grid::cell(int col, int row) const {
    if (col < 1 || row < 1 || col > columnCount() || row > rows_) return {};
    return cells_[static_cast<std::size_t>(row - 1) * columns.size() + (col - 1)];
}

void Grid::setCell(int col, int row, const QString& text) {
    if (col < 1 || row < 1 || col > columnCount() || row > rows_) return;
    const Column& c = columns[col - 1];
    QString shown = text;
    if (c.decimals >= 0 && !text.trimmed().isEmpty()) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (ok) shown = formatFixed(v, c.decimals, c.thousands);
    }
    cells_[static_cast<std::size_t>(row - 1) * columns.size() + (col - 1)] = shown;
    ++revision;
}

const Grid::CellStyle* Grid::style(int col, int row) const {
    auto it = styles_.find({col, row});
    return it == styles_.end() ? nullptr : &it->second;
}

Grid::CellStyle& Grid::styleAt(int col, int row) {
    ++revision;
    return styles_[{col, row}];
}

void Grid::setRowHeight(int row, double height) {
    rowHeights_[row] = height;
    ++revision;
}

double Grid::rowHeight(int row) const {
    auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? defaultRowHeight : it->second;
}

void Grid::clear() {
    cells_.clear();
    styles_.clear();
    rowHeights_.clear();
    spans.clear();
    rows_ = 0;
    ++revision;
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
    for (std::size_t i = 0; i < n; ++i)
        if (tabOrder[i] == focused_) start = i + 1;
    for (std::size_t k = 0; k < n; ++k) {
        Element* e = tabOrder[(start + k) % n];
        if (e != focused_ && e->isShown() && e->enabled) {
            moveFocus(e);
            return;
        }
    }
}

bool Grid::isEditable(int col, int row) const {
    if (std::find(editableColumns.begin(), editableColumns.end(), col) == editableColumns.end()) return false;
    return !cellEditable || cellEditable(col, row);
}

QString indexedName(const QString& base, int index) {
    return base + u'(' + QString::number(index) + u')';
}

} // namespace rollterm
