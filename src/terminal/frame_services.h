#pragma once
// What the parts of the main window share with it: the screen, the database access opened at start-up, the
// message boxes and the window's general error trap.

#include "frame/db_access.h"
#include "frame/message_service.h"
#include "terminal/frmfac_view.h"

#include <functional>
#include <memory>

namespace rollterm {

struct FrameServices {
    FrmfacView& view;
    MessageService& messages;
    const std::unique_ptr<DbAccess>& db; // exists from start-up on
    // Runs a handler under the error trap: an error shows its description in the "자료 관리" box.
    std::function<void(const std::function<void()>&)> guarded;
};

// The grid row a picker writes its choice back to: the take-up's order row on the board (SS) or the listed
// roll's row of the shift list (SS1).
enum class PickerTarget { BoardRow = 0, ListRow = 1 };

} // namespace rollterm
