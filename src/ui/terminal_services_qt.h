#pragma once
// The on-screen windows the main window opens: the label window FRMPRT and the requirement log FJFQ0107.
// When either gives the terminal back, `returned` runs (the main window's activation).

#include "frame/clock.h"
#include "frame/db_access.h"
#include "frame/message_service.h"
#include "frame/registry_settings.h"
#include "frame/window_host.h"
#include "labels/label_ledger.h"
#include "labels/label_window.h"
#include "labels/roll_label_fields.h"

#include <functional>
#include <memory>

namespace rollterm::ui {

class TerminalServicesQt {
  public:
    TerminalServicesQt(ConnectionProvider& provider, MessageService& messages, Clock& clock,
                       RollLabelFields& labelFields, const TerminalSettings& settings,
                       LabelLedger* ledger = nullptr);
    ~TerminalServicesQt();
    LabelWindow* labelWindow() { return labelWindow_.get(); }
    WindowHost* requirementLog() { return requirementLog_.get(); }

    std::function<void()> returned;

  private:
    std::unique_ptr<LabelWindow> labelWindow_;
    std::unique_ptr<WindowHost> requirementLog_;
};

} // namespace rollterm::ui
