#include "batch_text.h"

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

} // namespace

QStringList batchStatements(const QString& batch) {
    QStringList out;
    QString current;
    auto close = [&] {
        if (!current.trimmed().isEmpty()) out << current;
        current.clear();
    };
    qsizetype i = 0;
    while (i < batch.size()) {
        const QChar c = batch[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype end = pastQuoted(batch, i, c == u'[' ? QChar(u']') : c);
            current += batch.mid(i, end - i);
            i = end;
        } else if ((c == u'N' || c == u'n') && i + 1 < batch.size() && batch[i + 1] == u'\'' &&
                   (i == 0 || !isWordChar(batch[i - 1]))) {
            ++i; // N'...': the literal follows as a plain one
        } else if (c == u';') {
            close();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    close();
    return out;
}

} // namespace rollterm::tdstest
