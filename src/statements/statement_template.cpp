/*
 * Parses a statement text once into fixed pieces and typed places, binds named values into them,
 * and joins bound statements end to end. There is always one more piece than there are places or
 * values, and bind and joined both keep that count.
 */
#include "statements/statement_template.h"

#include "frame/app_error.h"

namespace rollterm {

StatementTemplate::StatementTemplate(QString name, const QString& text) : name_(std::move(name)) {
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A place is recognised only by the shape "{x:"; any other brace is kept as text.
        const bool place = text[i] == u'{' && i + 2 < text.size() && text[i + 2] == u':';
        if (!place) {
            piece += text[i];
            continue;
        }
        const QChar kind = text[i + 1];
        const qsizetype end = text.indexOf(u'}', i + 3);
        if (end < 0 || (kind != u't' && kind != u'd' && kind != u'n'))
            throw AppError(QStringLiteral("statement %1: bad value place at %2").arg(name_).arg(i));
        // The place's name is everything between the colon and the next '}'. For example, "a {t:k}
        // b" gives pieces "a " and " b" with place k as a text.
        places_.push_back({text.mid(i + 3, end - i - 3), kind == u't'   ? ValueKind::Text
                                                         : kind == u'd' ? ValueKind::Date
                                                                        : ValueKind::Number});
        pieces_.push_back(piece);
        piece.clear();
        i = end;
    }
    // The text after the last place, possibly empty, closes the pieces.
    pieces_.push_back(piece);
}

BoundStatement StatementTemplate::bind(std::initializer_list<std::pair<QStringView, QString>> values) const {
    BoundStatement s;
    s.name = name_;
    s.pieces = pieces_;
    s.values.reserve(places_.size());
    s.valueNames.reserve(places_.size());
    std::vector<bool> used(values.size(), false);
    for (const Place& p : places_) {
        std::size_t k = 0;
        const QString* value = nullptr;
        for (const auto& v : values) {
            // The first value with the place's name is taken. A second value under the same name
            // stays unused, and the check below then throws.
            if (v.first == p.name) {
                value = &v.second;
                used[k] = true;
                break;
            }
            ++k;
        }
        if (!value) throw AppError(QStringLiteral("statement %1: no value for %2").arg(name_, p.name));
        // The place's kind, not the caller, decides whether the value becomes a number, a date or
        // a text.
        s.values.push_back(p.kind == ValueKind::Number ? StatementValue::number(*value)
                           : p.kind == ValueKind::Date ? StatementValue::date(*value)
                                                       : StatementValue::text(*value));
        s.valueNames.push_back(p.name);
    }
    for (std::size_t k = 0; k < used.size(); ++k)
        if (!used[k])
            throw AppError(QStringLiteral("statement %1: a value without a place (%2)")
                               .arg(name_, (values.begin() + k)->first.toString()));
    return s;
}

BoundStatement joined(std::initializer_list<const BoundStatement*> parts) {
    BoundStatement s;
    // The first piece starts empty so that each part's opening text can be appended to it.
    s.pieces.emplace_back();
    for (const BoundStatement* part : parts) {
        // A null pointer, or a statement with no pieces such as a default one, adds nothing. When
        // every part is skipped, the result is one empty piece with no name.
        if (!part || part->pieces.empty()) continue;
        s.name += (s.name.isEmpty() ? QString() : QStringLiteral(" + ")) + part->name;
        // The part's first fixed text continues the last fixed text so far; its values and the texts after
        // them follow.
        s.pieces.back() += part->pieces.front();
        for (std::size_t k = 0; k < part->values.size(); ++k) {
            s.values.push_back(part->values[k]);
            s.valueNames.push_back(part->valueNames[k]);
            s.pieces.push_back(part->pieces[k + 1]);
        }
    }
    return s;
}

} // namespace rollterm
