#pragma once
// The print window without a screen: showing it runs its activation (print, wait, unload) at once. For the
// main window's headless runs and tests.

#include "labels/label_window.h"
#include "labels/print_window.h"

namespace rollterm {

class DirectLabelWindow final : public LabelWindow {
  public:
    DirectLabelWindow(const RollLabelFields& fields, LabelBackendFactory printer, MessageService& messages,
                      Clock& clock, LabelLedger* ledger = nullptr);
    void showModal() override;
    bool isLoaded() const override { return window_ != nullptr; }
    void close() override;

    int printCount() const { return prints_; }
    // The window while it is loaded (during showModal), for a look at it from a wait.
    PrintWindow* window() { return window_.get(); }

  private:
    const RollLabelFields& fields_;
    LabelBackendFactory printer_;
    MessageService& messages_;
    Clock& clock_;
    LabelLedger* ledger_;
    std::unique_ptr<PrintWindow> window_;
    int prints_ = 0;
};

} // namespace rollterm
