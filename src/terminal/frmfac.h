#pragma once
// FRMFAC, the terminal's main window: the operator's whole road from section and machine to a saved, labelled
// roll. The logic works on the plain view elements of FrmfacView; the ui renders them. Operator events are
// the methods named after their element and event. Parts with their own state are classes the window owns
// (the keypad, the shift list, the lot and worker pickers): the events of the pickers' own elements go to
// them directly, and the window's routines hand them the rest of the work. The
// window's other concerns are split over files named after them (frmfac_startup, shift_clock,
// machine_selection, machine_board, order_takeup, roll_save, roll_correction, order_closing, label_reprint).

#include "frame/clock.h"
#include "frame/db_access.h"
#include "frame/message_service.h"
#include "frame/registry_settings.h"
#include "frame/window_host.h"
#include "labels/label_ledger.h"
#include "labels/label_window.h"
#include "labels/roll_label_fields.h"
#include "scale/scale_connection.h"
#include "terminal/frame_services.h"
#include "terminal/frmfac_view.h"
#include "terminal/keypad.h"
#include "terminal/lot_picker.h"
#include "terminal/shift_list.h"
#include "terminal/worker_picker.h"

#include <functional>
#include <memory>

namespace rollterm {

struct RollRecord;
class RollsInDoubt;
class ChangesInDoubt;
struct ChangeInDoubt;

// Measures how wide a caption is drawn (for the worker name's one- or two-line rule).
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual int widthTwips(const QString& text, double fontSize, bool bold) const = 0;
};

// What the main window needs from the program around it.
struct TerminalServices {
    Clock& clock;
    MessageService& messages;
    ConnectionProvider& provider;
    TextMeasurer& measurer;
    TerminalSettings settings;
    RollLabelFields& labelFields;
    ScaleConnection* scale = nullptr;         // the scale link, reopened at each activation
    LabelWindow* labelWindow = nullptr;       // the print window FRMPRT
    LabelLedger* labelLedger = nullptr;       // labels that did not print, waiting for the printer
    RollsInDoubt* rollsInDoubt = nullptr;     // saves whose commit lost the link and could not be decided
    ChangesInDoubt* changesInDoubt = nullptr; // corrections, deletions, closings of the same kind
    WindowHost* requirementLog = nullptr;     // the requirement log window FJFQ0107
    std::function<QString()> localAddress;    // the terminal's IPv4 address
    std::function<void()> registerDataSource; // the reporting data source, registered at start-up
    std::function<void()> closeProgram;       // ends the program once FRMFAC is closed
};

class FRMFAC {
  public:
    explicit FRMFAC(TerminalServices services);
    ~FRMFAC();
    FRMFAC(const FRMFAC&) = delete;
    FRMFAC& operator=(const FRMFAC&) = delete;

    FrmfacView& view() { return view_; }
    // The scale link is made once the screen exists, since it writes the screen's captions.
    void attachScale(ScaleConnection* scale) { s_.scale = scale; }
    ViewForm& form() { return view_.form; }
    DbAccess* terminalDb() { return TerminalDb.get(); }

    // Start-up, activation, exit panel and shutdown.
    void Form_Load();
    void Form_Activate();
    void LBL_DblClick();
    void cmdEXIT_Click();
    void Form_Unload();
    void Command2_Click();
    void BTNBEFORE_Click();
    void BTNCLOSE_Click();
    void LBLDATE1_Click();

    // Shift clock and idle timeout.
    void UpdateShiftClock();
    bool IsShiftUnchanged() const;
    void Timer1_Timer();
    QString ProductionDate() const; // "YYYY/MM/DD"
    QString ShiftCode() const;      // "D" or "N"

    // Touch keypad and input focus.
    void HighlightActiveField(const QString& field);
    void BTN_NUM_Click(int index);
    void BTN_STR_Click(int index);
    void LBLROLL_COUNT_Click();
    void TXTPW_GotFocus();
    void TxtBarcode_GotFocus();
    void TxtBarcode_Change(const QString& typed); // typed or scanned on a keyboard

    // Section and machine selection.
    void BTN_S_Click(int k);
    void LoadSectionMachines(const QString& section);
    void BTN_HO_Click(int i);
    void selectionButtonGotFocus();

    // Work-order board and take-up.
    void LoadMachineOrders(const QString& machineCode);
    void BTNORD_Click(int i);
    void NextRollNumber(int row);

    // Roll registration.
    void OPTIPT_Click(int i); // inspection room option i (1..4) chosen
    void BTNSAVE_Click();
    void BTNCANCEL_Click();

    // Shift production list, correction and deletion.
    void BTNSNOW_Click();
    void BTNSBEFORE_Click();
    void LoadShiftList(const QString& productionDate, const QString& shiftCode);
    void SS1_Click(int col, int row);
    void BTNMOD_Click();
    void BTNDEL_Click();
    void BTNCAN_Click();
    void BTNPRT_Click();

    // Work-order closing.
    void BTNEND_Click(int i);

    // Lot number picker.
    void OpenLotPicker();

    // Worker picker.
    void OpenWorkerPicker();

    // Label reprint by roll number.
    void Btn_Barcode_Click();
    void CmdBarCode_Ok_Click();
    void CmdBarCode_Cancel_Click();

