/*
 * Builds simulated scale lines in five formats, each reachable by a short name. The weight is
 * printed with snprintf into a fixed buffer and wrapped in the format's prefix and unit; Unstable
 * and Noisy vary with the line counter.
 */
#include "scale/scale_line_format.h"

#include <cmath>
#include <cstdio>

namespace rollterm {

namespace {
struct Named {
    const char* name;
    ScaleLineFormat format;
};
constexpr Named kNames[] = {{"st", ScaleLineFormat::Stable},
                            {"us", ScaleLineFormat::Unstable},
                            {"bare", ScaleLineFormat::Bare},
                            {"noisy", ScaleLineFormat::Noisy},
                            {"caps", ScaleLineFormat::Capital}};

// "+0012.34": sign, seven characters of zero-padded weight with two decimals.
QByteArray signedWeight(double kg) {
    char text[32];
    // The sign is written separately and the magnitude is padded to seven characters: -5 gives
    // "-0005.00" and 12.3 gives "+0012.30".
    std::snprintf(text, sizeof text, "%c%07.2f", kg < 0 ? '-' : '+', std::fabs(kg));
    return QByteArray(text);
}
} // namespace

std::optional<ScaleLineFormat> scaleLineFormatFromName(const QString& name) {
    // The comparison is exact and case-sensitive; an unknown name gives nullopt.
    for (const auto& n : kNames)
        if (name == QLatin1StringView(n.name)) return n.format;
    return std::nullopt;
}

QStringList scaleLineFormatNames() {
    QStringList names;
    for (const auto& n : kNames)
        names << QString::fromLatin1(n.name);
    return names;
}

QByteArray scaleLine(ScaleLineFormat format, double kg, quint64 sequence) {
    switch (format) {
    case ScaleLineFormat::Stable:
        return "ST,GS," + signedWeight(kg) + "kg";
    case ScaleLineFormat::Unstable: {
        // Settling: a few hundredths either side of the weight, changing from line to line.
        const double wander = static_cast<double>(static_cast<int>(sequence % 7) - 3) * 0.03;
        return "US,GS," + signedWeight(kg + wander) + "kg";
    }
    case ScaleLineFormat::Bare: {
        char text[32];
        // "%6.1f" right-aligns to six characters: 12.5 gives "  12.5kg".
        std::snprintf(text, sizeof text, "%6.1fkg", kg);
        return QByteArray(text);
    }
    case ScaleLineFormat::Noisy:
        // Odd lines are noise, picked by sequence / 2 in a cycle of four: 1 picks entry 0, 3 picks
        // 1, 9 picks 0 again.
        if (sequence % 2 == 1) {
            static const QByteArray noise[] = {QByteArray("\x02?? OL ??\x03", 10), "ST,GS,+00??.??", "ERR 03",
                                               "   "};
            return noise[(sequence / 2) % 4];
        }
        return "ST,GS," + signedWeight(kg) + "kg";
    case ScaleLineFormat::Capital:
        return "ST,GS," + signedWeight(kg) + "KG";
    }
    // Reached only for a value outside the enumerators; the line is then empty.
    return {};
}

} // namespace rollterm
