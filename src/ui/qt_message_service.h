#pragma once
// Message boxes on screen: exact title, icon, text and buttons; the screen is brought up to date first.

#include "frame/message_service.h"

namespace rollterm::ui {

class QtMessageService final : public MessageService {
  public:
    BoxAnswer show(const MessageBox& box) override;
};

// Marks widgets that are message boxes (their activation does not count as another window of the terminal).
inline constexpr const char* kMessageBoxProperty = "rollterm_message_box";

} // namespace rollterm::ui
