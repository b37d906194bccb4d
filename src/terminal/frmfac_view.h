#pragma once
// The screen of the main window FRMFAC: every view element under its design name, at its place.
// All work screens are panels lying on top of one another in the panel area; exactly one is meant to be
// shown.

#include "frame/view_elements.h"

#include <array>

namespace rollterm {

inline constexpr Rgb kMachineNormal{236, 235, 210};
inline constexpr Rgb kMachineChosen{192, 192, 192};
inline constexpr Rgb kOrderNormal{217, 217, 230};
inline constexpr Rgb kOrderAlert{255, 128, 128};
inline constexpr Rgb kFieldWhite{255, 255, 255};
inline constexpr Rgb kFieldActive{199, 200, 155};
// The work-order board is 11025 twips wide and as tall as the main area leaves below its top of 990 (the
// drawn-up 7485 would stick out 30 twips below the main area).
inline constexpr int kBoardHeight = 8445 - 990;

struct FrmfacView {
    FrmfacView();
    FrmfacView(const FrmfacView&) = delete;
    FrmfacView& operator=(const FrmfacView&) = delete;

    ViewForm form{QStringLiteral("FRMFAC")};

    // Main area and keypad strip.
    Element* Picture1;
    Element* Picture4;
    std::array<Element*, 12> BTN_NUM{};
    std::array<Element*, 27> BTN_STR{};

    // Always on screen.
    std::array<Element*, 8> BTN_S{};    // 1..7
    std::array<Element*, 8> IMG_S_ON{}; // 1..7
    std::array<Element*, 61> BTN_HO{};  // 1..60
    Element* LBLDATE1;
    Element* LBLDATE;
    Element* LBLDN;
    Element* LBL;
    Element* Btn_Barcode;
    Timer* Timer1;

    // SP1: start panel.
    Element* SP1;
    Element* Picture2;
    Element* LBLCONN;
    Element* LBLCONN_ENG;
    Element* BTNLABELWAIT; // labels waiting for the printer: shown with their count, a tap prints them
    Element* PICDOUBT;     // rolls in doubt (save outcome not decided): shown with their count

    // SP2: exit panel.
    Element* SP2;
    TextBox* TXTPW;
    Element* cmdEXIT;

    // SP3: work-order board.
    Element* SP3;
    std::array<Element*, 6> SPORD{}; // 1..5
    std::array<Element*, 6> BTNORD{};
    std::array<Element*, 6> BTNEND{};
    std::array<Element*, 6> LBLSERL{};
    std::array<Element*, 6> IMGORD{};
    std::array<Element*, 6> LBLORD_WORKER{};
    std::array<Element*, 6> LBLORD_WORKER1{};
    std::array<Element*, 6> LBLORD_TARGETS{};
    std::array<Element*, 6> LBLORD_MAKE{};
    std::array<Element*, 6> LBLMI{};
    Grid* SS;
    Element* Command2;
    Element* BTNSBEFORE;
    Element* BTNSNOW;

    // SP4: roll-entry panel.
    Element* SP4;
    Element* SSPanel23;
    Element* LBLSNAME;
    Element* LBLMAKEDATE;
    Element* LBLROLL_NO;
    Element* SPLOT_NO;
    Element* LBLLOT_NO;
    Element* SPROLL_COUNT;
    Element* LBLROLL_COUNT;
    Element* SPRPM;
    Element* LBLRPM;
    Element* SPWORKER;
    Element* LBLWORKER;
    Element* SPWEIGHT;
    Element* LBLWEIGHT;
    std::array<Option*, 5> OPTIPT{}; // 1..4
    Element* SPINS;
    Element* BTNSAVE;
    Element* BTNCANCEL;
    Element* SPUP;
    Element* BTNPRT;
    Element* BTNCAN;
    Element* BTNMOD;
    Element* BTNDEL;

    // SP5: cover while a label is printed.
    Element* SP5;

    // SP6: shift production list.
    Element* SP6;
    Grid* SS1;
    Element* SPCNT;
    Element* SPKG;
    Element* BTNBEFORE;

    // SP7: worker picker.
    Element* SP7;
    Grid* SS2;
    std::array<Element*, 8> cmdWORKER_TEAM{}; // 1..7
    Element* lblEMP_PAGE;
    std::array<Element*, 2> cmdMOVE{};
    Element* BTNCLOSE;

    // sspLot: lot number picker.
    Element* sspLot;
    Grid* ssLot;
    Element* lblLOT_PAGE;
    std::array<Element*, 2> cmdLOT_MOVE{};
    Element* btnLot_Close;

    // SPBarcode: reprint dialog.
    Element* SPBarcode;
    TextBox* TxtBarcode;
    Element* CmdBarCode_Ok;
    Element* CmdBarCode_Cancel;

    // The overlaid panels in the order the screen rules name them.
    std::array<Element*, 8> panels() const { return {SP1, SP2, SP3, SP4, SP5, SP6, SP7, sspLot}; }
    // The four entry-field panels the keypad highlights.
    std::array<Element*, 4> fieldPanels() const { return {SPLOT_NO, SPRPM, SPROLL_COUNT, SPWEIGHT}; }
};

} // namespace rollterm
