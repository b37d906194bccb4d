#pragma once
// The operator's actions on the main window, one script for every benchmark: each action first brings the
// terminal to where it starts (untimed), then acts (the part that is timed). The machine moves on each round.

#include "terminal/frmfac.h"

#include <functional>
#include <vector>

namespace rollterm::bench {

struct OperatorAction {
    const char* name;
    std::function<bool()> prepare; // false: the action cannot start this round (left out of its figures)
    std::function<void()> act;
    bool writes = false;
    // The element the operator taps for the action on the screen (empty: the action is not timed to screen).
    std::function<Element*()> tapped = {};
};

class OperatorScript {
  public:
    explicit OperatorScript(FRMFAC& terminal);

    const std::vector<OperatorAction>& actions() const { return actions_; }
    // The next machine of the section, for the next round.
    void nextRound();

  private:
    bool toMachine();
    bool toOrder();
    bool toShiftList();
    bool toOpenRoll();

    FRMFAC& f_;
    int machine_ = 1;
    int slot_ = 0;
    QString rollNumber_; // a roll of the shift list, for the reprint
    std::vector<OperatorAction> actions_;
};

} // namespace rollterm::bench
