/*
 * Hosts the FJFQ0107 logic in a top-level widget: the view binder renders the logic's form, and an
 * application-wide event filter turns key presses in this window into Windows key codes and shift
 * bits for the form's handlers. Calls into the logic go through ViewBinder::deliver. The logic
 * asks to close by setting closeRequested; closeIfRequested defers one close() to the event loop,
 * and closeEvent runs Form_Unload and emits closed. RequirementLogHost keeps at most one window
 * through a QPointer that clears when the window deletes itself on close.
 */
#include "ui/requirement_log_dialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>

namespace rollterm::ui {

// Example: F5 gives 112 + 4 = 116 and D gives 65 + 3 = 68; keys outside these ranges and the
// listed cases return 0, which handleKey treats as not its own.
int windowsKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Space:
        return 32;
    default:
        return 0;
    }
}

// Shift counts 1, Ctrl 2, Alt 4, summed: Ctrl+Alt gives 6.
int shiftBits(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

namespace {
// A magnifier drawn by the program for the look-up buttons of the code fields.
QIcon lookupIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 70, 110), 4));
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    return QIcon(pm);
}
} // namespace

RequirementLogDialog::RequirementLogDialog(ConnectionProvider& provider, MessageService& messages,
                                           Clock& clock, CodeFinderPopup& popup, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    // Deleting itself on close is what clears the host's QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The logic exists before the binder that renders its form; the destructor drops them in the
    // opposite order.
    logic_ = std::make_unique<FJFQ0107>(provider, messages, clock, popup);
    setObjectName(QStringLiteral("FJFQ0107"));
    setWindowTitle(logic_->form().caption);
    binder_ = std::make_unique<ViewBinder>(logic_->form(), this);
    decorateFields();
    // Keys reach the window before its controls (the grid's cell editor included).
    qApp->installEventFilter(this);
    // Form_Load runs after the binder and the field decorations, so anything it triggers finds the
    // widgets in place.
    ViewBinder::deliver([this] { logic_->Form_Load(); });
}

RequirementLogDialog::~RequirementLogDialog() {
    // Removed first, so no key reaches handleKey while the logic and binder are torn down.
    qApp->removeEventFilter(this);
    // The binder goes before the elements it renders.
    binder_.reset();
    logic_.reset();
}

