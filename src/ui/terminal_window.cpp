#include "ui/terminal_window.h"

#include "ui/element_widget.h"
#include "ui/qt_message_service.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace rollterm::ui {

int QtTextMeasurer::widthTwips(const QString& text, double fontSize, bool bold) const {
    return ElementWidget::captionWidth(text, fontSize, bold) * kTwipsPerPixel;
}

TerminalWindow::TerminalWindow(FRMFAC& frmfac) : frmfac_(frmfac) {
    setObjectName(QStringLiteral("FRMFAC"));
    setWindowTitle(QStringLiteral("rollterm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 26, 32));
    setPalette(pal);
    canvas_ = new QWidget(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(canvas_);
    row->addStretch();
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
    binder_ = std::make_unique<ViewBinder>(frmfac.form(), canvas_);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TerminalWindow::focusWindowChanged);
}

TerminalWindow::~TerminalWindow() = default;

void TerminalWindow::focusWindowChanged() {
    // Another window of the terminal (the requirement log, the label window) became active; message boxes
    // do not count.
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && !active->property(kMessageBoxProperty).toBool())
        otherWindowWasActive_ = true;
}

void TerminalWindow::activate() {
    if (frmfac_.form().closeRequested) return; // shutting down: nothing to reconnect
    activatedOnce_ = true;
    otherWindowWasActive_ = false;
    ViewBinder::deliver([this] { frmfac_.Form_Activate(); });
}

void TerminalWindow::returnFromOtherWindow() {
    otherWindowWasActive_ = true;
    QTimer::singleShot(0, this, [this] {
        if (otherWindowWasActive_) activate();
    });
}

void TerminalWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The first showing is the first activation, with or without a window manager to report it.
    if (!activatedOnce_)
        QTimer::singleShot(0, this, [this] {
            if (!activatedOnce_) activate();
        });
}

bool TerminalWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && (!activatedOnce_ || otherWindowWasActive_)) activate();
    const bool handled = QWidget::event(e);
    if (frmfac_.form().closeRequested && !closing_) {
        closing_ = true;
        close();
    }
    return handled;
}

void TerminalWindow::closeEvent(QCloseEvent* e) {
    if (!frmfac_.form().closeRequested) {
        // Closed by the window manager: shutdown as by the exit password, without asking.
        frmfac_.Form_Unload();
    }
    e->accept();
}

} // namespace rollterm::ui
