#pragma once
// The shift production list: the chosen machine's rolls of one production date and shift on SP6, with the
// roll count and the total weight.

#include "terminal/frame_services.h"

namespace rollterm {

class ShiftList {
  public:
    explicit ShiftList(FrameServices services) : s_(std::move(services)) {}

    // Lists the rolls of the machine whose button shows the chosen colour (none chosen lists nothing).
    void load(const QString& productionDate, const QString& shiftCode, const QString& sectionCode);

  private:
    // The machine code on the chosen machine button, or empty text.
    QString chosenMachine() const;

    FrameServices s_;
};

} // namespace rollterm
