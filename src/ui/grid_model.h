#pragma once
// A table model over a Grid element: rows and columns as the grid holds them (1-based there, 0-based here),
// cell colours and alignment, editable columns. It reads the grid directly, so tens of thousands of rows cost
// nothing until they are drawn.

#include "frame/view_elements.h"

#include <QAbstractTableModel>

namespace rollterm::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridModel(Grid* grid, QObject* parent = nullptr) : QAbstractTableModel(parent), grid_(grid) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_->rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void refresh() {
        beginResetModel();
        endResetModel();
    }

  private:
    Grid* grid_;
};

} // namespace rollterm::ui
