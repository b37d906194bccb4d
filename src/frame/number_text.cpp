/*
 * Converts doubles to text for display and SQL, and reads plain decimal text back into doubles.
 * formatFixed and engineNumberText write whole numbers and tenths from a rounded integer whenever
 * that integer over its scale equals the value exactly, and otherwise fall back to Qt's own
 * conversion. formatShortest first rounds through a printf exponent string. isPlainNumber and
 * readPlainDecimal check a similar sign, digits and one point grammar, and readPlainDecimal also
 * builds the double.
 */
#include "frame/number_text.h"

#include <QVariant>

#include <cmath>
#include <cstdio>

namespace rollterm {

namespace {

// The plain text of value with `decimals` (0 or 1) decimals when value is the double nearest to such a
// number, which then reads exactly so; empty otherwise.
QString exactTenths(double value, int decimals) {
    // Magnitudes from 1e15 up, infinities and NaN are rejected, because the negated comparison is
    // true for NaN; this keeps value * scale well inside long long.
    if (decimals > 1 || !(std::fabs(value) < 1e15)) return {};
    const double scale = decimals ? 10.0 : 1.0;
    const long long n = std::llround(value * scale);
    // Round-trip check: 12.5 gives 125, and 125 / 10 equals 12.5, so it is kept; 12.34 gives 123,
    // and 12.3 is not 12.34, so the caller falls back to Qt.
    if (static_cast<double>(n) / scale != value) return {};
    const long long magnitude = n < 0 ? -n : n;
    // The sign is handled apart from the digits: -125 becomes "12" plus ".5", then "-12.5"; -0.0
    // yields "0".
    QString s = QString::number(decimals ? magnitude / 10 : magnitude);
    if (decimals) s += u'.' + QString::number(magnitude % 10);
    return n < 0 ? u'-' + s : s;
}

} // namespace

QString formatFixed(double value, int decimals, bool thousands) {
    QString s = exactTenths(value, decimals);
    if (s.isEmpty()) s = QString::number(value, 'f', decimals);
    if (s.startsWith(u'-')) {
        // "-0.00" is shown as "0.00"
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c != u'0' && c != u'.') allZero = false;
        // -0.001 at two decimals prints "-0.00" and is shown as "0.00".
        if (allZero) s.remove(0, 1);
    }
    if (!thousands) return s;
    const bool negative = s.startsWith(u'-');
    if (negative) s.remove(0, 1);
    int point = s.indexOf(u'.');
    if (point < 0) point = s.size();
    // Commas are inserted from the right, so earlier insertion points stay valid: "1234567.89"
    // gets them at 4 and then 1, giving "1,234,567.89".
    for (int i = point - 3; i > 0; i -= 3)
        s.insert(i, u',');
    return negative ? u'-' + s : s;
}

QString formatShortest(double value, int significantDigits) {
    // Zero returns early because log10(0) would give an unusable exponent.
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    // The exponent form rounds to significant digits: 1234567.8 at seven digits becomes
    // "1.234568e+06", which reads back as 1234568.
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, value);
    // Round to the significant digits first, then write it out plainly.
    const double rounded = std::strtod(buf, nullptr);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    // Decimals still needed after the point: 1234568 has exponent 6, giving 0 decimals;
    // 0.0001234568 has exponent -4, giving 10.
    const int decimals = std::max(0, significantDigits - 1 - exponent);
    QString s = QString::number(rounded, 'f', decimals);
    // Zeros are stripped only after a point, so "1200" keeps its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

bool isPlainNumber(const QString& text) {
    int i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    // A sign or point alone fails; "5." and ".5" pass.
    return digit;
}

QString engineNumberText(double value) {
    if (value != 0 && std::fabs(value) < 1e5) {
        const long long tenths = std::llround(value * 10);
        // Same exactness test as exactTenths, but a zero tenth is left off, so 2280.0 gives
        // "2280".
        if (static_cast<double>(tenths) / 10.0 == value) {
            // Below 100,000 the plain form is never longer than the exponent form, so it is the one chosen.
            const long long magnitude = tenths < 0 ? -tenths : tenths;
            QString s = QString::number(magnitude / 10);
            if (magnitude % 10) s += u'.' + QString::number(magnitude % 10);
            return tenths < 0 ? u'-' + s : s;
        }
    }
    // Zero, magnitudes from 100,000 and values that are not exact tenths take Qt's conversion.
    return QVariant(value).toString();
}

bool readPlainDecimal(QStringView text, double& value) {
    static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    // Only '-' is accepted as a sign, unlike isPlainNumber, so "+5" returns false.
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative) ++i;
    long long mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            // The 15-digit cap keeps mantissa below 2^53, so it is an exact double, and it keeps
            // decimals inside powers.
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + (c.unicode() - u'0');
            if (point) ++decimals;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Empty text, "-" and "." fail, and value is then left unchanged.
    if (digits == 0) return false;
    // Both the mantissa and the power of ten are exact doubles, so one division rounds correctly.
    const double v = static_cast<double>(mantissa) / powers[decimals];
    value = negative ? -v : v;
    return true;
}

QString sqlQuoted(const QString& text) {
    QString s = text;
    // "O'Neil" becomes "O''Neil"; the surrounding quotes are left to the caller.
    s.replace(u'\'', QStringLiteral("''"));
    return s;
}

} // namespace rollterm
