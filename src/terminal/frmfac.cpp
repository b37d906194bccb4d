/*
 * Wires the main window. The constructor hands each owned part the same FrameServices, then
 * connects every view event to its handler, or straight to the picker that owns it. The helpers
 * switch the overlaid panels, keep the inspection-room options exclusive, and run handlers under
 * the error trap. They also refuse a write whose values cannot be stored before anything is sent.
 */
#include "terminal/frmfac.h"

#include "frame/app_error.h"
#include "frame/log_categories.h"

namespace rollterm {

// Members start in declaration order: s_, view_ and TerminalDb exist before the parts, so the
// references the parts take from partServices are already valid.
FRMFAC::FRMFAC(TerminalServices services)
    : s_(std::move(services)), keypad_(view_), shiftList_(partServices()),
      lotPicker_(partServices(), keypad_), workerPicker_(partServices()) {
    wireEvents();
}

// The parts get the TerminalDb pointer by reference, so they see the database once start-up opens
// it. Through guarded, their errors reach this window's trap.
FrameServices FRMFAC::partServices() {
    return {view_, s_.messages, TerminalDb,
            [this](const std::function<void()>& handler) { guarded(handler); }};
}

FRMFAC::~FRMFAC() = default;

// Only std::exception is caught; anything else thrown leaves the handler uncaught.
void FRMFAC::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        s_.messages.show(texts::dataManagementError(describe(e)));
    }
}

// badValueIn returns an empty string when every bound value can be stored as written.
bool FRMFAC::refusedForBadValue(const QString& title,
                                std::initializer_list<const BoundStatement*> statements) {
    const QString bad = badValueIn(statements);
    if (bad.isEmpty()) return false;
    qCWarning(lcTerminal).noquote() << title << "refused before anything was sent:" << bad;
    s_.messages.show(texts::badValue(title));
    return true;
}

void FRMFAC::showPanels(std::initializer_list<Element*> shown) {
    for (Element* p : {view_.SP1, view_.SP2, view_.SP3, view_.SP4, view_.SP5, view_.SP6, view_.sspLot})
        p->visible = std::find(shown.begin(), shown.end(), p) != shown.end();
}

void FRMFAC::backToStartPanel() {
    showPanels({view_.SP1});
}

void FRMFAC::backToBoard() {
    showPanels({view_.SP3});
}

// Buttons 1..60 are reset; index 0 of BTN_HO is never used here.
void FRMFAC::setAllMachineButtonsNormal() {
    for (int i = 1; i <= 60; ++i)
        view_.BTN_HO[i]->background = kMachineNormal;
}

// Checks the chosen option and clears the other three. An option outside 1..4 clears all, which
// selectedInspectionRoom then reads as 4.
void FRMFAC::selectInspectionRoom(int option) {
    for (int i = 1; i <= 4; ++i)
        view_.OPTIPT[i]->checked = i == option;
}

int FRMFAC::selectedInspectionRoom() const {
    for (int i = 1; i <= 3; ++i)
        if (view_.OPTIPT[i]->checked) return i;
    return 4;
}

// For example, with OPTIPT[2] checked, selectedInspectionRoom gives 2 and the code is "02".
QString FRMFAC::InspectionRoomCode() const {
    return QStringLiteral("0%1").arg(selectedInspectionRoom());
}

void FRMFAC::OPTIPT_Click(int i) {
    selectInspectionRoom(i);
}

// Both start-panel notices are refreshed after the print window, even when there is no label
// window.
void FRMFAC::openPrintWindow() {
    if (s_.labelWindow) s_.labelWindow->showModal();
    refreshWaitingLabels();
    refreshRollsInDoubt();
}

