/*
 * Implements the value kinds and the checks made before a statement runs. The factories tag raw
 * text with its kind. fault() and textFault() find what the engine cannot take. literal() and
 * BoundStatement::text() write the values into T-SQL. wholeNumber() and realNumber() give the
 * numeric form that is bound on the embedded engine. badValueIn() goes through several statements
 * in order and reports the first faulty value.
 */
#include "frame/statement_value.h"

#include "frame/number_text.h"

namespace rollterm {

StatementValue StatementValue::text(QString value) {
    return {ValueKind::Text, std::move(value)};
}

StatementValue StatementValue::date(QString value) {
    return {ValueKind::Date, std::move(value)};
}

StatementValue StatementValue::number(QString value) {
    return {ValueKind::Number, std::move(value)};
}

StatementValue StatementValue::number(double value) {
    return {ValueKind::Number, formatShortest(value)};
}

QString textFault(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull()) return QStringLiteral("a NUL character");
        // A high surrogate directly followed by a low one is a valid pair, and both are skipped;
        // any other surrogate, such as a lone low one, is a fault.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) return QStringLiteral("half of a surrogate pair (no UTF-8 form)");
    }
    return {};
}

QString StatementValue::fault() const {
    if (kind_ == ValueKind::Number)
        return isPlainNumber(raw_) ? QString() : QStringLiteral("a number that is not a plain decimal");
    return textFault(raw_);
}

QString StatementValue::literal() const {
    if (kind_ == ValueKind::Number) return raw_;
    return u'\'' + sqlQuoted(raw_) + u'\'';
}

bool StatementValue::wholeNumber(std::int64_t& value) const {
    // "12" binds as the integer 12, while "12.0" is not whole and binds as a real. Text that
    // overflows 64 bits, such as "99999999999999999999", fails toLongLong and also goes to
    // realNumber.
    if (kind_ != ValueKind::Number || raw_.contains(u'.')) return false;
    bool ok = false;
    const qlonglong v = raw_.toLongLong(&ok); // "-9223372036854775808" included, as the engine reads it
    if (ok) value = v;
    return ok;
}

double StatementValue::realNumber() const {
    return raw_.toDouble();
}

QString BoundStatement::text() const {
    QString out = pieces.front();
    for (std::size_t k = 0; k < values.size(); ++k)
        out += values[k].literal() + pieces[k + 1];
    return out;
}

bool BoundStatement::firstFault(QString& name, QString& why) const {
    for (std::size_t k = 0; k < values.size(); ++k) {
        why = values[k].fault();
        if (why.isEmpty()) continue;
        // An unnamed value is reported by its position counted from 1, so the third value becomes
        // "3".
        name = k < valueNames.size() ? valueNames[k] : QString::number(k + 1);
        return true;
    }
    return false;
}

QString badValueIn(std::initializer_list<const BoundStatement*> statements) {
    for (const BoundStatement* s : statements) {
        QString name, why;
        if (s->firstFault(name, why))
            return s->name + QStringLiteral(", ") + name + QStringLiteral(": ") + why;
    }
    return {};
}

} // namespace rollterm
