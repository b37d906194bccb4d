/*
 * Builds a modal message box from a MessageBox description: an optional title band, an optional
 * style icon beside the plain-text body, and a centred row of touch-sized buttons. Each button
 * stores its answer in answer_ and accepts the dialog, while reject turns any other dismissal into
 * No for a question box. showEvent sizes the box to its content and centres it on the parent's
 * window just before it appears.
 */
#include "ui/message_box_dialog.h"

#include "ui/qt_message_service.h"
#include "ui/view_binder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rollterm::ui {
namespace {

// Edge length in pixels of the icon pixmap taken from the style.
constexpr int kIconSize = 48;

// Maps the box's icon kind to the style's standard message-box pixmap; None falls through to
// SP_CustomBase, which the constructor never requests because it builds no icon label for None.
QStyle::StandardPixmap iconPixmap(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case BoxIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case BoxIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case BoxIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case BoxIcon::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

} // namespace

MessageBoxDialog::MessageBoxDialog(const MessageBox& box, QWidget* parent)
    : QDialog(parent), answer_(box.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok) {
    setObjectName(QStringLiteral("MessageBox"));
    // The property lets the main window tell a message box apart from the terminal's other windows
    // when activation changes.
    setProperty(kMessageBoxProperty, true);
    setModal(true);
    setWindowTitle(box.title.isEmpty() ? QStringLiteral("rollterm") : box.title);
    setFont(elementFont(12, false));
    // Without a window frame from the compositor, the box draws its own edge.
    setStyleSheet(
        QStringLiteral("QDialog#MessageBox { background: #f4f4f4; border: 2px solid #404040; }"
                       "QLabel#MessageBoxTitle { background: #404040; color: white; padding: 6px 12px; }"
                       "QPushButton { min-width: 120px; min-height: 48px; font-size: 16px; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 12);
    if (!box.title.isEmpty()) {
        title_ = new QLabel(box.title, this);
        title_->setObjectName(QStringLiteral("MessageBoxTitle"));
        title_->setTextFormat(Qt::PlainText);
        title_->setFont(elementFont(12, true));
        layout->addWidget(title_);
    }

    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(16);
    if (box.icon != BoxIcon::None) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("MessageBoxIcon"));
        icon->setPixmap(style()->standardIcon(iconPixmap(box.icon), nullptr, this).pixmap(kIconSize));
        icon->setAlignment(Qt::AlignTop);
        body->addWidget(icon);
    }
    text_ = new QLabel(displayText(box.text), this);
    text_->setObjectName(QStringLiteral("MessageBoxText"));
    // Plain text, so markup characters in a message show exactly as typed.
    text_->setTextFormat(Qt::PlainText);
    body->addWidget(text_, 1);
    layout->addLayout(body);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (box.buttons == BoxButtons::YesNo) {
        QPushButton* yes = addButton(QStringLiteral("Yes"), BoxAnswer::Yes);
        QPushButton* no = addButton(QStringLiteral("No"), BoxAnswer::No);
        // Yes is preset unless the box asks for No, so a default answer of Yes or Ok both preset
        // Yes.
        QPushButton* preset = box.defaultAnswer == BoxAnswer::No ? no : yes;
        preset->setDefault(true);
        preset->setFocus();
    } else {
        addButton(QStringLiteral("OK"), BoxAnswer::Ok)->setDefault(true);
    }
    // Buttons join the row in creation order between two equal stretches, so they sit centred.
    for (QPushButton* b : buttons_)
        row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
}

QPushButton* MessageBoxDialog::addButton(const QString& caption, BoxAnswer answer) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    button->setIcon(QIcon()); // words only: no style's picture beside them
    // The answer is captured by value, so each button reports its own; accept() then ends exec().
    connect(button, &QPushButton::clicked, this, [this, answer] {
        answer_ = answer;
        accept();
    });
    buttons_ << button;
    return button;
}

void MessageBoxDialog::showEvent(QShowEvent* event) {
    adjustSize();
    // Centres on the parent's top-level window in global coordinates: a 400 x 200 box over a host
    // at (0, 0) sized 1024 x 768 has centre (511, 383) and moves to (311, 283). Without a parent
    // the box keeps the position the window system gives it.
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

void MessageBoxDialog::reject() {
    // Only dismissals reach here, because buttons call accept(), so an OK box stays Ok and a
    // question becomes No.
    if (answer_ != BoxAnswer::Ok) answer_ = BoxAnswer::No;
    QDialog::reject();
}

} // namespace rollterm::ui
