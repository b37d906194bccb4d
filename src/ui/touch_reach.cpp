/*
 * Works out which touchable element a tap belongs to. Each qualifying child's rectangle is widened
 * to at least kTouchArea about its centre. Among the widened areas that hold the point, the
 * element whose own rectangle lies nearest wins.
 */
#include "ui/touch_reach.h"

#include "ui/element_widget.h"

#include <QWidget>

#include <algorithm>
#include <limits>

namespace rollterm::ui {

QRect touchArea(const QRect& own) {
    // A 23 px wide element gets dx = (48 - 23 + 1) / 2 = 13 on each side, 49 px in all. An element
    // 48 px or wider gets 0.
    const int dx = std::max(0, (kTouchArea - own.width() + 1) / 2);
    const int dy = std::max(0, (kTouchArea - own.height() + 1) / 2);
    return own.adjusted(-dx, -dy, dx, dy);
}

ElementWidget* touchTargetAt(QWidget* window, QPoint global) {
    ElementWidget* best = nullptr;
    long bestDistance = std::numeric_limits<long>::max();
    for (ElementWidget* w : window->findChildren<ElementWidget*>()) {
        const Element* e = w->element();
        if (!(e->onClick || e->onDoubleClick) || !e->enabled || !w->isVisible()) continue;
        const QRect own(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!touchArea(own).contains(global)) continue;
        // How far the point lies outside the element's own rectangle.
        const long dx = std::max({own.left() - global.x(), 0, global.x() - own.right()});
        const long dy = std::max({own.top() - global.y(), 0, global.y() - own.bottom()});
        const long distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = w;
        }
    }
    return best;
}

} // namespace rollterm::ui
