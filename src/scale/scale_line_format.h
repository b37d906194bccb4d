#pragma once
// Weight lines as industrial scales send them, for the scale simulator and the tests of the receive path.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace rollterm {

enum class ScaleLineFormat {
    Stable,   // "ST,GS,+0012.34kg": stable gross weight, signed, zero padded
    Unstable, // "US,GS,+0012.41kg": the scale still settling (the weight wanders by the jitter)
    Bare,     // "  12.5kg": right-aligned weight with one decimal
    Noisy,    // every other line is line noise without a weight, the others as Stable
    Capital,  // "ST,GS,+0012.34KG": the unit in capitals (a scale set up wrongly)
};

std::optional<ScaleLineFormat> scaleLineFormatFromName(const QString& name);
QStringList scaleLineFormatNames();

// One scale line (without its line end) for `kg`; `sequence` counts the lines sent, for the formats that
// vary.
QByteArray scaleLine(ScaleLineFormat format, double kg, quint64 sequence);

} // namespace rollterm
