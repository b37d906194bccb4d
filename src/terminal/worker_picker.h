#pragma once
// The worker picker: the workers of a section's worker team, forty to a page, with team buttons for the other
// sections; a tap writes the worker into the roll panel and into the grid row the panel was filled from.

#include "terminal/frame_services.h"

namespace rollterm {

class WorkerPicker {
  public:
    explicit WorkerPicker(FrameServices services) : s_(std::move(services)) {}

    // Opens for the roll on the entry panel, filled from `row` of the board or of the shift list, with the
    // team of the chosen section.
    void open(PickerTarget target, int row);
    // Shows the team buttons of the sections not chosen; returns the chosen section's team code.
    QString prepareTeamButtons();
    void load(const QString& teamCode);
    void chooseTeam(int i); // team button i (1..7)
    void move(int i);       // page button: 1 first page, 0 second
    void choose(int col, int row);

    PickerTarget target() const { return target_; }

  private:
    FrameServices s_;
    PickerTarget target_ = PickerTarget::BoardRow;
    int row_ = 0;
};

} // namespace rollterm
