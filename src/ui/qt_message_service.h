#pragma once
// Message boxes on screen: exact title, icon, text and buttons; the screen is brought up to date first.
// Every box has a window of the terminal for its parent, so it stands centred on that window: a kiosk
// compositor stretches a window without a parent over the whole screen.

#include "frame/message_service.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace rollterm::ui {

class QtMessageService final : public MessageService {
  public:
    QtMessageService();
    ~QtMessageService() override;
    // The terminal's main window: the parent of every box shown while no other window of the terminal is
    // active (right after another box closed, the compositor may not have given the focus back yet).
    void setHostWindow(QWidget* window) { host_ = window; }
    BoxAnswer show(const MessageBox& box) override;

  private:
    QWidget* parentForBox();

    QPointer<QWidget> host_;
    // Before the main window exists (a start-up failure): a dark full-screen backdrop carries the box.
    std::unique_ptr<QWidget> backdrop_;
};

// Marks widgets that are message boxes (their activation does not count as another window of the terminal).
inline constexpr const char* kMessageBoxProperty = "rollterm_message_box";

} // namespace rollterm::ui
