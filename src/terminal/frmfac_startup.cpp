// Bringing the main window up, its activation, the exit panel and shutdown.

#include "terminal/frmfac.h"

#include "frame/app_error.h"

namespace rollterm {

// Form_Load opens the database access and sets its connection, then moves every overlaid panel to
// the top-left corner of the panel area, (3070, 990). The work-order board is then widened to
// 11025 twips, so it must be resized after the move. Only the start panel is left showing, and the
// date caption is filled from the injected clock.
void FRMFAC::Form_Load() {
    TerminalDb = std::make_unique<DbAccess>();
    TerminalDb->SetConnection(s_.provider);
    if (s_.registerDataSource) s_.registerDataSource();

    for (Element* p : view_.panels())
        p->moveTo(3070, 990);
    view_.SP3->geometry.width = 11025;
    view_.SP3->geometry.height = kBoardHeight;
    showPanels({view_.SP1});
    view_.SP7->visible = false;
    refreshWaitingLabels();
    refreshRollsInDoubt();

    const QDate today = s_.clock.now().date();
    view_.LBLDATE->caption = today.toString(QStringLiteral("yyyy / MM / dd"));
    for (int i = 1; i <= 60; ++i)
        view_.BTN_HO[i]->visible = false;
}

void FRMFAC::Form_Activate() {
    // Activation sets the idle count to 60000 rather than 0 and clears the work-in-progress flag
    // before the scale's serial connection is opened.
    IdleMilliseconds = 60000;
    WorkInProgress = 0;
    if (s_.scale) s_.scale->Rs232Conn();
    TerminalIp = s_.localAddress ? s_.localAddress() : QString();
}

void FRMFAC::LBL_DblClick() {
    IdleMilliseconds = 0;
    WorkInProgress = 0;
    setAllMachineButtonsNormal();
    keypad_.setActiveField({});
    // A double tap on the exit spot toggles the exit panel. Both branches empty the password box,
    // so a half-typed password never survives.
    if (view_.SP2->visible) {
        showPanels({view_.SP1});
        view_.TXTPW->setText({});
    } else {
        showPanels({view_.SP2});
        view_.TXTPW->setText({});
        view_.form.setFocus(view_.TXTPW);
    }
}

void FRMFAC::cmdEXIT_Click() {
    IdleMilliseconds = 0;
    // A wrong password is not reported. The screen simply returns to the start panel and the
    // program keeps running.
    if (view_.TXTPW->text() != s_.settings.exitPassword) {
        backToStartPanel();
        setAllMachineButtonsNormal();
        return;
    }
    if (s_.requirementLog) s_.requirementLog->closeIfLoaded();
    if (s_.labelWindow && s_.labelWindow->isLoaded()) s_.labelWindow->close();
    Form_Unload();
}

void FRMFAC::Form_Unload() {
    // Closing the scale port and dropping the database run inside guarded. The window is still
    // marked for closing and the program close hook still runs after that block.
    guarded([this] {
        if (s_.scale) s_.scale->CloseScalePort();
        TerminalDb.reset();
    });
    view_.form.closeRequested = true;
    if (s_.closeProgram) s_.closeProgram();
}

void FRMFAC::Command2_Click() {
    IdleMilliseconds = 0;
    view_.SP3->visible = false;
    view_.SP1->visible = true;
}

void FRMFAC::BTNBEFORE_Click() {
    WorkInProgress = 0;
    IdleMilliseconds = 0;
    showPanels({view_.SP3});
}

void FRMFAC::BTNCLOSE_Click() {
    view_.SP7->visible = false;
    view_.SP4->visible = true;
}

void FRMFAC::LBLDATE1_Click() {
    if (s_.requirementLog) s_.requirementLog->openOrRaise();
}

} // namespace rollterm
