/*
 * Qt table model over a Grid. It turns Qt's 0-based indexes into the grid's 1-based column and
 * row, and serves cell text, colours and alignment, with each cell's style taking precedence. It
 * also gives headers and edit flags. Edits are written into the grid at once and handed to its
 * onCellEdited handler after the editor closes.
 */
#include "ui/grid_model.h"

#include "ui/view_binder.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace rollterm::ui {

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // Index (0, 0) is grid column 1, row 1.
    const int col = index.column() + 1, row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayText(grid_->cell(col, row));
    case Qt::BackgroundRole:
        // Without a style or a background the empty QVariant leaves the view's default.
        if (const auto* s = grid_->style(col, row); s && s->background) return toColor(*s->background);
        return {};
    case Qt::ForegroundRole:
        if (const auto* s = grid_->style(col, row); s && s->foreground) return toColor(*s->foreground);
        return {};
    case Qt::TextAlignmentRole: {
        // Precedence runs column alignment, then decimals >= 0 forcing right, then the cell style:
        // a left column with 2 decimals shows right unless its cell style says otherwise.
        Align a = grid_->columns[index.column()].align;
        if (grid_->columns[index.column()].decimals >= 0) a = Align::Right;
        if (const auto* s = grid_->style(col, row); s && s->align) a = *s->align;
        const int h = a == Align::Right    ? Qt::AlignRight
                      : a == Align::Center ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
        return QVariant(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        // Sections past the grid's columns get an empty header.
        if (section >= grid_->columnCount()) return QString();
        // Headers are laid out with runs of blanks where the grid breaks them into lines.
        static const QRegularExpression gap(QStringLiteral(" {3,}"));
        // Trimmed first so outer blanks make no empty line; "Roll   No" becomes "Roll\nNo", while
        // two blanks stay.
        return grid_->columns[section].header.trimmed().replace(gap, QStringLiteral("\n"));
    }
    // Rows are numbered from 1, as in the grid.
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_->isEditable(index.column() + 1, index.row() + 1)) f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    const int col = index.column() + 1, row = index.row() + 1;
    const QString text = value.toString();
    // Unchanged text returns false: no dataChanged and no handler call.
    if (text == grid_->cell(col, row)) return false;
    grid_->setCell(col, row, text);
    emit dataChanged(index, index);
    if (grid_->onCellEdited) {
        // The edit is handed on once the cell editor has closed, since the logic may rebuild the grid.
        Grid* g = grid_;
        // Values are captured by copy so the call does not depend on the index; with this as
        // context the call is dropped if the model is destroyed first.
        QTimer::singleShot(
            0, this, [g, col, row, text] { ViewBinder::deliver([=] { g->onCellEdited(col, row, text); }); });
    }
    return true;
}

} // namespace rollterm::ui
