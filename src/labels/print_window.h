#pragma once
// FRMPRT, the print window: on activation it hands the terminal's label fields to its label printing
// component and prints (PrintRollLabel), waits three seconds while events go on, and unloads itself. A
// missing printer gets a message; every other printing failure is passed over, and the caller carries on
// either way.
//
// The printer is opened at once; composing and printing the label (drawing it, encoding its files, sending
// it) run on a worker thread during the wait, so the window is on screen at once. The label is shown as soon
// as it is composed, before its files are encoded or it is sent; when the printing is done the window reports
// a printer error, as soon as the wait lets events through, and at the latest when the wait ends.

#include "frame/clock.h"
#include "frame/message_service.h"
#include "labels/label_ledger.h"
#include "labels/label_printer.h"
#include "labels/roll_label_fields.h"

#include <QImage>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>

class QThread;

namespace rollterm {

class PrintWindow {
  public:
    static constexpr float kWaitSeconds = 3.0f;

    // `fields` are the terminal-wide label fields, read when the label prints; `backend` is the printer of
    // this window's label printing component; `ledger` (if any) keeps the rolls whose label did not print.
    PrintWindow(const RollLabelFields& fields, std::unique_ptr<LabelBackend> backend,
                MessageService& messages, Clock& clock, LabelLedger* ledger = nullptr);
    ~PrintWindow();

    // Activation: print, wait three seconds, unload.
    void Form_Activate();
    void PrintRollLabel();
    void WaitSeconds(float seconds) { clock_.waitSeconds(seconds); }

    LabelPrinter& BPmanager() { return printer_; }
    bool unloaded() const { return unloaded_; }
    // The label as composed for the screen once it is composed (null before, and when composing failed).
    QImage labelImage() const { return composed_ || delivered_ ? printer_.composedImage() : QImage(); }
    // Waits for the label's worker and reports its outcome (onPrinted, a printer error) if not done yet.
    void finishPrint();

    // Runs when the label has been handed to the printer (the window shows it), and when the window unloads.
    std::function<void()> onPrinted;
    // Runs when the label has been composed, while it still prints (the window shows it at once).
    std::function<void()> onComposed;
    std::function<void()> onUnload;

    // The box shown when there is no printer.
    static MessageBox noPrinterBox();

  private:
    void report(const std::exception_ptr& failure);
    void labelComposed();

    const RollLabelFields& fields_;
    LabelPrinter printer_;
    MessageService& messages_;
    Clock& clock_;
    LabelLedger* ledger_;
    QString printingRoll_; // the roll whose label the worker prints
    bool unloaded_ = false;
    std::unique_ptr<QThread> job_; // composing and printing, off the user-interface thread
    std::exception_ptr failure_;   // what went wrong there, read once the job has finished
    bool delivered_ = false;
    bool composed_ = false; // the worker has composed the label (set on the user-interface thread)
    QObject receiver_;      // lives on the user-interface thread; takes the worker's "done"
};

} // namespace rollterm
