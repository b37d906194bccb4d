#include "batch_text.h"

#include <QSet>

namespace rollterm::tdstest {
namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// The index just past a literal or quoted name opening at `open` (closed by `close`, doubled inside).
qsizetype pastQuoted(const QString& s, qsizetype open, QChar close) {
    qsizetype i = open + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// The index just past a comment opening at `open` ("--" to the end of the line, "/*" to "*/").
qsizetype pastComment(const QString& s, qsizetype open) {
    if (s[open + 1] == u'-') {
        const qsizetype end = s.indexOf(u'\n', open);
        return end < 0 ? s.size() : end + 1;
    }
    const qsizetype end = s.indexOf(QStringLiteral("*/"), open + 2);
    return end < 0 ? s.size() : end + 2;
}

// The words that begin a statement of their own.
const QSet<QString>& statementWords() {
    static const QSet<QString> words{
        QStringLiteral("SELECT"),   QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),   QStringLiteral("BEGIN"),   QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"), QStringLiteral("SAVE"),    QStringLiteral("SET"),
        QStringLiteral("IF"),       QStringLiteral("WHILE"),   QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),  QStringLiteral("DECLARE"), QStringLiteral("PRINT"),
        QStringLiteral("RETURN"),   QStringLiteral("TRUNCATE"), QStringLiteral("CREATE"),
        QStringLiteral("DROP"),     QStringLiteral("ALTER"),   QStringLiteral("MERGE")};
    return words;
}

// Where one statement ends and the next begins when no ';' says so, as SQL Server's parser reads it: a
// statement word at the top level begins a new statement unless it continues the current one
// (INSERT ... SELECT, UPDATE ... SET, ... UNION SELECT, the statement an IF or ELSE governs, a BEGIN ... END
// block).
class Boundaries {
  public:
    // Whether the statement word `word` (upper case), met outside parentheses, begins a new statement;
    // `next` is the word after it.
    bool begins(const QString& word, const QString& next) {
        if (word == u"BEGIN" && next != u"TRAN" && next != u"TRANSACTION" && next != u"DISTRIBUTED") {
            // A block: everything to its END belongs to the statement that holds it (or is one).
            const bool fresh = kind().isEmpty() || governing();
            const bool cut = !fresh && blocks_ == 0;
            if (cut) reset();
            if (governing()) body_ = word;
            if (head_.isEmpty()) head_ = word;
            ++blocks_;
            return cut;
        }
        if (blocks_ > 0) return false;
        if (head_.isEmpty()) {
            head_ = word;
            return false;
        }
        if (governing()) { // the condition of an IF or WHILE is over: its statement begins
            body_ = word;
            return false;
        }
        const QString& k = kind();
        if (word == u"SELECT" && (previous_ == u"UNION" || previous_ == u"ALL" || previous_ == u"EXCEPT" ||
                                  previous_ == u"INTERSECT"))
            return false;
        if ((word == u"SELECT" || word == u"EXEC" || word == u"EXECUTE") && k == u"INSERT" && !valuesOrRows_) {
            valuesOrRows_ = true;
            return false;
        }
        if (word == u"SET" && k == u"UPDATE" && !setSeen_) {
            setSeen_ = true;
            return false;
        }
        reset();
        head_ = word;
        return true;
    }

    // Any other word outside parentheses.
    void word(const QString& w) {
        if (w == u"CASE") ++cases_;
        if (w == u"END") {
            if (cases_ > 0)
                --cases_;
            else if (blocks_ > 0)
                --blocks_;
        }
        if (w == u"VALUES") valuesOrRows_ = true;
        if (w == u"ELSE" && head_ == u"IF" && blocks_ == 0) {
            body_ = QStringLiteral("ELSE"); // the statement ELSE governs follows
            setSeen_ = valuesOrRows_ = false;
        }
        previous_ = w;
    }
    void statementWord(const QString& w) { previous_ = w; }
    void reset() { *this = Boundaries(); }

  private:
    // An IF, ELSE or WHILE whose statement has not begun yet.
    bool governing() const {
        return blocks_ == 0 && (kind() == u"IF" || kind() == u"WHILE" || kind() == u"ELSE");
    }
    const QString& kind() const { return body_.isEmpty() ? head_ : body_; }

    QString head_;     // the statement's first word
    QString body_;     // for IF/ELSE/WHILE: the first word of the statement it governs
    QString previous_; // the last word outside parentheses
    bool valuesOrRows_ = false;
    bool setSeen_ = false;
    int blocks_ = 0;
    int cases_ = 0;
};

QString wordAt(const QString& s, qsizetype i) {
    qsizetype end = i;
    while (end < s.size() && isWordChar(s[end]))
        ++end;
    return s.mid(i, end - i).toUpper();
}

} // namespace

QStringList batchStatements(const QString& batch) {
    QStringList out;
    QString current;
    Boundaries boundaries;
    auto close = [&] {
        if (!current.trimmed().isEmpty()) out << current;
        current.clear();
    };
    int depth = 0;
    qsizetype i = 0;
    while (i < batch.size()) {
        const QChar c = batch[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype end = pastQuoted(batch, i, c == u'[' ? QChar(u']') : c);
            current += batch.mid(i, end - i);
            i = end;
        } else if ((c == u'-' || c == u'/') && i + 1 < batch.size() && batch[i + 1] == (c == u'-' ? u'-' : u'*')) {
            const qsizetype end = pastComment(batch, i);
            current += batch.mid(i, end - i);
            i = end;
        } else if ((c == u'N' || c == u'n') && i + 1 < batch.size() && batch[i + 1] == u'\'' &&
                   (i == 0 || !isWordChar(batch[i - 1]))) {
            ++i; // N'...': the literal follows as a plain one
        } else if (c == u';') {
            close();
            boundaries.reset();
            ++i;
        } else if (isWordChar(c) && !c.isDigit() && c != u'@' && (i == 0 || !isWordChar(batch[i - 1]))) {
            const QString word = wordAt(batch, i);
            if (depth == 0 && statementWords().contains(word)) {
                qsizetype after = i + word.size();
                while (after < batch.size() && batch[after].isSpace())
                    ++after;
                if (boundaries.begins(word, wordAt(batch, after))) close();
                boundaries.statementWord(word);
            } else if (depth == 0 || word == u"CASE" || word == u"END") {
                boundaries.word(word);
            }
            current += batch.mid(i, word.size());
            i += word.size();
        } else {
            if (c == u'(') ++depth;
            if (c == u')' && depth > 0) --depth;
            current += c;
            ++i;
        }
    }
    close();
    return out;
}

} // namespace rollterm::tdstest
