// TEMPORARY: handlers of the shift list, correction, closing, pickers and reprint are being written; these empty
// bodies only let the terminal link meanwhile. This file is deleted when they land.

#include "terminal/frmfac.h"

namespace rollterm {
void FRMFAC::BTNSNOW_Click() {}
void FRMFAC::BTNSBEFORE_Click() {}
void FRMFAC::LoadShiftList(const QString&, const QString&) {}
void FRMFAC::SS1_Click(int, int) {}
void FRMFAC::BTNMOD_Click() {}
void FRMFAC::BTNDEL_Click() {}
void FRMFAC::BTNCAN_Click() {}
void FRMFAC::BTNPRT_Click() {}
void FRMFAC::BTNEND_Click(int) {}
void FRMFAC::OpenLotPicker() {}
void FRMFAC::LoadLotList() {}
void FRMFAC::ShowLotPage(int) {}
void FRMFAC::cmdLOT_MOVE_Click(int) {}
void FRMFAC::ssLot_Click(int, int) {}
void FRMFAC::btnLot_Close_Click() {}
void FRMFAC::OpenWorkerPicker() {}
QString FRMFAC::PrepareTeamButtons() { return {}; }
void FRMFAC::LoadWorkerList(const QString&) {}
void FRMFAC::cmdWORKER_TEAM_Click(int) {}
void FRMFAC::cmdMOVE_Click(int) {}
void FRMFAC::SS2_Click(int, int) {}
void FRMFAC::Btn_Barcode_Click() {}
void FRMFAC::CmdBarCode_Ok_Click() {}
void FRMFAC::CmdBarCode_Cancel_Click() {}
}  // namespace rollterm
