/*
 * Guesses SQL Server's result type for select-list expressions, which SQLite reports without a
 * declared type. selectList cuts the statement's select list into top-level items, withoutAlias
 * drops a trailing column name, and typeOf recognises a few whole expressions with wholeCall's
 * help. Entry c pairs with result column c, so a star item, which stands for several columns,
 * empties the whole result.
 */
#include "expression_types.h"

#include <QRegularExpression>

namespace rollterm::tdstest {
namespace {

// The top-level pieces of `text` between SELECT and the clause that ends the select list, cut at commas
// outside parentheses, literals and quoted names.
QStringList selectList(const QString& text) {
    // Skips SELECT with an optional DISTINCT and TOP n or TOP (n); text not starting with SELECT
    // gives no items.
    static const QRegularExpression head(
        QStringLiteral("^\\s*SELECT\\s+(?:DISTINCT\\s+)?(?:TOP\\s*(?:\\(\\s*\\d+\\s*\\)|\\d+)\\s+)?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clause(QStringLiteral("(FROM|WHERE|ORDER|GROUP|HAVING|UNION|INTO)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch()) return {};
    QStringList items;
    QString current;
    int depth = 0;
    for (qsizetype i = m.capturedEnd(); i < text.size(); ++i) {
        const QChar c = text[i];
        // A literal or quoted name is copied whole, so commas and keywords inside it neither split
        // nor end the list.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            qsizetype end = text.indexOf(close, i + 1);
            if (end < 0) end = text.size() - 1;
            current += text.mid(i, end - i + 1);
            i = end;
            continue;
        }
        // The head match ends in whitespace, so i - 1 is always inside the text. Treating a
        // preceding dot as part of a name keeps a column such as T.ORDER from being taken for the
        // ORDER clause.
        const bool wordStart = !text[i - 1].isLetterOrNumber() && text[i - 1] != u'_' && text[i - 1] != u'.';
        if (depth == 0 && wordStart &&
            clause.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                .hasMatch())
            break;
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        // "CONVERT(VARCHAR(8), D, 112), 1" gives two items, since the inner commas are nested.
        if (c == u',' && depth == 0) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        if (c == u';' && depth == 0) break;
        current += c;
    }
    items << current.trimmed();
    return items;
}

// `item` without a trailing column name ("x AS NAME", "x NAME", "x [NAME]").
QString withoutAlias(const QString& item) {
    // "COUNT(*) AS N" and "COUNT(*) N" both give "COUNT(*)"; a lone name has no whitespace before
    // it and is returned unchanged.
    static const QRegularExpression alias(
        QStringLiteral("^(.*?[)\\w'\\]])\\s+(?:AS\\s+)?(?:\\[[^\\]]*\\]|\"[^\"]*\"|[A-Za-z_][\\w]*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = alias.match(item);
    return m.hasMatch() ? m.captured(1).trimmed() : item;
}

// The arguments of `item` when it is one whole call of `function`, else unset.
std::optional<QString> wholeCall(const QString& item, const QString& function) {
    // `function` is used as pattern text. From the opening parenthesis the scan counts depth,
    // skipping single-quoted literals, until the matching close.
    const QRegularExpression call(QStringLiteral("^") + function + QStringLiteral("\\s*\\("),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(item);
    if (!m.hasMatch()) return std::nullopt;
    int depth = 1;
    qsizetype i = m.capturedEnd();
    const qsizetype open = i;
    for (; i < item.size() && depth > 0; ++i) {
        if (item[i] == u'\'') {
            const qsizetype end = item.indexOf(u'\'', i + 1);
            i = end < 0 ? item.size() : end;
            continue;
        }
        if (item[i] == u'(') ++depth;
        if (item[i] == u')') --depth;
    }
    // "COUNT(*) + 1" fails here; "COUNT(*)" returns "*".
    if (depth != 0 || i != item.size()) return std::nullopt; // something follows the call: a larger expression
    return item.mid(open, i - 1 - open);
}

// Integer literals are limited to nine digits, which always fit INT; any COUNT call is INT
// whatever its arguments.
std::optional<Column> typeOf(const QString& rawItem) {
    const QString item = withoutAlias(rawItem);
    static const QRegularExpression integer(QStringLiteral("^-?\\d{1,9}$"));
    static const QRegularExpression currentTimestamp(QStringLiteral("^CURRENT_TIMESTAMP$"),
                                                     QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression convertTo(QStringLiteral("^\\s*VARCHAR\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*,"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto args = wholeCall(item, QStringLiteral("GETDATE")); args && args->trimmed().isEmpty())
        return Column{QString(), ColumnType::DateTime};
    if (currentTimestamp.match(item).hasMatch()) return Column{QString(), ColumnType::DateTime};
    if (wholeCall(item, QStringLiteral("COUNT"))) return Column{QString(), ColumnType::Int};
    if (integer.match(item).hasMatch()) return Column{QString(), ColumnType::Int};
    // "CONVERT(VARCHAR(10), D, 112)" gives VARCHAR with maxBytes 10 and "CONVERT(VARCHAR, D)"
    // gives 30; another target type, or a width of 0 or over 8000, stays unset.
    if (const auto args = wholeCall(item, QStringLiteral("CONVERT"))) {
        const QRegularExpressionMatch m = convertTo.match(*args);
        if (m.hasMatch()) {
            const int width = m.captured(1).isEmpty() ? 30 : m.captured(1).toInt();
            if (width > 0 && width <= 8000) return Column{QString(), ColumnType::VarChar, uint16_t(width)};
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::optional<Column>> selectListTypes(const QString& statement) {
    std::vector<std::optional<Column>> out;
    for (const QString& item : selectList(statement))
        out.push_back(item == u"*" || item.endsWith(u".*") ? std::nullopt : typeOf(item));
    // A '*' stands for several columns: which entry belongs to which column is then unknown.
    for (const QString& item : selectList(statement))
        if (item == u"*" || item.endsWith(u".*")) return {};
    return out;
}

} // namespace rollterm::tdstest
