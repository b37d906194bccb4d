/*
 * Translates a restricted set of T-SQL statements into SQLite text, and refuses anything outside
 * that set with an AppError. The statement is first tokenized and an optional SET NOCOUNT ON
 * prefix is dropped. EXEC calls and CREATE/DROP are then handled on tokens alone, while SELECT,
 * INSERT, UPDATE and DELETE bodies are nested into a tree of parenthesised and CASE…END groups.
 * For SELECT, grouped LEFT JOINs may first be rewritten into correlated subqueries. Emitter then
 * walks the tree, copying most tokens as written and rewriting ISNULL, GETDATE, CONVERT, DBO
 * routines and '+' text concatenation.
 */
#include "frame/tsql_dialect.h"

#include "frame/app_error.h"
#include "frame/number_text.h"
#include "frame/sqlite_routines.h"

#include <QSet>

#include <map>

#include <vector>

namespace rollterm {
namespace {

// Never returns, so callers such as word() and the CONVERT style switch can end on it with no
// return or break.
[[noreturn]] void refuse(const QString& what) {
    throw AppError(QStringLiteral("The SQLite dialect adapter cannot translate this statement: ") + what);
}

// ---------------------------------------------------------------------------------------------------------
// Tokens

enum class Kind { Space, Word, String, Number, Op, Comma, Dot, Open, Close };

// `text` is the source spelling, with the quotes of text literals and whole runs of white space.
// Joining the texts of a token run therefore gives that part of the statement back unchanged,
// which the CREATE/DROP path relies on.
struct Token {
    Kind kind;
    QString text;
};

// ASCII letters and underscore only; any other letter reaches the final refusal in tokenize.
bool isWordStart(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool isWordChar(QChar c) {
    return isWordStart(c) || (c >= u'0' && c <= u'9');
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Nothing outside the recognised forms passes. Double quotes, square brackets, '@', ';' and any
// other character not handled below are refused, as are comments, N'...' literals, '==' and an
// unclosed text literal.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    const int n = s.size();
    int i = 0;
    // Reading past the end yields a null QChar, so a look-ahead at the last character never
    // matches.
    auto at = [&](int k) { return k < n ? s[k] : QChar(); };
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (isSpace(c)) {
            while (i < n && isSpace(s[i]))
                ++i;
            out.push_back({Kind::Space, s.mid(start, i - start)});
        } else if (c == u'\'') {
            ++i;
            for (;;) {
                if (i >= n) refuse(QStringLiteral("a text literal is not closed"));
                if (s[i] == u'\'') {
                    // A doubled quote is an escaped quote inside the literal: 'it''s' is one
                    // String token of seven characters.
                    if (at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({Kind::String, s.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            const QString word = s.mid(start, i - start);
            // N directly before a quote opens a T-SQL Unicode literal; with a space before the
            // quote, N is an ordinary word.
            if (at(i) == u'\'' && word.compare(u"N", Qt::CaseInsensitive) == 0)
                refuse(QStringLiteral("Unicode literal N'...'"));
            out.push_back({Kind::Word, word});
        } else if (isDigit(c) || (c == u'.' && isDigit(at(i + 1)))) {
            while (i < n && isDigit(s[i]))
                ++i;
            if (at(i) == u'.') {
                ++i;
                while (i < n && isDigit(s[i]))
                    ++i;
            }
            // The exponent is taken only when a digit, or a sign and a digit, follows the e. So
            // 1.5e+3 is one token, while in 1e the e is left over and the check below refuses
            // "1e".
            if ((at(i) == u'e' || at(i) == u'E') &&
                (isDigit(at(i + 1)) || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
                i += 2;
                while (i < n && isDigit(s[i]))
                    ++i;
            }
            // A number running straight into a word character, as 12abc, is refused; the message
            // ends at the first offending character ("12a").
            if (i < n && isWordChar(s[i]))
                refuse(QStringLiteral("number literal '%1'").arg(s.mid(start, i - start + 1)));
            out.push_back({Kind::Number, s.mid(start, i - start)});
        } else if (c == u'(') {
            out.push_back({Kind::Open, QStringLiteral("(")});
            ++i;
        } else if (c == u')') {
            out.push_back({Kind::Close, QStringLiteral(")")});
            ++i;
        } else if (c == u',') {
            out.push_back({Kind::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == u'.') {
            out.push_back({Kind::Dot, QStringLiteral(".")});
            ++i;
        } else if (c == u'-' && at(i + 1) == u'-') {
            refuse(QStringLiteral("comment '--'"));
        } else if (c == u'/' && at(i + 1) == u'*') {
            refuse(QStringLiteral("comment '/*'"));
        } else if (c == u'<' || c == u'>' || (c == u'!' && at(i + 1) == u'=')) {
            ++i;
            if (at(i) == u'=' || (c == u'<' && at(i) == u'>')) ++i;
            out.push_back({Kind::Op, s.mid(start, i - start)});
        } else if (c == u'=') {
            if (at(i + 1) == u'=') refuse(QStringLiteral("operator '=='"));
            out.push_back({Kind::Op, QStringLiteral("=")});
            ++i;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%') {
            out.push_back({Kind::Op, QString(c)});
            ++i;
        } else {
            refuse(QStringLiteral("character '%1' outside a text literal").arg(c));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Nesting: parentheses and CASE ... END become nodes holding their inside.

struct Node {
    // Paren nodes keep no token. Their tok stays an empty Space token, which isKind never sees
    // because it checks for Leaf first.
    enum Type { Leaf, Paren, Case } type = Leaf;
    Token tok{Kind::Space, {}}; // Leaf: the token; Case: the CASE keyword as written
    QString endText;            // Case: the END keyword as written
    std::vector<Node> kids;
};

bool isWord(const Node& n, const char16_t* word) {
    return n.type == Node::Leaf && n.tok.kind == Kind::Word &&
           n.tok.text.compare(QStringView(word), Qt::CaseInsensitive) == 0;
}
bool isKind(const Node& n, Kind k) {
    return n.type == Node::Leaf && n.tok.kind == k;
}
bool isOp(const Node& n, const char16_t* op) {
    return isKind(n, Kind::Op) && n.tok.text == QStringView(op);
}

// Builds the tree by recursion, with `pos` shared across levels. An inner call starts just after
// the opening '(' or CASE and returns with `pos` past the matching ')' or END. `closing` names the
// closer this level waits for. At the top (Leaf), any ')' or END is refused. Inside a CASE, a ')'
// is refused, so "(CASE WHEN a THEN b)" is refused although its parentheses balance.
std::vector<Node> nest(const std::vector<Token>& tokens, size_t& pos, Node::Type closing) {
    std::vector<Node> seq;
    while (pos < tokens.size()) {
        const Token& t = tokens[pos++];
        if (t.kind == Kind::Open) {
            Node n;
            n.type = Node::Paren;
            n.kids = nest(tokens, pos, Node::Paren);
            seq.push_back(std::move(n));
        } else if (t.kind == Kind::Close) {
            if (closing != Node::Paren) refuse(QStringLiteral("')' without '('"));
            return seq;
        } else if (t.kind == Kind::Word && t.text.compare(u"CASE", Qt::CaseInsensitive) == 0) {
            Node n;
            n.type = Node::Case;
            n.tok = t;
            n.kids = nest(tokens, pos, Node::Case);
            // The token just consumed is the END that closed the group, kept in its source case.
            n.endText = tokens[pos - 1].text;
            seq.push_back(std::move(n));
        } else if (t.kind == Kind::Word && t.text.compare(u"END", Qt::CaseInsensitive) == 0) {
            if (closing != Node::Case) refuse(QStringLiteral("END without CASE"));
            return seq;
        } else {
            Node n;
            n.tok = t;
            seq.push_back(std::move(n));
        }
    }
    if (closing == Node::Paren) refuse(QStringLiteral("'(' without ')'"));
    if (closing == Node::Case) refuse(QStringLiteral("CASE without END"));
    return seq;
}

// ---------------------------------------------------------------------------------------------------------
// Words

const QSet<QString>& keywords() {
    // Upper-case keywords, looked up after the caller upper-cases the word. A keyword before '('
    // is not taken as a call (IN (...), VALUES (...)). A keyword cannot be a grouped join's alias
    // or table, and, NULL aside, does not start an operand in the '+' check.
    static const QSet<QString> k = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),    QStringLiteral("WHERE"),
        QStringLiteral("AND"),    QStringLiteral("OR"),      QStringLiteral("NOT"),
        QStringLiteral("IN"),     QStringLiteral("EXISTS"),  QStringLiteral("VALUES"),
        QStringLiteral("ON"),     QStringLiteral("JOIN"),    QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),   QStringLiteral("OUTER"),
        QStringLiteral("FULL"),   QStringLiteral("CROSS"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("WHEN"),    QStringLiteral("AS"),
        QStringLiteral("UNION"),  QStringLiteral("ALL"),     QStringLiteral("BY"),
        QStringLiteral("GROUP"),  QStringLiteral("ORDER"),   QStringLiteral("HAVING"),
        QStringLiteral("SET"),    QStringLiteral("INTO"),    QStringLiteral("IS"),
        QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"), QStringLiteral("DISTINCT"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),    QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"), QStringLiteral("DELETE"),  QStringLiteral("NULL"),
        QStringLiteral("CREATE"), QStringLiteral("DROP"),    QStringLiteral("TABLE"),
        QStringLiteral("INDEX"),  QStringLiteral("UNIQUE"),  QStringLiteral("PRIMARY"),
        QStringLiteral("KEY"),    QStringLiteral("DEFAULT"), QStringLiteral("IF"),
    };
    return k;
}

// Functions that mean the same in both dialects for the arguments the plant's statements give them.
const QSet<QString>& sameFunctions() {
    // Emitted under their own name; their parentheses pass through as an ordinary group and are
    // translated like the rest.
    static const QSet<QString> f = {
        QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),     QStringLiteral("UPPER"),
        QStringLiteral("LOWER"), QStringLiteral("ABS"),       QStringLiteral("SUM"),
        QStringLiteral("MAX"),   QStringLiteral("MIN"),       QStringLiteral("COUNT"),
        QStringLiteral("AVG"),   QStringLiteral("SUBSTRING"),
    };
    return f;
}

// Words that mean something else (or nothing) in one of the two dialects.
const QSet<QString>& refusedWords() {
    // Checked in word() for each word the emitter reaches. EXEC arguments and CREATE/DROP
    // statements never reach the emitter, and NOCOUNT is accepted only in the SET NOCOUNT ON
    // prefix.
    static const QSet<QString> w = {
        QStringLiteral("TOP"),         QStringLiteral("WITH"),     QStringLiteral("LIMIT"),
        QStringLiteral("OFFSET"),      QStringLiteral("FETCH"),    QStringLiteral("COLLATE"),
        QStringLiteral("PRAGMA"),      QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),
        QStringLiteral("GLOB"),        QStringLiteral("REGEXP"),   QStringLiteral("MATCH"),
        QStringLiteral("GO"),          QStringLiteral("OUTPUT"),   QStringLiteral("MERGE"),
        QStringLiteral("PIVOT"),       QStringLiteral("UNPIVOT"),  QStringLiteral("APPLY"),
        QStringLiteral("NOLOCK"),      QStringLiteral("DECLARE"),  QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"),      QStringLiteral("ROLLBACK"), QStringLiteral("TRAN"),
        QStringLiteral("TRANSACTION"), QStringLiteral("EXEC"),     QStringLiteral("EXECUTE"),
        QStringLiteral("ROWID"),       QStringLiteral("NOCOUNT"),  QStringLiteral("VACUUM"),
        QStringLiteral("ALTER"),
    };
    return w;
}

// ---------------------------------------------------------------------------------------------------------
// Emission

class Emitter {
  public:
    // Keeps a reference to the clock, so the ServerClock must outlive the Emitter, as it does for
    // the temporary in translateTsqlForSqlite.
    Emitter(const ServerClock& clock, bool timeMarker) : clock_(clock), timeMarker_(timeMarker) {}

    // The '+' marks are worked out for this level before anything is emitted. Each parenthesised
    // group and CASE body gets its own marks through the recursive call, so a chain never spans a
    // parenthesis. word() may consume the nodes after a word and returns the last index it used,
    // so the loop goes on after them.
    QString sequence(const std::vector<Node>& seq) const {
        const std::vector<bool> concat = concatOperators(seq);
        QString out;
        const size_t n = seq.size();
        for (size_t i = 0; i < n; ++i) {
            const Node& node = seq[i];
            if (node.type == Node::Paren) {
                out += u'(' + sequence(node.kids) + u')';
                continue;
            }
            if (node.type == Node::Case) {
                out += node.tok.text + sequence(node.kids) + node.endText;
                continue;
            }
            switch (node.tok.kind) {
            case Kind::Op:
                out += concat[i] ? QStringLiteral("||") : node.tok.text;
                break;
            case Kind::Word:
                i = word(seq, i, out);
                break;
            default:
                out += node.tok.text;
            }
        }
        return out;
    }

  private:
    static size_t nextSignificant(const std::vector<Node>& seq, size_t i) {
        ++i;
        while (i < seq.size() && isKind(seq[i], Kind::Space))
            ++i;
        return i;
    }

    static bool previousWordIs(const std::vector<Node>& seq, size_t i, const char16_t* word) {
        while (i > 0) {
            --i;
            if (isKind(seq[i], Kind::Space)) continue;
            return isWord(seq[i], word);
        }
        return false;
    }

    // Emits the word at i (with what it governs); returns the index of the last node consumed.
    size_t word(const std::vector<Node>& seq, size_t i, QString& out) const {
        // Checks run in a fixed order: refused words, then dotted names, then plain names and
        // keywords, then the translated functions. A word followed by '(' that none of these
        // accepts is refused.
        const QString& text = seq[i].tok.text;
        const QString upper = text.toUpper();
        if (refusedWords().contains(upper)) refuse(u'\'' + text + u'\'');
        const size_t j = nextSignificant(seq, i);
        // `j` skips spaces, so COUNT (x) with a space still counts as a call, and a dot after
        // spaces still makes the word a qualifier.
        const bool dotted = j < seq.size() && isKind(seq[j], Kind::Dot);
        const bool called = j < seq.size() && seq[j].type == Node::Paren;

        if (dotted) {
            // alias.column; a schema or a third name part would mean something else in SQLite.
            const size_t k = nextSignificant(seq, j);
            // DBO.name(...) is the only schema-qualified form accepted, and only as a routine
            // call. The whole call comes from routineFunction and its parentheses are consumed;
            // any other DBO.x, such as DBO.ROLLS, is refused.
            if (upper == u"DBO") {
                const size_t p = k < seq.size() ? nextSignificant(seq, k) : k;
                if (k < seq.size() && isKind(seq[k], Kind::Word) && p < seq.size() &&
                    seq[p].type == Node::Paren) {
                    out += routineFunction(seq[k].tok.text, seq[p].kids);
                    return p;
                }
                refuse(QStringLiteral("schema-qualified name 'DBO.%1'")
                           .arg(k < seq.size() ? seq[k].tok.text : QString()));
            }
            // Two-part names pass: only the first part is emitted here, and the dot and the second
            // part follow as ordinary nodes. A third part is refused; the check looks past spaces,
            // so A.B . C is refused too.
            const size_t third = k < seq.size() ? nextSignificant(seq, k) : k;
            if (third < seq.size() && isKind(seq[third], Kind::Dot))
                refuse(QStringLiteral("three-part name beginning '%1.'").arg(text));
            out += text;
            return i;
        }
        if (!called || keywords().contains(upper) || previousWordIs(seq, i, u"INTO")) {
            out += text; // a name, a keyword before its parentheses, or the table of INSERT INTO t (...)
            return i;
        }
        // A call right after a dot, as A.F(x), is refused; only DBO.name calls are resolved,
        // above. This looks only at the node just before, with no spaces skipped.
        if (i > 0 && isKind(seq[i - 1], Kind::Dot))
            refuse(QStringLiteral("qualified function '%1'").arg(text));
        const std::vector<Node>& args = seq[j].kids;
        // Same arguments in the same order; only the function name differs between the dialects.
        if (upper == u"ISNULL") {
            out += QStringLiteral("IFNULL");
            return i; // the parenthesis follows as an ordinary group
        }
        // Returns j, so the empty parentheses are consumed and not emitted after the time text;
        // spaces inside them are allowed.
        if (upper == u"GETDATE") {
            for (const Node& a : args)
                if (!isKind(a, Kind::Space)) refuse(QStringLiteral("GETDATE with arguments"));
            out += now();
            return j;
        }
        if (upper == u"CONVERT") {
            out += convert(args);
            return j;
        }
        if (sameFunctions().contains(upper)) {
            out += text;
            return i;
        }
        // A routine called without DBO gets its own message, since the routine exists but must be
        // written with DBO.
        if (findSqliteRoutine(upper)) refuse(QStringLiteral("routine '%1' called without 'DBO.'").arg(text));
        refuse(QStringLiteral("function '%1'").arg(text));
    }

    // Three sources, in order: the marker when asked for; the clock's time as a quoted yyyy-MM-dd
    // HH:mm:ss.zzz literal; and, when no clock is set or it returns an invalid time, SQLite's
    // local time through strftime, whose %f gives seconds with three decimals. The last two give
    // text of the same shape.
    QString now() const {
        if (timeMarker_) return QString::fromUtf16(kServerTimeMarker);
        const QDateTime t = clock_ ? clock_() : QDateTime();
        if (t.isValid()) return u'\'' + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'\'';
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    }

    // Splits at commas of this level only; commas inside nested parentheses belong to one Paren
    // node and stay in their argument. Empty parentheses give one empty argument, and F(a, (b, c))
    // gives two.
    static std::vector<std::vector<Node>> splitArguments(const std::vector<Node>& kids) {
        std::vector<std::vector<Node>> args(1);
        for (const Node& n : kids) {
            if (isKind(n, Kind::Comma))
                args.emplace_back();
            else
                args.back().push_back(n);
        }
        return args;
    }

    static std::vector<const Node*> significant(const std::vector<Node>& seq) {
        std::vector<const Node*> s;
        for (const Node& n : seq)
            if (!isKind(n, Kind::Space)) s.push_back(&n);
        return s;
    }

    // CONVERT(VARCHAR(n), x [, style])
    QString convert(const std::vector<Node>& kids) const {
        // Only conversions to VARCHAR or NVARCHAR with two or three arguments are translated.
        const auto args = splitArguments(kids);
        if (args.size() < 2 || args.size() > 3)
            refuse(QStringLiteral("CONVERT with %1 arguments").arg(args.size()));
        const auto type = significant(args[0]);
        int length = 30; // VARCHAR without a length in CONVERT
        if (type.empty() || !(isWord(*type[0], u"VARCHAR") || isWord(*type[0], u"NVARCHAR")))
            refuse(QStringLiteral("CONVERT to a type other than VARCHAR(n)"));
        // The length must be one positive integer literal. VARCHAR(MAX) is refused because MAX is
        // a word, VARCHAR(1.5) because toInt fails, and VARCHAR(0) by the range check; any other
        // shape, such as VARCHAR 10, is refused below.
        if (type.size() == 2 && type[1]->type == Node::Paren) {
            const auto len = significant(type[1]->kids);
            bool ok = len.size() == 1 && isKind(*len[0], Kind::Number);
            if (ok) length = len[0]->tok.text.toInt(&ok);
            if (!ok || length <= 0) refuse(QStringLiteral("CONVERT length"));
        } else if (type.size() != 1) {
            refuse(QStringLiteral("CONVERT to a type other than VARCHAR(n)"));
        }
        // The value is translated by the same rules as the rest of the statement, so an ISNULL or
        // '+' inside it is rewritten too.
        const QString value = sequence(args[1]);
        const QString n = QString::number(length);
        if (args.size() == 3) {
            const auto style = significant(args[2]);
            if (style.size() != 1 || !isKind(*style[0], Kind::Number))
                refuse(QStringLiteral("CONVERT style"));
            const int code = style[0]->tok.text.toInt();
            QString format;
            // Only these five date styles are known. Each maps to the strftime pattern giving the
            // same text; any other code is refused.
            switch (code) {
            case 120:
                format = QStringLiteral("%Y-%m-%d %H:%M:%S");
                break;
            case 121:
                format = QStringLiteral("%Y-%m-%d %H:%M:%f");
                break;
            case 111:
                format = QStringLiteral("%Y/%m/%d");
                break;
            case 112:
                format = QStringLiteral("%Y%m%d");
                break;
            case 23:
                format = QStringLiteral("%Y-%m-%d");
                break;
            default:
                refuse(QStringLiteral("CONVERT style %1").arg(code));
            }
            // Cuts the formatted date to the length: CONVERT(VARCHAR(10), D, 120) becomes
            // substr(strftime('%Y-%m-%d %H:%M:%S', D), 1, 10), which keeps the date part only.
            return u"substr(strftime('" + format + u"', " + value + u"), 1, " + n + u')';
        }
        // SQL Server's text of a float: at most 6 significant digits, exponent form with three exponent
        // digits.
        return u"(SELECT CASE typeof(V) "
               u"WHEN 'real' THEN (SELECT CASE WHEN instr(G, 'e') > 0 "
               u"THEN substr(G, 1, instr(G, 'e') + 1) || substr('000' || substr(G, instr(G, 'e') + 2), -3) "
               u"ELSE G END FROM (SELECT printf('%.6g', V) AS G)) "
               u"WHEN 'integer' THEN CASE WHEN length(V) > " +
               n +
               u" THEN '*' ELSE CAST(V AS TEXT) END "
               u"WHEN 'null' THEN NULL "
               u"ELSE substr(CAST(V AS TEXT), 1, " +
               n + u") END FROM (SELECT (" + value + u") AS V))";
    }

    // MAKE_JAN is the only routine accepted as a function; translateExec accepts every routine but
    // MAKE_JAN as a procedure. The argument count must equal the parameter count, and an empty
    // argument is refused. Each argument is translated and put in parentheses before instantiate
    // receives it, and the result is parenthesised again, so neither the arguments nor the
    // routine's text mix with the operators around them.
    QString routineFunction(const QString& name, const std::vector<Node>& kids) const {
        const SqliteRoutine* r = findSqliteRoutine(name);
        if (!r || name.compare(u"MAKE_JAN", Qt::CaseInsensitive) != 0)
            refuse(QStringLiteral("function 'DBO.%1'").arg(name));
        const auto args = splitArguments(kids);
        if (args.size() != r->params.size())
            refuse(QStringLiteral("DBO.%1 with %2 arguments (it takes %3)")
                       .arg(name)
                       .arg(args.size())
                       .arg(r->params.size()));
        std::vector<QString> values;
        for (const auto& a : args) {
            if (significant(a).empty()) refuse(QStringLiteral("empty argument of DBO.%1").arg(name));
            values.push_back(u'(' + sequence(a) + u')');
        }
        return u'(' + r->instantiate(values) + u')';
    }

    static bool isArithmetic(const Node& n) {
        return isKind(n, Kind::Op) && (n.tok.text == u"+" || n.tok.text == u"-" || n.tok.text == u"*" ||
                                       n.tok.text == u"/" || n.tok.text == u"%");
    }

    // NULL is a keyword yet counts as an operand; other keywords such as WHERE or AS end a chain
    // instead. A group or a CASE body counts as one operand.
    static bool startsOperand(const Node& n) {
        if (n.type != Node::Leaf) return true; // (...) or CASE ... END
        switch (n.tok.kind) {
        case Kind::String:
        case Kind::Number:
            return true;
        case Kind::Word:
            return !keywords().contains(n.tok.text.toUpper()) || isWord(n, u"NULL");
        default:
            return false;
        }
    }

    // Index of the last node of the operand starting at i: name parts (A.B, A.*) and a call's parentheses.
    static size_t operandEnd(const std::vector<Node>& seq, size_t i) {
        // Names only: a literal or group is a single node. Name parts must touch. A.B ends at B,
        // A.* at '*', and F(x) and DBO.F(x) at the parentheses, while A . B stops at A.
        if (seq[i].type != Node::Leaf || seq[i].tok.kind != Kind::Word) return i;
        while (i + 1 < seq.size()) {
            const Node& next = seq[i + 1];
            if (isKind(next, Kind::Dot) && isKind(seq[i], Kind::Word))
                ++i;
            else if (isKind(seq[i], Kind::Dot) && (isKind(next, Kind::Word) || isOp(next, u"*")))
                ++i;
            else if (next.type == Node::Paren && isKind(seq[i], Kind::Word))
                return i + 1;
            else
                break;
        }
        return i;
    }

    // Marks the '+' operators of this level that join text. A chain is a run of operands joined by arithmetic
    // operators; it is text concatenation when one of its operands is a text literal.
    static std::vector<bool> concatOperators(const std::vector<Node>& seq) {
        // expectOperand alternates between operand and operator. 'A' + B has its '+' marked. A + B
        // is refused for lacking a text literal, 'A' + B * 2 is refused as mixed, and A - 1 is
        // left alone since it has no '+'. A leading minus counts as arithmetic, so -X + 'a' is
        // refused. A chain without '+' is never refused, whatever it mixes.
        std::vector<bool> concat(seq.size(), false);
        std::vector<size_t> plusOps;
        bool text = false, other = false;
        // Ends the current chain: decides its '+' operators and resets the state for the next
        // chain.
        auto close = [&] {
            if (!plusOps.empty()) {
                if (!text)
                    refuse(QStringLiteral(
                        "'+' in a chain without a text literal (numeric addition, or text columns "
                        "only, is not translated)"));
                if (other) refuse(QStringLiteral("text concatenation mixed with arithmetic"));
                for (size_t k : plusOps)
                    concat[k] = true;
            }
            plusOps.clear();
            text = other = false;
        };
        bool expectOperand = true;
        for (size_t i = 0; i < seq.size(); ++i) {
            const Node& n = seq[i];
            if (isKind(n, Kind::Space)) continue;
            if (expectOperand) {
                if (isOp(n, u"*")) { // SELECT *, COUNT(*)
                    expectOperand = false;
                } else if (isOp(n, u"-")) {
                    other = true; // a sign
                } else if (isArithmetic(n)) {
                    refuse(QStringLiteral("operator '%1' without a left operand").arg(n.tok.text));
                } else if (startsOperand(n)) {
                    if (isKind(n, Kind::String)) text = true;
                    i = operandEnd(seq, i);
                    expectOperand = false;
                } else {
                    // A keyword, comma or operator that cannot start an operand, met where one was
                    // expected (e.g. SELECT at the start), ends the chain.
                    close();
                }
                continue;
            }
            if (isArithmetic(n)) {
                if (n.tok.text == u"+")
                    plusOps.push_back(i);
                else
                    other = true;
                expectOperand = true;
                continue;
            }
            // The chain ends here (an alias, a keyword, a comparison, a comma); a new one may start.
            close();
            expectOperand = true;
            // A name directly after a finished expression, such as an alias, is taken as the first
            // operand of the next chain.
            if (startsOperand(n)) {
                i = operandEnd(seq, i);
                expectOperand = false;
            }
        }
        close();
        return concat;
    }

    const ServerClock& clock_;
    bool timeMarker_;
};

// ---------------------------------------------------------------------------------------------------------
// A LEFT JOIN onto a derived table that groups one table by exactly the columns it is joined on, of which
// only the aggregates are used, e.g. LEFT JOIN (SELECT K1, K2, SUM(W) AS W FROM T GROUP BY K1, K2) X ON A.K1
// = X.K1 AND A.K2 = X.K2: SQLite builds the whole grouped table for every run (all of the plant's history),
// SQL Server only the groups it needs. Each use of X.W becomes (SELECT SUM(W) FROM T WHERE K1 = (A.K1) AND K2
// = (A.K2)): at most one group matches a row, and no group gives NULL, as the join does. Any other shape is
// left as written.

Node leaf(Kind kind, const QString& text) {
    // A Leaf built for the rewrite; it has no place in the source and is emitted by its text
    // alone.
    Node n;
    n.tok = {kind, text};
    return n;
}

std::vector<size_t> significantIndexes(const std::vector<Node>& seq, size_t from = 0, size_t to = SIZE_MAX) {
    std::vector<size_t> out;
    for (size_t i = from; i < std::min(to, seq.size()); ++i)
        if (!isKind(seq[i], Kind::Space)) out.push_back(i);
    return out;
}

bool isUpperWord(const Node& n, const QString& upper) {
    return n.type == Node::Leaf && n.tok.kind == Kind::Word && n.tok.text.toUpper() == upper;
}

// The alias and all map keys are upper case. The maps are ordered, so their keys come out sorted.
// The comparison with the sorted GROUP BY columns, and the order of the WHERE terms in the
// rewrite, rest on this.
struct GroupedJoin {
    size_t begin = 0, end = 0; // the join's nodes [begin, end) in the sequence
    QString alias, table;
    std::map<QString, std::vector<Node>> outerOfKey; // key column -> the outer expression it is joined to
    std::map<QString, std::vector<Node>> aggregates; // output name -> aggregate call nodes
};

// Reads "(SELECT k, ..., AGG(x) AS name FROM table GROUP BY k, ...)".
bool readGroupedSelect(const Node& paren, GroupedJoin& g, QStringList& keys) {
    // Accepts a select list of bare columns and SUM, MAX, MIN or COUNT calls, each call named (AS
    // optional). Then come FROM and one table without an alias, and GROUP BY as the last thing
    // inside the parentheses: no WHERE, HAVING or expressions. The bare columns must equal the
    // GROUP BY columns as sorted lists, and there must be at least one aggregate. For SELECT K1,
    // K2, SUM(W) AS W FROM T GROUP BY K1, K2, both lists are K1, K2, and W maps to the nodes SUM
    // and (W).
    const auto& kids = paren.kids;
    const auto sig = significantIndexes(kids);
    size_t k = 0;
    auto at = [&](size_t j) -> const Node* { return j < sig.size() ? &kids[sig[j]] : nullptr; };
    if (!at(k) || !isUpperWord(*at(k), QStringLiteral("SELECT"))) return false;
    ++k;
    QStringList plain;
    for (;;) {
        const Node* n = at(k);
        if (!n || n->type != Node::Leaf || n->tok.kind != Kind::Word) return false;
        const QString upper = n->tok.text.toUpper();
        const Node* next = at(k + 1);
        if (next && next->type == Node::Paren &&
            QSet<QString>{QStringLiteral("SUM"), QStringLiteral("MAX"), QStringLiteral("MIN"),
                          QStringLiteral("COUNT")}
                .contains(upper)) {
            // The function word and its parenthesis are kept as nodes, so the rewrite can copy the
            // call unchanged.
            std::vector<Node> call{*n, *next};
            k += 2;
            if (at(k) && isUpperWord(*at(k), QStringLiteral("AS"))) ++k;
            const Node* name = at(k);
            if (!name || name->type != Node::Leaf || name->tok.kind != Kind::Word ||
                keywords().contains(name->tok.text.toUpper()))
                return false;
            g.aggregates[name->tok.text.toUpper()] = call;
            ++k;
        } else {
            if (keywords().contains(upper)) return false;
            plain << upper;
            ++k;
        }
        if (at(k) && isKind(*at(k), Kind::Comma)) {
            ++k;
            continue;
        }
        break;
    }
    if (!at(k) || !isUpperWord(*at(k), QStringLiteral("FROM"))) return false;
    const Node* table = at(k + 1);
    if (!table || table->type != Node::Leaf || table->tok.kind != Kind::Word ||
        keywords().contains(table->tok.text.toUpper()))
        return false;
    g.table = table->tok.text;
    k += 2;
    if (!at(k) || !isUpperWord(*at(k), QStringLiteral("GROUP")) || !at(k + 1) ||
        !isUpperWord(*at(k + 1), QStringLiteral("BY")))
        return false;
    k += 2;
    for (;;) {
        const Node* n = at(k);
        if (!n || n->type != Node::Leaf || n->tok.kind != Kind::Word ||
            keywords().contains(n->tok.text.toUpper()))
            return false;
        keys << n->tok.text.toUpper();
        ++k;
        // The key list must run to the end of the parentheses; anything after a key other than a
        // comma and another key fails the match.
        if (!at(k)) break;
        if (!isKind(*at(k), Kind::Comma)) return false;
        ++k;
    }
    QStringList a = plain, b = keys;
    a.sort();
    b.sort();
    return a == b && !g.aggregates.empty();
}

bool mentionsAlias(const std::vector<Node>& seq, const QString& alias) {
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.type != Node::Leaf) {
            if (mentionsAlias(n.kids, alias)) return true;
        } else if (n.tok.kind == Kind::Word && n.tok.text.toUpper() == alias) {
            return true;
        }
    }
    return false;
}

// Reads "ON outer = X.k AND X.k = outer ..." over seq[from, to).
bool readJoinCondition(const std::vector<Node>& seq, size_t from, size_t to, GroupedJoin& g) {
    // Splits the condition at AND of this level; an OR at this level rejects the join. Each term
    // needs exactly one '=' with alias . column on one side; the other side is the outer
    // expression, taken with its spaces as written. The outer side must be non-empty and must not
    // name the alias, and each key may be joined only once. So ON X.K = X.K fails, and so do two
    // terms on K.
    std::vector<std::vector<Node>> terms(1);
    for (size_t i = from; i < to; ++i) {
        if (isUpperWord(seq[i], QStringLiteral("AND")))
            terms.emplace_back();
        else if (isUpperWord(seq[i], QStringLiteral("OR")))
            return false;
        else
            terms.back().push_back(seq[i]);
    }
    for (const auto& term : terms) {
        const auto sig = significantIndexes(term);
        size_t eq = SIZE_MAX;
        for (size_t j = 0; j < sig.size(); ++j)
            if (isOp(term[sig[j]], u"=")) {
                if (eq != SIZE_MAX) return false;
                eq = j;
            }
        if (eq == SIZE_MAX) return false;
        auto aliasColumn = [&](size_t a, size_t b) -> QString { // sig[a..b) is "alias . column"?
            if (b - a != 3) return {};
            const Node &x = term[sig[a]], &dot = term[sig[a + 1]], &col = term[sig[a + 2]];
            if (!isUpperWord(x, g.alias) || !isKind(dot, Kind::Dot) || col.type != Node::Leaf ||
                col.tok.kind != Kind::Word)
                return {};
            return col.tok.text.toUpper();
        };
        QString key = aliasColumn(eq + 1, sig.size());
        std::vector<Node> outer;
        if (!key.isEmpty()) {
            outer.assign(term.begin() + static_cast<std::ptrdiff_t>(sig.front()),
                         term.begin() + static_cast<std::ptrdiff_t>(sig[eq]));
        } else {
            key = aliasColumn(0, eq);
            if (key.isEmpty()) return false;
            outer.assign(term.begin() + static_cast<std::ptrdiff_t>(sig[eq] + 1), term.end());
        }
        if (outer.empty() || mentionsAlias(outer, g.alias) || g.outerOfKey.count(key)) return false;
        g.outerOfKey[key] = outer;
    }
    return true;
}

// Every "alias.name" outside the join: only aggregates may be used. Replaces them when `replace` is set.
bool rewriteUses(std::vector<Node>& seq, const GroupedJoin& g, bool replace) {
    // Run twice by inlineGroupedJoins: first with replace unset, only to check, and then to
    // replace. A statement using a key column, a bare alias or a spaced X . W thus fails the check
    // and is left whole. Each X.W becomes one Paren node holding SELECT SUM(W) FROM T WHERE K1 =
    // (outer) AND ..., keys in map order. The dot and name after X are erased, so the loop goes on
    // after the new node.
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.type != Node::Leaf) {
            if (!rewriteUses(n.kids, g, replace)) return false;
            continue;
        }
        if (n.tok.kind != Kind::Word || n.tok.text.toUpper() != g.alias) continue;
        if (i + 2 >= seq.size() || !isKind(seq[i + 1], Kind::Dot) || !isKind(seq[i + 2], Kind::Word))
            return false;
        const auto agg = g.aggregates.find(seq[i + 2].tok.text.toUpper());
        if (agg == g.aggregates.end()) return false;
        if (!replace) continue;
        Node sub;
        sub.type = Node::Paren;
        const Node space = leaf(Kind::Space, QStringLiteral(" "));
        sub.kids = {leaf(Kind::Word, QStringLiteral("SELECT")), space};
        sub.kids.insert(sub.kids.end(), agg->second.begin(), agg->second.end());
        for (const Node& w :
             {space, leaf(Kind::Word, QStringLiteral("FROM")), space, leaf(Kind::Word, g.table), space,
              leaf(Kind::Word, QStringLiteral("WHERE")), space})
            sub.kids.push_back(w);
        bool first = true;
        for (const auto& [key, outer] : g.outerOfKey) {
            if (!first)
                for (const Node& w : {space, leaf(Kind::Word, QStringLiteral("AND")), space})
                    sub.kids.push_back(w);
            first = false;
            Node value;
            value.type = Node::Paren;
            value.kids = outer;
            for (const Node& w :
                 {leaf(Kind::Word, key), space, leaf(Kind::Op, QStringLiteral("=")), space, value})
                sub.kids.push_back(w);
        }
        seq[i] = sub;
        seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  seq.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return true;
}

// Looks only at the statement's top level, for LEFT [OUTER] JOIN (subquery) alias ON, with no AS
// before the alias. The condition runs to the next clause word of that level or the end. The join
// is inlined only when its ON keys, sorted, equal the GROUP BY keys; its nodes are then cut out
// and one space is put in their place.
void inlineGroupedJoins(std::vector<Node>& top) {
    static const QSet<QString> clauseEnds = {
        QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),  QStringLiteral("INNER"), QStringLiteral("JOIN"),
        QStringLiteral("CROSS"), QStringLiteral("FULL"),   QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("UNION")};
    const auto sig = significantIndexes(top);
    // j + 4 < size leaves room for LEFT, JOIN, the group, the alias and ON.
    for (size_t j = 0; j + 4 < sig.size(); ++j) {
        if (!isUpperWord(top[sig[j]], QStringLiteral("LEFT"))) continue;
        size_t k = j + 1;
        if (isUpperWord(top[sig[k]], QStringLiteral("OUTER"))) ++k;
        if (k + 3 >= sig.size() || !isUpperWord(top[sig[k]], QStringLiteral("JOIN")) ||
            top[sig[k + 1]].type != Node::Paren)
            continue;
        const Node& alias = top[sig[k + 2]];
        if (alias.type != Node::Leaf || alias.tok.kind != Kind::Word ||
            keywords().contains(alias.tok.text.toUpper()) ||
            !isUpperWord(top[sig[k + 3]], QStringLiteral("ON")))
            continue;
        GroupedJoin g;
        g.alias = alias.tok.text.toUpper();
        QStringList keys;
        if (!readGroupedSelect(top[sig[k + 1]], g, keys)) continue;
        size_t end = k + 4;
        while (end < sig.size() &&
               !(top[sig[end]].type == Node::Leaf && top[sig[end]].tok.kind == Kind::Word &&
                 clauseEnds.contains(top[sig[end]].tok.text.toUpper())))
            ++end;
        // condTo is the position of the clause word that ends the join, or the statement's end;
        // spaces before that word go with the condition.
        const size_t condFrom = sig[k + 3] + 1, condTo = end < sig.size() ? sig[end] : top.size();
        if (!readJoinCondition(top, condFrom, condTo, g)) continue;
        QStringList joined;
        for (const auto& [key, outer] : g.outerOfKey)
            joined << key;
        keys.sort();
        if (joined != keys) continue;
        // The rest of the statement without the join: check every use, then rewrite.
        std::vector<Node> rest(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(sig[j]));
        rest.push_back(leaf(Kind::Space, QStringLiteral(" ")));
        rest.insert(rest.end(), top.begin() + static_cast<std::ptrdiff_t>(condTo), top.end());
        if (!rewriteUses(rest, g, false)) continue;
        rewriteUses(rest, g, true);
        top = std::move(rest);
        // The tree has changed and `sig` is stale, so the scan restarts on the new tree; each step
        // removes one join.
        return inlineGroupedJoins(top); // another such join may follow
    }
}

// EXEC name arg, arg, ...: the arguments are literals only.
QString translateExec(const std::vector<Token>& tokens, size_t pos) {
    // Works on the raw tokens after EXEC: [DBO.]name, then literals separated by commas, and
    // nothing else. The name must be a known routine other than MAKE_JAN. A minus must touch the
    // number it signs, so - 5 and -'5' are refused. A trailing comma is refused as a missing
    // argument, and the count must match the parameters exactly.
    auto skipSpace = [&] {
        while (pos < tokens.size() && tokens[pos].kind == Kind::Space)
            ++pos;
    };
    skipSpace();
    if (pos >= tokens.size() || tokens[pos].kind != Kind::Word)
        refuse(QStringLiteral("EXEC without a procedure"));
    QString name = tokens[pos++].text;
    if (name.compare(u"DBO", Qt::CaseInsensitive) == 0 && pos + 1 < tokens.size() &&
        tokens[pos].kind == Kind::Dot && tokens[pos + 1].kind == Kind::Word) {
        name = tokens[pos + 1].text;
        pos += 2;
    }
    const SqliteRoutine* r = findSqliteRoutine(name);
    if (!r || name.compare(u"MAKE_JAN", Qt::CaseInsensitive) == 0)
        refuse(QStringLiteral("procedure '%1'").arg(name));

    std::vector<QString> args;
    skipSpace();
    while (pos < tokens.size()) {
        if (!args.empty()) {
            if (tokens[pos].kind != Kind::Comma)
                refuse(QStringLiteral("EXEC %1: ',' expected between arguments").arg(name));
            ++pos;
            skipSpace();
        }
        const size_t index = args.size();
        if (index >= r->params.size())
            refuse(QStringLiteral("EXEC %1 with more than %2 arguments").arg(name).arg(r->params.size()));
        // Each literal is shaped for its parameter. A number given for a text parameter is quoted,
        // so -5 becomes '-5'. A text literal given for a number parameter is unquoted, its doubled
        // quotes undone and the result trimmed, and must pass isPlainNumber, so ' 12 ' goes on as
        // 12. A text literal for a text parameter is copied as written.
        const bool number = r->params[index].number;
        QString sign;
        if (pos < tokens.size() && tokens[pos].kind == Kind::Op && tokens[pos].text == u"-") {
            sign = QStringLiteral("-");
            ++pos;
        }
        if (pos >= tokens.size())
            refuse(QStringLiteral("EXEC %1: argument %2 missing").arg(name).arg(index + 1));
        const Token& t = tokens[pos++];
        if (t.kind == Kind::Number) {
            args.push_back(number ? QString(sign + t.text) : QString(u'\'' + sign + t.text + u'\''));
        } else if (t.kind == Kind::String && sign.isEmpty()) {
            if (number) {
                QString value = t.text.mid(1, t.text.size() - 2)
                                    .replace(QStringLiteral("''"), QStringLiteral("'"))
                                    .trimmed();
                if (!isPlainNumber(value))
                    refuse(QStringLiteral("EXEC %1: argument %2 (%3) is not a number")
                               .arg(name)
                               .arg(index + 1)
                               .arg(t.text));
                args.push_back(value);
            } else {
                args.push_back(t.text); // the literal reads the same in both dialects
            }
        } else {
            refuse(QStringLiteral("EXEC %1: argument %2 is not a literal").arg(name).arg(index + 1));
        }
        skipSpace();
    }
    if (args.size() != r->params.size())
        refuse(QStringLiteral("EXEC %1 with %2 arguments (it takes %3)")
                   .arg(name)
                   .arg(args.size())
                   .arg(r->params.size()));
    return r->instantiate(args);
}

// Holds its own copy of the clock and passes it to translateTsqlForSqlite for each statement,
// leaving serverTimeMarker at its declared default.
class SqliteTranslator final : public StatementTranslator {
  public:
    explicit SqliteTranslator(ServerClock clock) : clock_(std::move(clock)) {}
    QString translate(const QString& statement) const override {
        return translateTsqlForSqlite(statement, clock_);
    }

  private:
    ServerClock clock_;
};

} // namespace

// A leading SET NOCOUNT ON is dropped and the statement after it is translated alone; SET NOCOUNT
// ON with nothing after it is refused. EXEC goes to translateExec, and CREATE or DROP is copied
// token by token. Only SELECT, INSERT, UPDATE and DELETE go through nesting and the emitter. Every
// path first passes the tokenizer's checks on the whole text, the SET prefix included.
QString translateTsqlForSqlite(const QString& statement, const ServerClock& serverClock,
                               bool serverTimeMarker) {
    const std::vector<Token> tokens = tokenize(statement);
    size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < tokens.size() && tokens[pos].kind == Kind::Space)
            ++pos;
    };
    auto wordAt = [&](size_t p, const char16_t* w) {
        return p < tokens.size() && tokens[p].kind == Kind::Word &&
               tokens[p].text.compare(QStringView(w), Qt::CaseInsensitive) == 0;
    };
    skipSpace();
    if (wordAt(pos, u"SET")) {
        // Row-count messages are a SQL Server matter; SQLite sends none.
        ++pos;
        skipSpace();
        if (!wordAt(pos, u"NOCOUNT")) refuse(QStringLiteral("SET other than SET NOCOUNT ON"));
        ++pos;
        skipSpace();
        if (!wordAt(pos, u"ON")) refuse(QStringLiteral("SET NOCOUNT other than ON"));
        ++pos;
        skipSpace();
    }
    if (pos >= tokens.size()) refuse(QStringLiteral("no statement"));
    if (wordAt(pos, u"EXEC") || wordAt(pos, u"EXECUTE")) return translateExec(tokens, pos + 1);
    if (wordAt(pos, u"CREATE") || wordAt(pos, u"DROP")) {
        // Set-up statements of fixtures and tools (plain CREATE TABLE / INDEX, DROP): the same text in both
        // dialects once the tokens have passed the checks above.
        QString out;
        for (size_t k = pos; k < tokens.size(); ++k)
            out += tokens[k].text;
        return out;
    }
    if (!(wordAt(pos, u"SELECT") || wordAt(pos, u"INSERT") || wordAt(pos, u"UPDATE") ||
          wordAt(pos, u"DELETE")))
        refuse(QStringLiteral("statement beginning with '%1'").arg(tokens[pos].text));

    // The body starts at the verb, so leading spaces and the SET prefix are not part of the
    // output.
    const std::vector<Token> body(tokens.begin() + static_cast<std::ptrdiff_t>(pos), tokens.end());
    size_t at = 0;
    std::vector<Node> tree = nest(body, at, Node::Leaf);
    // Joins are inlined only in statements that begin with SELECT; an INSERT ... SELECT keeps its
    // joins as written.
    if (wordAt(pos, u"SELECT")) inlineGroupedJoins(tree);
    return Emitter(serverClock, serverTimeMarker).sequence(tree);
}

std::unique_ptr<StatementTranslator> makeSqliteTranslator(ServerClock serverClock) {
    return std::make_unique<SqliteTranslator>(std::move(serverClock));
}

} // namespace rollterm
