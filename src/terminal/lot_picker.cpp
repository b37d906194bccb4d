// The lot picker: the lots registered for the order, twenty to a page; a tap writes the lot into the roll
// panel and into the grid row the panel was filled from. Sample orders type their lot on the keypad instead.

#include "terminal/frmfac.h"

#include "terminal/board_query.h"
#include "terminal/lot_grid.h"
#include "terminal/shift_list_query.h"

namespace rollterm {

void FRMFAC::OpenLotPicker() {
    IdleMilliseconds = 0;
    PickerTarget = view_.SPUP->visible ? 1 : 0;
    if (PickerTarget == 1) {
        const Grid* SS1 = view_.SS1;
        const int r = SelectedListRow;
        LotQueryKeys = {gridCell(SS1, ss1::STYLE_NO, r), gridCell(SS1, ss1::COM_CODE, r),
                        gridCell(SS1, ss1::NAME_NO, r), gridCell(SS1, ss1::PO_NO, r),
                        gridCell(SS1, ss1::WS_SERL, r)};
    } else {
        const Grid* SS = view_.SS;
        const int r = SelectedOrderRow;
        LotQueryKeys = {gridCell(SS, ss::STYLE_NO, r), gridCell(SS, ss::COM_CODE, r),
                        gridCell(SS, ss::NAME_NO, r), gridCell(SS, ss::PO_NO, r),
                        gridCell(SS, ss::WS_SERL, r)};
    }
    if (LotQueryKeys.STYLE_NO.contains(QStringLiteral("샘플"))) {
        // Sample yarn has no registered lots: the lot is typed on the keypad.
        ActiveInputField = QStringLiteral("SPLOT_NO");
        HighlightActiveField(ActiveInputField);
        return;
    }
    ActiveInputField.clear();
    LoadLotList();
    view_.sspLot->visible = true;
    view_.SP4->visible = false;
}

void FRMFAC::LoadLotList() {
    guarded([&] {
        Grid* g = view_.ssLot;
        g->setRowCount(0);
        g->setRowCount(kLotRows);
        const LotKeys& k = LotQueryKeys;
        if (!TerminalDb->OpenRecordset(
                lotListQuery(k.COM_CODE, k.PO_NO, k.WS_SERL, k.NAME_NO, ProductionDate()), 1, 3)) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (TerminalDb->IsEof()) {
            TerminalDb->CloseRecordset();
            return;
        }
        const int n = TerminalDb->RecordCount();
        if (n > 60)
            s_.messages.ok(
                QStringLiteral("Server Error"),
                texts::bilingual(
                    QStringLiteral("등록된 LOT NO가 너무 많습니다.  관리자에게 문의 하십시오.     "),
                    QStringLiteral("Too many registered LOT NO, please contact the administrator     ")),
                BoxIcon::Warning);
        TerminalDb->MoveFirst();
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

        const QString present = view_.LBLLOT_NO->caption.trimmed();
        CellPos current{1, 1};
        for (int i = 1; i <= n; ++i) {
            const CellPos at = lotCell(i);
            const QString lot = TerminalDb->FieldValue(0);
            g->setCell(at.col, at.row, lot);
            if (lot == present) current = at;
            TerminalDb->MoveNext();
        }
        if (n <= 20) {
            showColumnPage(*g, 1, kLotPageColumns);
            view_.lblLOT_PAGE->visible = false;
            view_.cmdLOT_MOVE[0]->visible = false;
            view_.cmdLOT_MOVE[1]->visible = false;
        } else {
            view_.lblLOT_PAGE->visible = true;
            view_.cmdLOT_MOVE[0]->visible = true;
            view_.cmdLOT_MOVE[1]->visible = true;
            ShowLotPage(lotPageOf(current.col));
        }
        TerminalDb->CloseRecordset();
        g->activeCol = current.col;
        g->activeRow = current.row;
    });
}

void FRMFAC::ShowLotPage(int firstColumn) {
    Grid* g = view_.ssLot;
    showColumnPage(*g, firstColumn, kLotPageColumns);
    view_.lblLOT_PAGE->caption = lotPageCaption(firstColumn, g->columnCount());
    if (firstColumn == 1) {
        view_.cmdLOT_MOVE[0]->enabled = false;
        view_.cmdLOT_MOVE[1]->enabled = true;
    } else {
        view_.cmdLOT_MOVE[0]->enabled = true;
        view_.cmdLOT_MOVE[1]->enabled = firstColumn + 1 != g->columnCount();
    }
}

void FRMFAC::cmdLOT_MOVE_Click(int i) {
    ShowLotPage(lotPageAfterMove(view_.ssLot->leftColumn, i, view_.ssLot->columnCount()));
}

void FRMFAC::ssLot_Click(int col, int row) {
    const QString lot = view_.ssLot->cell(col, row).trimmed();
    if (!lot.isEmpty()) {
        view_.LBLLOT_NO->caption = lot;
        if (PickerTarget == 1)
            view_.SS1->setCell(ss1::LOT_NO, SelectedListRow, lot);
        else
            view_.SS->setCell(ss::LOT_NO, SelectedOrderRow, lot);
    }
    view_.sspLot->visible = false;
    view_.SP4->visible = true;
}

void FRMFAC::btnLot_Close_Click() {
    view_.sspLot->visible = false;
    view_.SP4->visible = true;
}

} // namespace rollterm
