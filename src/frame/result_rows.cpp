/*
 * Stores cells row-major as indices into a text pool; add looks columns_ cells back, at the same
 * column one row up, and reuses that index when the text is equal. reset must therefore set the
 * column count first, and addRow must precede each row's values.
 */
#include "frame/result_rows.h"

namespace rollterm {

void ResultRows::reset(int columns) {
    columns_ = columns;
    rows_ = 0;
    cells_.clear();
    cells_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
}

void ResultRows::addRow() {
    ++rows_;
}

void ResultRows::add(const QString& value) {
    const std::size_t cell = nextCell();
    // The first row has nothing above it to share with.
    if (rows_ > 1) {
        const QString& above = texts_[cells_[cell - static_cast<std::size_t>(columns_)]];
        if (above.isNull() == value.isNull() && above == value) {
            cells_.push_back(cells_[cell - static_cast<std::size_t>(columns_)]);
            return;
        }
    }
    texts_.push_back(value);
    cells_.push_back(static_cast<quint32>(texts_.size() - 1));
}

void ResultRows::addSameAsAbove() {
    // The caller must ensure a row above exists; nothing is checked.
    cells_.push_back(cells_[nextCell() - static_cast<std::size_t>(columns_)]);
}

} // namespace rollterm
