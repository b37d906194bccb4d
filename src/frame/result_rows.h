#pragma once
// The rows of one result set as the database layer holds them: every cell an index into one pool of texts, so
// that a value equal to the one above it in its column is held once however many rows repeat it. Grouped
// results (the requirement log: customer, style and fabric step row after row) are mostly such repeats, and a
// cell costs four bytes instead of a text of its own.

#include <QString>

#include <vector>

namespace rollterm {

class ResultRows {
  public:
    // No rows; each row to come has `columns` values.
    void reset(int columns);
    void clear() { reset(0); }
    int columnCount() const { return columns_; }
    int rowCount() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    // Starts a row; its values follow in column order.
    void addRow();
    // The next value of the row being added; a value equal to the one above it (null and empty kept apart)
    // shares that text.
    void add(const QString& value);
    // The next value of the row being added is the one above it (the caller has already compared them).
    void addSameAsAbove();

    const QString& at(int row, int column) const {
        return texts_[cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column)]];
    }

  private:
    std::size_t nextCell() const { return cells_.size(); }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<quint32> cells_; // row-major
    std::vector<QString> texts_;
};

} // namespace rollterm
