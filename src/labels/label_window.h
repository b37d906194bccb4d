#pragma once
// The print window FRMPRT as its callers see it: shown modally, it prints the label of RollLabelFields on
// activation, waits three seconds while events go on, and unloads itself.

namespace rollterm {

class LabelWindow {
  public:
    virtual ~LabelWindow() = default;
    // Creates the window, shows it modally and returns when it has unloaded.
    virtual void showModal() = 0;
    virtual bool isLoaded() const = 0;
    // Closes the window if it is loaded (shutdown).
    virtual void close() = 0;
};

} // namespace rollterm
