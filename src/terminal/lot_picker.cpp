// The lot picker: the lots registered for the order, twenty to a page; a tap writes the lot into the roll
// panel and into the grid row the panel was filled from. Sample orders type their lot on the keypad instead.

#include "terminal/lot_picker.h"

#include "terminal/board_query.h"
#include "terminal/lot_grid.h"
#include "terminal/shift_list_query.h"

namespace rollterm {

namespace {

// Cells are trimmed so padding never reaches the query keys.
QString cellOf(const Grid* g, int col, int row) {
    return g->cell(col, row).trimmed();
}

} // namespace

// The list target uses SS1 and the board uses SS; choose writes the lot back into the same grid.
Grid* LotPicker::targetGrid() const {
    return target_ == PickerTarget::ListRow ? s_.view.SS1 : s_.view.SS;
}

void LotPicker::open(PickerTarget target, int row, const QString& productionDate) {
    target_ = target;
    row_ = row;
    const Grid* g = targetGrid();
    // Both grids hold the same five keys, but under different column constants (ss1 and ss).
    if (target_ == PickerTarget::ListRow)
        keys_ = {cellOf(g, ss1::STYLE_NO, row), cellOf(g, ss1::COM_CODE, row), cellOf(g, ss1::NAME_NO, row),
                 cellOf(g, ss1::PO_NO, row), cellOf(g, ss1::WS_SERL, row)};
    else
        keys_ = {cellOf(g, ss::STYLE_NO, row), cellOf(g, ss::COM_CODE, row), cellOf(g, ss::NAME_NO, row),
                 cellOf(g, ss::PO_NO, row), cellOf(g, ss::WS_SERL, row)};
    // A style containing this marker skips the query. The keypad's lot field is chosen, which also
    // clears the lot shown on the panel.
    if (keys_.STYLE_NO.contains(QStringLiteral("샘플"))) {
        // Sample yarn has no registered lots: the lot is typed on the keypad.
        keypad_.choose(QStringLiteral("SPLOT_NO"));
        return;
    }
    // The keypad gets no target, so keys pressed while the picker is open type nothing; the picker
    // then takes SP4's place.
    keypad_.setActiveField({});
    load(productionDate);
    s_.view.sspLot->visible = true;
    s_.view.SP4->visible = false;
}

void LotPicker::load(const QString& productionDate) {
    FrmfacView& v = s_.view;
    s_.guarded([&] {
        Grid* g = v.ssLot;
        // Dropping to 0 rows first discards the previous order's lots before ten empty rows are
        // laid out.
        g->setRowCount(0);
        g->setRowCount(kLotRows);
        DbAccess& db = *s_.db;
        if (!db.Query(
                lotListQuery(keys_.COM_CODE, keys_.PO_NO, keys_.WS_SERL, keys_.NAME_NO, productionDate))) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (db.IsEof()) {
            db.CloseRecordset();
            return;
        }
        const int n = db.RecordCount();
        // More than 60 lots only triggers a warning; all n are still loaded, into more columns.
        if (n > 60)
            s_.messages.ok(
                QStringLiteral("Server Error"),
                texts::bilingual(
                    QStringLiteral("등록된 LOT NO가 너무 많습니다.  관리자에게 문의 하십시오.     "),
                    QStringLiteral("Too many registered LOT NO, please contact the administrator     ")),
                BoxIcon::Warning);
        db.MoveFirst();
        // Resume clears the repaint suspension on every exit from the lambda, including an
        // exception from the database calls.
        g->repaintSuspended = true;
        struct Resume {
            Grid* g;
            ~Resume() { g->repaintSuspended = false; }
        } resume{g};
        g->setColumnCount(lotColumnCount(n));
        for (Grid::Column& c : g->columns) {
            c.width = kLotColumnWidth;
            c.align = Align::Center;
        }

        // The cursor lands on the lot already on the panel. With no match it stays on the first
        // cell, and with duplicates the last match wins.
        const QString present = v.LBLLOT_NO->caption.trimmed();
        CellPos current{1, 1};
        for (int i = 1; i <= n; ++i) {
            const CellPos at = lotCell(i);
            const QString lot = db.FieldValue(0);
            g->setCell(at.col, at.row, lot);
            if (lot == present) current = at;
            db.MoveNext();
        }
        // Up to 20 lots fit on one page, so the page label and buttons are hidden. Beyond that,
        // the page holding the present lot is shown.
        if (n <= 20) {
            showColumnPage(*g, 1, kLotPageColumns);
            v.lblLOT_PAGE->visible = false;
            v.cmdLOT_MOVE[0]->visible = false;
            v.cmdLOT_MOVE[1]->visible = false;
        } else {
            v.lblLOT_PAGE->visible = true;
            v.cmdLOT_MOVE[0]->visible = true;
            v.cmdLOT_MOVE[1]->visible = true;
            showPage(lotPageOf(current.col));
        }
        db.CloseRecordset();
        g->activeCol = current.col;
        g->activeRow = current.row;
    });
}

void LotPicker::showPage(int firstColumn) {
    FrmfacView& v = s_.view;
    Grid* g = v.ssLot;
    showColumnPage(*g, firstColumn, kLotPageColumns);
    v.lblLOT_PAGE->caption = lotPageCaption(firstColumn, g->columnCount());
    // The first page always enables "on": showPage is reached only with more than 20 lots, which
    // means at least four columns.
    if (firstColumn == 1) {
        v.cmdLOT_MOVE[0]->enabled = false;
        v.cmdLOT_MOVE[1]->enabled = true;
    } else {
        v.cmdLOT_MOVE[0]->enabled = true;
        v.cmdLOT_MOVE[1]->enabled = firstColumn + 1 != g->columnCount();
    }
}

void LotPicker::move(int direction) {
    const Grid* g = s_.view.ssLot;
    // The current page is read back from the grid's left column, which showColumnPage set.
    showPage(lotPageAfterMove(g->leftColumn, direction, g->columnCount()));
}

void LotPicker::choose(int col, int row) {
    const QString lot = s_.view.ssLot->cell(col, row).trimmed();
    // A tap on an empty cell writes nothing but still closes the picker.
    if (!lot.isEmpty()) {
        s_.view.LBLLOT_NO->caption = lot;
        targetGrid()->setCell(target_ == PickerTarget::ListRow ? ss1::LOT_NO : ss::LOT_NO, row_, lot);
    }
    close();
}

void LotPicker::close() {
    s_.view.sspLot->visible = false;
    // Shows SP4 again, which open hid.
    s_.view.SP4->visible = true;
}

} // namespace rollterm
