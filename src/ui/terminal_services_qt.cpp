/*
 * Builds the two windows the main window opens and routes both back to the returned callback: the
 * requirement log through its host's onClosed, and the label window through a wrapper that calls
 * it once the modal print window has returned.
 */
#include "ui/terminal_services_qt.h"

#include "ui/cups_label_backend.h"
#include "ui/print_window_dialog.h"
#include "ui/requirement_log_dialog.h"

namespace rollterm::ui {
namespace {

// The label window as the main window uses it: once it has closed, the main window is active again.
class ReturningLabelWindow final : public LabelWindow {
  public:
    // Holds a reference to the owner's returned member, not a copy, so a callback assigned after
    // construction is still the one called.
    ReturningLabelWindow(std::unique_ptr<LabelWindow> window, std::function<void()>& returned)
        : window_(std::move(window)), returned_(returned) {}
    void showModal() override {
        window_->showModal();
        // showModal blocks until the label window has closed, so returned runs once it is gone; an
        // empty callback is skipped.
        if (returned_) returned_();
    }
    bool isLoaded() const override { return window_->isLoaded(); }
    void close() override { window_->close(); }

  private:
    std::unique_ptr<LabelWindow> window_;
    std::function<void()>& returned_;
};

} // namespace

TerminalServicesQt::TerminalServicesQt(ConnectionProvider& provider, MessageService& messages, Clock& clock,
                                       RollLabelFields& labelFields, const TerminalSettings& settings,
                                       LabelLedger* ledger) {
    auto log = std::make_unique<RequirementLogHost>(provider, messages, clock);
    // returned is read only when the window closes, so it may be set after construction.
    log->onClosed = [this] {
        if (returned) returned();
    };
    requirementLog_ = std::move(log);
    labelWindow_ = std::make_unique<ReturningLabelWindow>(
        std::make_unique<PrintWindowDialog>(labelFields, printerFromSetting(settings.printer), messages,
                                            clock, nullptr, ledger),
        returned);
}

TerminalServicesQt::~TerminalServicesQt() = default;

} // namespace rollterm::ui
