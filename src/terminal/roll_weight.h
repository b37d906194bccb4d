#pragma once
// The billed weight of a roll: the scale weight in tenths of a kilogram, rounded up to the next tenth except
// that an excess of less than 0.01 kg over a tenth is dropped; customer "0002" is billed 0.5 % more. Every
// step is computed in single precision, as the plant's records always have been.

#include <QString>

#include <optional>

namespace rollterm {

float CorrectedRollWeight(float weight, const QString& customerCode);

// The weight of a weight caption: every "kg" removed, blanks trimmed; empty gives 0. nullopt when the rest is
// not a number (for example an upper-case unit or letters from the scale).
std::optional<float> scaleWeightOfCaption(const QString& caption);

} // namespace rollterm
