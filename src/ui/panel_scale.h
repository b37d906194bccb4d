#pragma once
// The terminal's screen is designed for 1024 x 768 pixels. On a panel with another output it is enlarged or
// reduced as a whole (captions, keys and taps alike) so that it fills the output with its proportions kept;
// where the output is wider (or taller) than 4:3, dark bars stand at the sides (or above and below).

#include <QRect>
#include <QSize>

namespace rollterm::ui {

inline constexpr QSize kDesignScreen{1024, 768};

// The factor that makes the design fill the output without cutting anything off.
double panelScaleFactor(QSize output);
// Where the design stands on the output, in the output's pixels.
QRect panelDesignRect(QSize output);
// The factor as Qt's scale setting takes it ("1.25"), or empty text when the design fits the output as it is
// or the output is too small for it.
QString panelScaleSetting(QSize output);
// An output smaller than the design in width or height: Qt cannot draw the screen reduced without cutting
// captions and keys apart, so the terminal refuses such a panel with a clear message instead of showing a
// screen whose keypad is cut off.
bool panelTooSmall(QSize output);

} // namespace rollterm::ui
