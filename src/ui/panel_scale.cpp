/*
 * Fits the 1024 x 768 design to an output by the smaller of its two axis ratios, so the whole
 * design shows with its proportions kept.
 */
#include "ui/panel_scale.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace rollterm::ui {

double panelScaleFactor(QSize output) {
    // A zero or negative size scales by 1.
    if (output.width() <= 0 || output.height() <= 0) return 1.0;
    return std::min(double(output.width()) / kDesignScreen.width(),
                    double(output.height()) / kDesignScreen.height());
}

QRect panelDesignRect(QSize output) {
    const double f = panelScaleFactor(output);
    const int w = int(std::lround(kDesignScreen.width() * f));
    const int h = int(std::lround(kDesignScreen.height() * f));
    // Example: 1920 x 1080 gives f = 1.40625 and a 1440 x 1080 rect at x = 240, y = 0.
    return {(output.width() - w) / 2, (output.height() - h) / 2, w, h};
}

// The 0.999 and 1.001 bounds absorb rounding, so an exact 1024 x 768 output is neither too small
// nor enlarged.
bool panelTooSmall(QSize output) { return panelScaleFactor(output) < 0.999; }

QString panelScaleSetting(QSize output) {
    const double f = panelScaleFactor(output);
    if (f < 1.001) return {};
    return QString::number(f, 'g', 8);
}

} // namespace rollterm::ui
