#include "ui/qt_message_service.h"

#include "ui/message_box_dialog.h"
#include "ui/view_binder.h"

#include <QApplication>
#include <QScreen>

namespace rollterm::ui {

QtMessageService::QtMessageService() = default;
QtMessageService::~QtMessageService() = default;

QWidget* QtMessageService::parentForBox() {
    // The window the operator works in (the main window, the requirement log, the label window).
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    if (host_ && host_->isVisible()) return host_;
    if (!backdrop_) {
        backdrop_ = std::make_unique<QWidget>();
        backdrop_->setObjectName(QStringLiteral("MessageBoxBackdrop"));
        backdrop_->setWindowTitle(QStringLiteral("rollterm"));
        backdrop_->setAutoFillBackground(true);
        QPalette pal = backdrop_->palette();
        pal.setColor(QPalette::Window, QColor(24, 26, 32));
        backdrop_->setPalette(pal);
    }
    if (!backdrop_->isVisible()) {
        // Full screen also without a window manager to grant the request.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            backdrop_->setGeometry(screen->geometry());
        backdrop_->showFullScreen();
    }
    return backdrop_.get();
}

BoxAnswer QtMessageService::show(const MessageBox& box) {
    ViewBinder::syncAll();
    MessageBoxDialog dialog(box, parentForBox());
    dialog.exec();
    if (backdrop_ && host_ && host_->isVisible()) backdrop_.reset(); // the terminal's window took over
    return dialog.answer();
}

} // namespace rollterm::ui