// Each index is captured by value and matches its array: BTN_NUM, BTN_STR, cmdLOT_MOVE and cmdMOVE
// count from 0; the others count from 1.
void FRMFAC::wireEvents() {
    FrmfacView& v = view_;
    v.LBL->onDoubleClick = [this] { LBL_DblClick(); };
    v.cmdEXIT->onClick = [this] { cmdEXIT_Click(); };
    v.Command2->onClick = [this] { Command2_Click(); };
    v.BTNBEFORE->onClick = [this] { BTNBEFORE_Click(); };
    v.BTNCLOSE->onClick = [this] { BTNCLOSE_Click(); };
    v.LBLDATE1->onClick = [this] { LBLDATE1_Click(); };
    v.BTNLABELWAIT->onClick = [this] { BTNLABELWAIT_Click(); };
    v.Timer1->onTick = [this] { Timer1_Timer(); };

    for (int i = 0; i < 12; ++i)
        v.BTN_NUM[i]->onClick = [this, i] { BTN_NUM_Click(i); };
    for (int i = 0; i < 27; ++i)
        v.BTN_STR[i]->onClick = [this, i] { BTN_STR_Click(i); };
    // The caption and its panel both open the roll count, as the lot and worker captions do below.
    v.LBLROLL_COUNT->onClick = [this] { LBLROLL_COUNT_Click(); };
    v.SPROLL_COUNT->onClick = [this] { LBLROLL_COUNT_Click(); };
    v.TXTPW->onFocus = [this] { TXTPW_GotFocus(); };
    v.TxtBarcode->onFocus = [this] { TxtBarcode_GotFocus(); };
    v.TxtBarcode->onTextEdited = [this](const QString& t) { TxtBarcode_Change(t); };

    for (int k = 1; k <= 7; ++k) {
        v.BTN_S[k]->onClick = [this, k] { BTN_S_Click(k); };
        v.BTN_S[k]->onFocus = [this] { selectionButtonGotFocus(); };
    }
    for (int i = 1; i <= 60; ++i) {
        v.BTN_HO[i]->onClick = [this, i] { BTN_HO_Click(i); };
        v.BTN_HO[i]->onFocus = [this] { selectionButtonGotFocus(); };
    }
    for (int i = 1; i <= 5; ++i) {
        v.BTNORD[i]->onClick = [this, i] { BTNORD_Click(i); };
        v.BTNEND[i]->onClick = [this, i] { BTNEND_Click(i); };
    }
    v.BTNSAVE->onClick = [this] { BTNSAVE_Click(); };
    v.BTNCANCEL->onClick = [this] { BTNCANCEL_Click(); };
    for (int i = 1; i <= 4; ++i)
        v.OPTIPT[i]->onClick = [this, i] { OPTIPT_Click(i); };

    v.BTNSNOW->onClick = [this] { BTNSNOW_Click(); };
    v.BTNSBEFORE->onClick = [this] { BTNSBEFORE_Click(); };
    v.SS1->onCellClick = [this](int col, int row) { SS1_Click(col, row); };
    v.BTNMOD->onClick = [this] { BTNMOD_Click(); };
    v.BTNDEL->onClick = [this] { BTNDEL_Click(); };
    v.BTNCAN->onClick = [this] { BTNCAN_Click(); };
    v.BTNPRT->onClick = [this] { BTNPRT_Click(); };

    v.LBLLOT_NO->onClick = [this] { OpenLotPicker(); };
    v.SPLOT_NO->onClick = [this] { OpenLotPicker(); };
    // The lot and worker pickers' own elements go straight to their pickers, not through a window
    // handler.
    for (int i = 0; i < 2; ++i)
        v.cmdLOT_MOVE[i]->onClick = [this, i] { lotPicker_.move(i); };
    v.ssLot->onCellClick = [this](int col, int row) { lotPicker_.choose(col, row); };
    v.btnLot_Close->onClick = [this] { lotPicker_.close(); };

    v.LBLWORKER->onClick = [this] { OpenWorkerPicker(); };
    v.SPWORKER->onClick = [this] { OpenWorkerPicker(); };
    for (int i = 1; i <= 7; ++i)
        v.cmdWORKER_TEAM[i]->onClick = [this, i] { workerPicker_.chooseTeam(i); };
    for (int i = 0; i < 2; ++i)
        v.cmdMOVE[i]->onClick = [this, i] { workerPicker_.move(i); };
    v.SS2->onCellClick = [this](int col, int row) { workerPicker_.choose(col, row); };

    v.Btn_Barcode->onClick = [this] { Btn_Barcode_Click(); };
    v.CmdBarCode_Ok->onClick = [this] { CmdBarCode_Ok_Click(); };
    v.CmdBarCode_Cancel->onClick = [this] { CmdBarCode_Cancel_Click(); };
}

} // namespace rollterm