    // Labels waiting for the printer (the start panel's reminder).
    void refreshWaitingLabels();
    // The start panel's notice of the rolls and changes in doubt, with their counts (hidden when there are
    // none).
    void refreshRollsInDoubt();
    qsizetype rollsInDoubtCount() const;
    qsizetype changesInDoubtCount() const;
    void BTNLABELWAIT_Click();
    // Settles the rolls in doubt that can be settled now, each by its row read under a lock: a stored roll's
    // label prints (or waits in the label ledger), a roll not stored is to be entered again; the operator is
    // told of each once. A roll the old session still holds, or a link still down, waits for a later try.
    // Then the changes in doubt, the same way: the operator is told whether each is stored.
    void SettleRollsInDoubt();
    // From the timer: tries to settle while a ledger holds rolls or changes, every so often, only while the
    // start panel is idle (never in the middle of an operator's entry).
    void SettleRollsInDoubtWhenIdle();

    // How long a read of a roll in doubt waits for the old session's lock before it gives up for now.
    static constexpr int kDoubtLockTimeoutMs = 500;
    // Milliseconds between two tries to settle; longer after a try that found the link still down.
    static constexpr int kSettleEveryMs = 15000;
    static constexpr int kSettleAfterLinkDownMs = 60000;

    // Form state, read by the ui and the tests; only the window's own routines change it.
    int idleMilliseconds() const { return IdleMilliseconds; }
    int workInProgress() const { return WorkInProgress; }
    const QString& sectionCode() const { return SectionCode; }
    int selectedMachineButton() const { return SelectedMachineButton; }
    int selectedOrderRow() const { return SelectedOrderRow; }
    int selectedListRow() const { return SelectedListRow; }
    const QString& activeInputField() const;
    const QString& terminalIp() const { return TerminalIp; }
    const LotPicker& lotPicker() const { return lotPicker_; }
    const WorkerPicker& workerPicker() const { return workerPicker_; }

  private:
    void wireEvents();
    // Runs a handler under the general error trap: an error shows its description in the "자료 관리" box and
    // leaves the screen as far as the handler got.
    void guarded(const std::function<void()>& handler);
    // Shows exactly the named overlaid panels among SP1..SP6 and sspLot (SP7 is left alone).
    void showPanels(std::initializer_list<Element*> shown);
    void backToStartPanel();
    void backToBoard();
    void setAllMachineButtonsNormal();
    void selectInspectionRoom(int option);
    int selectedInspectionRoom() const; // 1..4; none of 1..3 selected counts as 4
    QString InspectionRoomCode() const; // "01".."04"
    void openPrintWindow();
    // A write whose statements hold a value the database cannot store as written is not begun: the operator
    // gets the bad-value box under the action's title, the log the statement and value. True when refused.
    bool refusedForBadValue(const QString& title, std::initializer_list<const BoundStatement*> statements);
    // After a save whose commit lost the link: whether the roll is stored, told to the operator.
    bool rollStoredAfterLostLink(const RollRecord& r);
    // A save whose outcome could not be decided: into the ledger of rolls in doubt, and the operator is told.
    void keepRollInDoubt(const RollRecord& r);
    // After a correction, deletion or closing whose commit lost its answer: what is stored, told to the
    // operator; one that cannot be decided now goes into the ledger of changes in doubt (Kept).
    enum class LostCommitEnd { Stored, Kept, Other };
    LostCommitEnd changeAfterLostCommit(const ChangeInDoubt& change);
    // The same for a correction or deletion of a listed roll: true when stored (it goes on as one done); kept,
    // the roll's panel closes.
    bool afterLostCommit(const ChangeInDoubt& change);
    // The rolls in doubt that can be settled now; false when the link is down (the try ends there).
    bool settleRolls();
    // The changes in doubt that can be settled now (see SettleRollsInDoubt); false when the link is down.
    bool settleChangesInDoubt();
    // The connection is to the plant's SQL Server (not the embedded engine): a commit can lose its link.
    bool onPlantServer() const;
    QString gridCell(const Grid* g, int col, int row) const { return g->cell(col, row).trimmed(); }
    // The pickers write back to the listed roll while its correction buttons show, else to the order.
    PickerTarget pickerTargetNow() const;
    int pickerRow(PickerTarget target) const;
    FrameServices partServices();

    TerminalServices s_;
    FrmfacView view_;
    std::unique_ptr<DbAccess> TerminalDb;

    // Idle timeout: milliseconds without operator activity, counted while no work is in progress (0).
    int IdleMilliseconds = 0;
    int WorkInProgress = 0;
    // Milliseconds until the next try to settle the rolls in doubt, and whether a try is under way.
    int SettleWaitMs = kSettleEveryMs;
    bool Settling = false;
    QString SectionCode;           // tag of the chosen section button, "01".."07"
    int SelectedMachineButton = 0; // index of the chosen machine button
    int SelectedOrderRow = 0;      // row of the board's hidden grid SS taken up
    int SelectedListRow = 0;       // row of the shift list SS1 opened for correction
    QString TerminalIp;

    Keypad keypad_;
    ShiftList shiftList_;
    LotPicker lotPicker_;
    WorkerPicker workerPicker_;
};

} // namespace rollterm
