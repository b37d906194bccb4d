#pragma once
// FRMPRT, the print window: on activation it hands the terminal's label fields to its label printing
// component and prints (PrintRollLabel), waits three seconds while events go on, and unloads itself. A
// missing printer gets a message; every other printing failure is passed over, and the caller carries on
// either way.

#include "frame/clock.h"
#include "frame/message_service.h"
#include "labels/label_ledger.h"
#include "labels/label_printer.h"
#include "labels/roll_label_fields.h"

#include <functional>
#include <memory>

namespace rollterm {

class PrintWindow {
  public:
    static constexpr float kWaitSeconds = 3.0f;

    // `fields` are the terminal-wide label fields, read when the label prints; `backend` is the printer of
    // this window's label printing component; `ledger` (if any) keeps the rolls whose label did not print.
    PrintWindow(const RollLabelFields& fields, std::unique_ptr<LabelBackend> backend,
                MessageService& messages, Clock& clock, LabelLedger* ledger = nullptr);

    // Activation: print, wait three seconds, unload.
    void Form_Activate();
    void PrintRollLabel();
    void WaitSeconds(float seconds) { clock_.waitSeconds(seconds); }

    LabelPrinter& BPmanager() { return printer_; }
    bool unloaded() const { return unloaded_; }

    // Runs when the label has been handed to the printer (the window shows it), and when the window unloads.
    std::function<void()> onPrinted;
    std::function<void()> onUnload;

    // The box shown when there is no printer.
    static MessageBox noPrinterBox();

  private:
    const RollLabelFields& fields_;
    LabelPrinter printer_;
    MessageService& messages_;
    Clock& clock_;
    LabelLedger* ledger_;
    bool unloaded_ = false;
};

} // namespace rollterm
