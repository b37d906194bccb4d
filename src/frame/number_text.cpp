#include "frame/number_text.h"

#include <cmath>
#include <cstdio>

namespace rollterm {

QString formatFixed(double value, int decimals, bool thousands) {
    QString s = QString::number(value, 'f', decimals);
    if (s.startsWith(u'-')) {
        // "-0.00" is shown as "0.00"
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c != u'0' && c != u'.') allZero = false;
        if (allZero) s.remove(0, 1);
    }
    if (!thousands) return s;
    const bool negative = s.startsWith(u'-');
    if (negative) s.remove(0, 1);
    int point = s.indexOf(u'.');
    if (point < 0) point = s.size();
    for (int i = point - 3; i > 0; i -= 3)
        s.insert(i, u',');
    return negative ? u'-' + s : s;
}

QString formatShortest(double value, int significantDigits) {
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, value);
    // Round to the significant digits first, then write it out plainly.
    const double rounded = std::strtod(buf, nullptr);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    const int decimals = std::max(0, significantDigits - 1 - exponent);
    QString s = QString::number(rounded, 'f', decimals);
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
    return digit;
}

QString sqlQuoted(const QString& text) {
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return s;
}

} // namespace rollterm
