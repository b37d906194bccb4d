#include "ui/qt_message_service.h"

#include "ui/view_binder.h"

#include <QApplication>
#include <QMessageBox>

namespace rollterm::ui {

BoxAnswer QtMessageService::show(const MessageBox& box) {
    ViewBinder::syncAll();
    QMessageBox mb(QApplication::activeWindow());
    mb.setProperty(kMessageBoxProperty, true);
    mb.setWindowTitle(box.title.isEmpty() ? QStringLiteral("rollterm") : box.title);
    mb.setText(displayText(box.text));
    mb.setFont(elementFont(12, false));
    switch (box.icon) {
    case BoxIcon::Information:
        mb.setIcon(QMessageBox::Information);
        break;
    case BoxIcon::Warning:
        mb.setIcon(QMessageBox::Warning);
        break;
    case BoxIcon::Error:
        mb.setIcon(QMessageBox::Critical);
        break;
    case BoxIcon::Question:
        mb.setIcon(QMessageBox::Question);
        break;
    case BoxIcon::None:
        mb.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (box.buttons == BoxButtons::YesNo) {
        mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        mb.setDefaultButton(QMessageBox::Yes);
    } else {
        mb.setStandardButtons(QMessageBox::Ok);
    }
    // Touch-sized buttons.
    mb.setStyleSheet(QStringLiteral("QPushButton { min-width: 120px; min-height: 48px; font-size: 16px; }"));
    const int r = mb.exec();
    if (box.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return r == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

} // namespace rollterm::ui
