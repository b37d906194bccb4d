#pragma once
// A message box drawn entirely inside its own frame. On the panel the terminal runs under a kiosk compositor
// that draws no title bars, so the box's title ("Save", "Warning", "Server Error", ...) is a band inside the
// box; the icon, the text and touch-sized buttons (plain words, no pictures on them) follow. On a desktop the
// window title carries the same title.

#include "frame/message_service.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace rollterm::ui {

class MessageBoxDialog final : public QDialog {
  public:
    MessageBoxDialog(const MessageBox& box, QWidget* parent = nullptr);

    // The operator's answer once the box has closed (Ok for an OK box, No when a question was dismissed).
    BoxAnswer answer() const { return answer_; }

    QLabel* titleBand() const { return title_; }
    QLabel* textLabel() const { return text_; }
    QList<QPushButton*> buttons() const { return buttons_; }

    // Escape or closing the window: an OK box is acknowledged, a question is answered No.
    void reject() override;

  protected:
    // Laid out at its final size, the box stands centred on its parent's window.
    void showEvent(QShowEvent* event) override;

  private:
    QPushButton* addButton(const QString& caption, BoxAnswer answer);

    BoxAnswer answer_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QList<QPushButton*> buttons_;
};

} // namespace rollterm::ui
