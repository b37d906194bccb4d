#include "ui/terminal_services_qt.h"

namespace rollterm::ui {

TerminalServicesQt::TerminalServicesQt(ConnectionProvider&, MessageService&, Clock&, RollLabelFields&,
                                       const TerminalSettings&) {}

TerminalServicesQt::~TerminalServicesQt() = default;

}  // namespace rollterm::ui