void RequirementLogDialog::decorateFields() {
    ViewForm& form = logic_->form();
    for (Element* e : form.all()) {
        if (e->kind != ElementKind::TextBox) continue;
        auto* tb = static_cast<TextBox*>(e);
        // Only text boxes the binder rendered as line edits get hints, masks, alignment and a
        // look-up button.
        auto* edit = qobject_cast<QLineEdit*>(binder_->widgetFor(tb));
        if (!edit) continue;
        switch (tb->inputMode) {
        case InputMode::Latin:
            edit->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
            break;
        case InputMode::Digits:
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        default:
            break;
        }
        if (!tb->inputMask.isEmpty()) edit->setInputMask(tb->inputMask);
        if (tb->align == Align::Right) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (tb->lookupButton) {
            QAction* a = edit->addAction(lookupIcon(), QLineEdit::TrailingPosition);
            a->setObjectName(tb->name + QStringLiteral("_lookup"));
            a->setToolTip(QStringLiteral("찾기 (F9)"));
            // After the element's look-up handler runs, any close it requested is scheduled.
            connect(a, &QAction::triggered, this, [this, tb] {
                if (tb->onLookup) ViewBinder::deliver(tb->onLookup);
                closeIfRequested();
            });
        }
    }
    // The tab order of the window's design.
    QWidget* previous = nullptr;
    // Elements without a widget are skipped and the chain links the next rendered one, so the
    // design's order survives gaps.
    for (Element* e : form.tabOrder) {
        QWidget* w = binder_->widgetFor(e);
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool RequirementLogDialog::handleKey(QKeyEvent* e) {
    const int code = windowsKeyCode(e->key());
    if (code == 0) return false;
    const int shift = shiftBits(e->modifiers());
    ViewForm& form = logic_->form();
    // A memo still being typed into the grid is taken over before a command key runs (function keys and
    // Ctrl/Alt strokes); ordinary typing goes on into the cell.
    const bool commandStroke = (code >= 112 && code <= 123) || (shift & 6) != 0;
    if (commandStroke && QApplication::focusWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(binder_->widgetFor(logic_->SS));
        // When focus sits in a child of the grid, such as its cell editor, focus moves to the grid
        // view itself before the command key is handled.
        if (view && view->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != view)
            view->setFocus();
    }
    // The window sees the key first, then the focused control; Enter then acts as Tab in the criteria.
    if (form.onKeyDown) ViewBinder::deliver([&] { form.onKeyDown(code, shift); });
    // A handler that asked to close ends handling here; the key is consumed and the filter
    // schedules the close.
    if (form.closeRequested) return true;
    if (Element* focused = form.focused(); focused && focused->onKeyDown)
        ViewBinder::deliver([&] { focused->onKeyDown(code, shift); });
    if (form.closeRequested) return true;
    // Only Enter goes to the form's key-press handler; a handler that sets the code to 0 swallows
    // the key, otherwise the focused control still receives it.
    if (code == 13 && form.onKeyPress) {
        int ascii = 13;
        ViewBinder::deliver([&] { form.onKeyPress(ascii); });
        if (ascii == 0) return true;
    }
    return false;
}

bool RequirementLogDialog::eventFilter(QObject* watched, QEvent* e) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees every object's events but acts only on key presses addressed to the focused
    // widget of this window, so each key is handled once and other windows are untouched.
    if (e->type() == QEvent::KeyPress && widget && widget == QApplication::focusWidget() &&
        widget->window() == this) {
        const bool consumed = handleKey(static_cast<QKeyEvent*>(e));
        closeIfRequested();
        if (consumed) return true;
    }
    return false;
}

bool RequirementLogDialog::event(QEvent* e) {
    // Each activation, including a return from a message box, runs Form_Activate before Qt handles
    // the event.
    if (e->type() == QEvent::WindowActivate && logic_)
        ViewBinder::deliver([this] { logic_->Form_Activate(); });
    const bool handled = QWidget::event(e);
    // Skipped for Close, where closeEvent has already set closing_; after any other event a close
    // the logic asked for is scheduled.
    if (e->type() != QEvent::Close) closeIfRequested();
    return handled;
}

void RequirementLogDialog::closeIfRequested() {
    // closing_ keeps repeated requests from queuing more than one close.
    if (logic_ && logic_->form().closeRequested && !closing_) {
        closing_ = true;
        // Deferred to the event loop, so the code that set closeRequested finishes before the
        // widget closes and deletes itself.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void RequirementLogDialog::closeEvent(QCloseEvent* e) {
    // Set here as well, so a close from the close box or shutdown is never scheduled a second
    // time.
    closing_ = true;
    // Closed with the close box or by the terminal's shutdown: the window releases its database object.
    if (logic_) logic_->Form_Unload();
    e->accept();
    emit closed();
}

RequirementLogHost::RequirementLogHost(ConnectionProvider& provider, MessageService& messages, Clock& clock)
    : provider_(provider), messages_(messages), clock_(clock) {}

RequirementLogHost::~RequirementLogHost() {
    // The QPointer is null once the window deleted itself on close, so only a window still open is
    // deleted here.
    if (window_) delete window_.data();
}

void RequirementLogHost::openOrRaise() {
    if (!window_) {
        // Built without a parent, so it is a top-level window; the popup it is given is the host's
        // own member.
        window_ = new RequirementLogDialog(provider_, messages_, clock_, popup_);
        QObject::connect(window_.data(), &RequirementLogDialog::closed, [this] {
            // The callback is copied and run on a later pass of the event loop, after closeEvent
            // has returned.
            if (onClosed) QTimer::singleShot(0, [cb = onClosed] { cb(); });
        });
    }
    // An existing window is shown and raised instead of a second one being made.
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool RequirementLogHost::isLoaded() const {
    return !window_.isNull();
}

void RequirementLogHost::closeIfLoaded() {
    // close() passes through closeEvent, so Form_Unload runs and onClosed follows.
    if (window_) window_->close();
}

} // namespace rollterm::ui
