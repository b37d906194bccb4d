#pragma once
// Number to text conversions used in captions, grid cells and SQL text.

#include <QString>

namespace rollterm {

// Fixed number of decimals, a point as decimal separator, optionally "," between thousands
// ("0.00" -> formatFixed(v, 2), "#,##0" -> formatFixed(v, 0, true), "#,###,##0.00" -> formatFixed(v, 2,
// true)).
QString formatFixed(double value, int decimals, bool thousands = false);

// The shortest plain decimal text with at most seven significant digits: no exponent, no thousands separator,
// no trailing zeros (12.5 -> "12.5", 12 -> "12", -3 -> "-3").
QString formatShortest(double value, int significantDigits = 7);

// True when text (already trimmed by the caller) is a plain decimal number: optional sign, digits with at
// most one decimal point, at least one digit. Such text can go into SQL unquoted without changing the
// statement.
bool isPlainNumber(const QString& text);

// The text the database layer gives a number the engine holds as a double: the shortest text that reads back
// as the same double, in exponent form where that is shorter ("12.5", "2280", "1e+05"). Whole numbers and
// tenths below 100,000 (the plant's quantities) are written directly.
QString engineNumberText(double value);

// Reads a plain decimal of at most 15 digits (optional '-', digits, optional '.' and digits; no blanks) into
// the same double QString::toDouble gives. False for any other text, which the caller reads the slow way.
bool readPlainDecimal(QStringView text, double& value);

// Doubles every single quote, so the text can stand between single quotes in SQL as one value.
QString sqlQuoted(const QString& text);

} // namespace rollterm
