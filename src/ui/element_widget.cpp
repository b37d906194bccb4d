#include "ui/element_widget.h"

#include "ui/touch_reach.h"
#include "ui/view_binder.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace rollterm::ui {
namespace {

QColor shade(const QColor& c, int factor) {
    return factor > 100 ? c.lighter(factor) : c.darker(200 - factor);
}

Qt::Alignment alignmentOf(Align a) {
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

ElementWidget::ElementWidget(Element* element, QWidget* parent) : QWidget(parent), element_(element) {
    setObjectName(element->name);
    const bool clickable = element->kind == ElementKind::Button || element->kind == ElementKind::Option;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    if (element->kind == ElementKind::Button) setCursor(Qt::PointingHandCursor);
}

int ElementWidget::captionWidth(const QString& text, double pointSize, bool bold) {
    return QFontMetrics(elementFont(pointSize, bold)).horizontalAdvance(displayText(text));
}

void ElementWidget::paintFace(QPainter& p, const QRect& r, const Face& face) const {
    if (face.lines.isEmpty()) return;
    p.setPen(toColor(face.ink));
    const int n = static_cast<int>(face.lines.size());
    // The first line is the large one; the others share the lower part in a smaller size.
    const double big = std::clamp(r.height() * (n > 1 ? 0.36 : 0.45), 9.0, 30.0);
    const double small = std::clamp(r.height() * 0.22, 7.0, 13.0);
    QFont f1 = elementFont(big * 0.75, true);
    QFont f2 = elementFont(small * 0.75, n > 2 ? false : true);
    const QFontMetrics m1(f1), m2(f2);
    const int total = m1.height() + (n - 1) * m2.height();
    int y = r.top() + (r.height() - total) / 2;
    for (int i = 0; i < n; ++i) {
        p.setFont(i == 0 ? f1 : f2);
        const int h = i == 0 ? m1.height() : m2.height();
        p.drawText(QRect(r.left() + 4, y, r.width() - 8, h), Qt::AlignCenter, face.lines[i]);
        y += h;
    }
}

void ElementWidget::paintCaption(QPainter& p, const QRect& r) const {
    const Element& e = *element_;
    if (e.caption.isEmpty()) return;
    double size = e.fontSize > 0 ? e.fontSize : 10;
    const QRect area = r.adjusted(4, 1, -4, -1);
    const QString text = displayText(e.caption);
    int flags = alignmentOf(e.align) | Qt::AlignVCenter;
    if (e.wordWrap) flags |= Qt::TextWordWrap;
    // The caption keeps its size where it fits; a caption taller than its element is drawn smaller rather
    // than cut off (the plant's font has taller lines than the one the screen was drawn up with).
    while (size > 6 &&
           QFontMetrics(elementFont(size, e.bold)).boundingRect(area, flags, text).height() > area.height())
        size -= 0.5;
    p.setFont(elementFont(size, e.bold));
    QColor ink = e.foreground ? toColor(*e.foreground) : palette().color(QPalette::ButtonText);
    if (!e.enabled) ink = QColor(150, 150, 150);
    p.setPen(ink);
    p.drawText(area, flags, text);
}

void ElementWidget::paintOption(QPainter& p) const {
    const auto& o = static_cast<const Option&>(*element_);
    const int d = std::min(height() - 8, 24);
    const QRect dot(4, (height() - d) / 2, d, d);
    p.setPen(QPen(QColor(60, 60, 70), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(dot);
    if (o.checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 170));
        p.drawEllipse(dot.adjusted(5, 5, -5, -5));
    }
    p.setPen(o.foreground ? toColor(*o.foreground) : QColor(20, 24, 32));
    p.setFont(elementFont(o.fontSize > 0 ? o.fontSize : 10, o.checked));
    p.drawText(rect().adjusted(d + 10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, o.caption);
}

void ElementWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Element& e = *element_;
    const QRect r = rect();
    switch (e.kind) {
    case ElementKind::Option:
        paintOption(p);
        return;
    case ElementKind::Button: {
        QColor ground = !e.face.empty() ? toColor(e.face.ground)
                                        : (e.background ? toColor(*e.background) : QColor(225, 225, 230));
        if (!e.enabled) ground = QColor(190, 190, 194);
        if (pressed_) ground = ground.darker(125);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, shade(ground, 112));
        g.setColorAt(1, shade(ground, 92));
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
        p.fillPath(path, g);
        p.setPen(QPen(ground.darker(170), 1));
        p.drawPath(path);
        if (!e.face.empty()) {
            Face face = e.face;
            if (!e.enabled) face.ink = Rgb{120, 120, 120};
            paintFace(p, r, face);
        } else {
            paintCaption(p, r.adjusted(3, 0, -3, 0));
        }
        return;
    }
    case ElementKind::Panel:
    case ElementKind::Picture:
    case ElementKind::Label: {
        // A background colour is drawn as given, flat: the keypad strip's dark grey is part of the plant's
        // screen, not a shade of it.
        if (e.background) p.fillRect(r, toColor(*e.background));
        if (e.raised) {
            p.setPen(QColor(255, 255, 255, 150));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QColor(0, 0, 0, 110));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        if (!e.face.empty()) {
            if (e.kind == ElementKind::Picture && !e.background) {
                QPainterPath path;
                path.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
                p.fillPath(path, toColor(e.face.ground));
            }
            paintFace(p, r, e.face);
        }
        paintCaption(p, r);
        return;
    }
    default:
        return;
    }
}

// Ground that answers no tap of its own hands a tap near a small touchable element to it.
bool ElementWidget::answersTaps() const { return element_->onClick || element_->onDoubleClick; }

void ElementWidget::mousePressEvent(QMouseEvent* ev) {
    reachedFor_ = nullptr;
    if (!answersTaps()) {
        reachedFor_ = touchTargetAt(window(), ev->globalPosition().toPoint());
        ev->accept();
        return;
    }
    if (!element_->enabled) return;
    pressed_ = true;
    update();
    ev->accept();
}

void ElementWidget::mouseReleaseEvent(QMouseEvent* ev) {
    if (reachedFor_) {
        // The finger lifted where the same element is still the nearest one within reach.
        ElementWidget* target = touchTargetAt(window(), ev->globalPosition().toPoint());
        const bool same = target == reachedFor_;
        reachedFor_ = nullptr;
        if (same && target->element_->onClick) ViewBinder::deliver(target->element_->onClick);
        return;
    }
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (!wasPressed || !rect().contains(ev->position().toPoint()) || !element_->enabled) return;
    if (element_->onClick) ViewBinder::deliver(element_->onClick);
}

void ElementWidget::mouseDoubleClickEvent(QMouseEvent* ev) {
    if (!answersTaps()) {
        ElementWidget* target = touchTargetAt(window(), ev->globalPosition().toPoint());
        if (!target) return;
        ev->accept();
        if (target->element_->onDoubleClick)
            ViewBinder::deliver(target->element_->onDoubleClick);
        else
            ViewBinder::deliver(target->element_->onClick);
        return;
    }
    if (!element_->enabled) return;
    ev->accept();
    if (element_->onDoubleClick)
        ViewBinder::deliver(element_->onDoubleClick);
    else if (element_->onClick)
        ViewBinder::deliver(element_->onClick); // a quick second tap is another tap
}

void ElementWidget::focusInEvent(QFocusEvent* ev) {
    QWidget::focusInEvent(ev);
    // Only focus the operator moves (a tap, Tab) is an operator event. Focus handed back by the window
    // system when the window becomes active is not: the first section button receives it at start-up and on
    // every return from another window, and treating that as a tap would restart the idle count that brings
    // the start screen and the production date half a second after activation. Focus placed by the logic
    // (OtherFocusReason) has already run its handler.
    const Qt::FocusReason why = ev->reason();
    const bool byOperator = why == Qt::MouseFocusReason || why == Qt::TabFocusReason ||
                            why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason;
    if (element_->onFocus && byOperator) ViewBinder::deliver(element_->onFocus);
}

} // namespace rollterm::ui
