#pragma once
// The standard command set of the plant's data windows and the shared key dispatcher that runs a command from
// the keyboard on the active window.

#include "frame/message_service.h"

#include <QString>

#include <array>

namespace rollterm {

// Key codes as the window's key-down events carry them (Windows virtual-key numbering).
namespace keys {
inline constexpr int Enter = 13;
inline constexpr int P = 80;
inline constexpr int X = 88;
inline constexpr int F1 = 112;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F4 = 115;
inline constexpr int F5 = 116;
inline constexpr int F8 = 119;
inline constexpr int F9 = 120;
inline constexpr int F10 = 121;
inline constexpr int F11 = 122;
inline constexpr int F12 = 123;
} // namespace keys

// Shift bits of a key event.
namespace shiftbits {
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
} // namespace shiftbits

inline constexpr int kCommandCount = 11;
inline constexpr int kNoCommand = 9999;

// Names of the standard commands by their fixed index 0 ... 10.
const std::array<QString, kCommandCount>& standardCommandNames();

// A window that offers (some of) the standard commands, called by name.
class DataWindow {
  public:
    virtual ~DataWindow() = default;
    // Runs the named command; false when the window has no command of that name.
    virtual bool runCommand(const QString& name) = 0;
};

// The key tables, indexed by command index: the decimal key code bound to each command (or empty) and whether
// the command may be run from the keyboard.
struct CommandKeyTable {
    std::array<QString, kCommandCount> codes;
    std::array<bool, kCommandCount> enabled{};

    void bind(int index, int keyCode) {
        codes[index] = QString::number(keyCode);
        enabled[index] = true;
    }
    // The bindings of the requirement log window: F5 query, F4 clear, F3 memo save, Alt+X close.
    static CommandKeyTable requirementLogBindings();
};

// Decides which key strokes reach the dispatcher. F9 is never passed: it belongs to the look-up fields.
class CommandKeyDispatcher {
  public:
    CommandKeyDispatcher(const CommandKeyTable& table, DataWindow& activeWindow, MessageService& messages)
        : table_(table), window_(activeWindow), messages_(messages) {}

    void FilterCommandKey(int keyCode, int shift);
    void DispatchCommandKey(int keyCode, int shift);
    int FindKeyCommand(int keyCode, int shift) const;
    void RunCommandByIndex(int index);

  private:
    const CommandKeyTable& table_;
    DataWindow& window_;
    MessageService& messages_;
};

} // namespace rollterm
