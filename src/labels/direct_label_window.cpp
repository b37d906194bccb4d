#include "labels/direct_label_window.h"

namespace rollterm {

DirectLabelWindow::DirectLabelWindow(const RollLabelFields& fields, LabelBackendFactory printer,
                                     MessageService& messages, Clock& clock, LabelLedger* ledger)
    : fields_(fields), printer_(std::move(printer)), messages_(messages), clock_(clock), ledger_(ledger) {}

void DirectLabelWindow::showModal() {
    if (window_) return; // already open: a modal window is shown once
    // A fresh window, with a fresh printing component, for every print.
    window_ =
        std::make_unique<PrintWindow>(fields_, printer_ ? printer_() : nullptr, messages_, clock_, ledger_);
    ++prints_;
    struct Unload {
        std::unique_ptr<PrintWindow>& w;
        ~Unload() { w.reset(); }
    } unload{window_};
    window_->Form_Activate();
}

void DirectLabelWindow::close() {
    // The window unloads itself when its wait is over; there is nothing on screen to take down earlier.
}

} // namespace rollterm
