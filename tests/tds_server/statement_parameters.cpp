/*
 * Binds RPC parameter values into a parameterised statement's text. `declaredParameters` lists the
 * names from the definition string. `bindParameters` matches each value to a name by its own name
 * or its position, then rescans the statement and swaps each declared parameter for its literal.
 * Quoted text and comments are copied through untouched, and the first missing or undeclared name
 * is reported instead of raising an error.
 */
#include "statement_parameters.h"

#include <map>

namespace rollterm::tdstest {
namespace {

// The characters that may continue a parameter name after its leading @.
bool nameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

} // namespace

QStringList declaredParameters(const QString& definitions) {
    QStringList names;
    // Parentheses are counted, so the comma in decimal(10,2) does not start a new definition.
    int depth = 0;
    bool atStart = true;
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const QChar c = definitions[i];
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (c == u',' && depth == 0) atStart = true;
        // Only the first @ of each definition is taken as its name, so text after the name, up to
        // the next top-level comma, is skipped.
        if (atStart && c == u'@') {
            qsizetype end = i + 1;
            while (end < definitions.size() && nameChar(definitions[end]))
                ++end;
            names << definitions.mid(i, end - i);
            atStart = false;
            // Resumes after the name, since the loop's own increment steps past `end - 1`.
            i = end - 1;
        }
    }
    return names;
}

ParameterBinding bindParameters(const QString& statement, const QString& definitions,
                              const std::vector<RpcParameter>& values) {
    const QStringList declared = declaredParameters(definitions);
    std::map<QString, QString> literals; // upper-case name -> literal
    for (size_t i = 0; i < values.size(); ++i) {
        // A named value wins; an unnamed one takes the declared name at its position, and an
        // unnamed one beyond the declarations is dropped.
        const QString name = !values[i].name.isEmpty() ? values[i].name
                             : qsizetype(i) < declared.size() ? declared[qsizetype(i)]
                                                              : QString();
        // Keys are upper-cased, so @p1 and @P1 bind the same value; a later duplicate overwrites
        // an earlier one.
        if (!name.isEmpty()) literals[name.toUpper()] = values[i].literal;
    }
    ParameterBinding out;
    // Only the first declared name without a value is kept.
    for (const QString& name : declared)
        if (!literals.count(name.toUpper()) && out.missing.isEmpty()) out.missing = name;

    const QString& s = statement;
    QString& text = out.text;
    text.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        // Literals, quoted names and comments are copied whole.
        QString close;
        if (c == u'\'') close = QStringLiteral("'");
        else if (c == u'"') close = QStringLiteral("\"");
        else if (c == u'[') close = QStringLiteral("]");
        else if (s.mid(i, 2) == u"--") close = QStringLiteral("\n");
        else if (s.mid(i, 2) == u"/*") close = QStringLiteral("*/");
        if (!close.isEmpty()) {
            qsizetype end = s.indexOf(close, i + 1 + (close.size() > 1 ? 1 : 0));
            end = end < 0 ? s.size() : end + close.size();
            text += s.mid(i, end - i);
            i = end;
            continue;
        }
        // System names such as @@SPID, and an @ inside a longer name, are left alone.
        if (c == u'@' && s.mid(i, 2) != u"@@" && (i == 0 || !nameChar(s[i - 1]))) {
            qsizetype end = i + 1;
            while (end < s.size() && nameChar(s[end]))
                ++end;
            const QString name = s.mid(i, end - i);
            const auto found = literals.find(name.toUpper());
            // Replaced only when the name is declared and has a value: with "@P1 int" and one
            // unnamed value 5, "A = @P1" becomes "A = 5".
            if (found != literals.end() &&
                declared.contains(name, Qt::CaseInsensitive)) {
                text += found->second;
            } else {
                // A declared name with no value stays in the text and was already reported as
                // missing.
                if (!declared.contains(name, Qt::CaseInsensitive) && out.undeclared.isEmpty())
                    out.undeclared = name;
                text += name;
            }
            i = end;
            continue;
        }
        text += c;
        ++i;
    }
    return out;
}

} // namespace rollterm::tdstest
