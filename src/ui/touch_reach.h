#pragma once
// Touch areas of at least 48 x 48 px. A gloved finger misses a 23 px high button by a few pixels; where such
// a tap lands on ground that answers no tap (a panel, a picture, the gap between machine buttons), it belongs
// to the nearest touchable element whose area, widened to 48 x 48 px about its centre, holds it. Nothing is
// drawn larger, and an element's own rectangle always keeps its own taps.

#include <QPoint>
#include <QRect>

class QWidget;

namespace rollterm::ui {

class ElementWidget;

inline constexpr int kTouchArea = 48;

// The area that answers an element's taps: its rectangle, widened to kTouchArea where it is smaller.
QRect touchArea(const QRect& own);
// The touchable element of `window` (shown, enabled, with a tap or double tap of its own) whose touch area
// holds the point (global coordinates), the nearest if several do; nullptr when none.
ElementWidget* touchTargetAt(QWidget* window, QPoint global);

} // namespace rollterm::ui
