/*
 * Parses a weight caption into a float and derives the billed weight from it in single precision.
 */
#include "terminal/roll_weight.h"

#include <cmath>

namespace rollterm {

float CorrectedRollWeight(float weight, const QString& customerCode) {
    volatile float w = customerCode == u"0002" ? weight * 1.005f : weight;
    // Adding 0.09 before truncating to tenths rounds up, e.g. 12.34: 124.3 gives 124, which gives
    // 12.4.
    volatile float t = (w + 0.09f) * 10.0f;
    const float tenths = std::floor(static_cast<float>(t));
    return tenths * 0.1f;
}

std::optional<float> scaleWeightOfCaption(const QString& caption) {
    QString rest = caption;
    rest.remove(QStringLiteral("kg"));
    rest = rest.trimmed();
    if (rest.isEmpty()) return 0.0f;
    bool ok = false;
    const float w = rest.toFloat(&ok);
    if (!ok || !std::isfinite(w)) return std::nullopt;
    return w;
}

} // namespace rollterm
