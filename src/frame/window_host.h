#pragma once
// Another window of the terminal as the main window sees it (the requirement log window).

namespace rollterm {

class WindowHost {
  public:
    virtual ~WindowHost() = default;
    // Creates and loads the window when it is not loaded, shows it without waiting (not modal) and brings it
    // to the front.
    virtual void openOrRaise() = 0;
    virtual bool isLoaded() const = 0;
    // Closes the window if it is loaded.
    virtual void closeIfLoaded() = 0;
};

} // namespace rollterm
