#include "frame/statement_cache.h"

#include "frame/app_error.h"
#include "frame/number_text.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace rollterm {

namespace {

// More shapes than the terminal's windows ever build means the shapes vary with the values (lists of
// varying length); then the cache starts over rather than grow.
constexpr int kMaxShapes = 400;

bool isWordStart(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isWordChar(QChar c) {
    return isWordStart(c) || isDigit(c);
}

// A statement with its literals lifted out: `key` is the text with each literal replaced by a mark of its
// kind; `literals` the literals as written, in order.
struct LiftedStatement {
    QString key;
    std::vector<QString> literals;
    std::vector<bool> isText;
    std::vector<int> start; // position of each literal in the statement
    bool liftable = true;
};

// Where a number literal stands decides whether it may become a parameter: column positions in ORDER BY and
// GROUP BY, type lengths and CONVERT styles give the statement its structure and stay in the text.
struct Level {
    QString function; // the word before this level's '(' (upper case), empty for a plain parenthesis
    int commas = 0;
    bool inByList = false;
};

LiftedStatement lift(const QString& s) {
    LiftedStatement out;
    out.key.reserve(s.size());
    std::vector<Level> levels(1);
    QString lastWord, wordBeforeLast;
    bool lastWasWord = false;
    bool firstWord = true;
    const int n = static_cast<int>(s.size());
    int i = 0;
    auto at = [&](int k) { return k < n ? s[k] : QChar(); };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'') {
            int j = i + 1;
            for (;;) {
                if (j >= n) { // not closed: the adapter says so
                    out.liftable = false;
                    return out;
                }
                if (s[j] == u'\'') {
                    if (at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.literals.push_back(s.mid(i, j - i));
            out.isText.push_back(true);
            out.start.push_back(i);
            out.key += QStringLiteral("\x01S");
            i = j;
            lastWasWord = false;
            continue;
        }
        if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            const QString word = s.mid(i, j - i).toUpper();
            if (at(j) == u'\'' && word == u"N") { // a Unicode literal: the adapter refuses it
                out.liftable = false;
                return out;
            }
            if (firstWord && word != u"SET" && word != u"NOCOUNT" && word != u"ON") {
                firstWord = false;
                // Procedure calls are instantiated from templates with their literals; set-up statements
                // are rare. Both are translated one by one.
                if (word != u"SELECT" && word != u"INSERT" && word != u"UPDATE" && word != u"DELETE") {
                    out.liftable = false;
                    return out;
                }
            }
            if (word == u"BY" && (lastWord == u"ORDER" || lastWord == u"GROUP"))
                levels.back().inByList = true;
            else if (word == u"SELECT" || word == u"FROM" || word == u"WHERE" || word == u"HAVING" ||
                     word == u"UNION" || word == u"ORDER" || word == u"GROUP" || word == u"LIMIT")
                levels.back().inByList = false;
            wordBeforeLast = lastWord;
            lastWord = word;
            lastWasWord = true;
            out.key += QStringView(s).mid(i, j - i);
            i = j;
            continue;
        }
        if (isDigit(c) || (c == u'.' && isDigit(at(i + 1)))) {
            int j = i;
            while (j < n && isDigit(s[j]))
                ++j;
            if (at(j) == u'.') {
                ++j;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            if ((at(j) == u'e' || at(j) == u'E') &&
                (isDigit(at(j + 1)) || ((at(j + 1) == u'+' || at(j + 1) == u'-') && isDigit(at(j + 2))))) {
                j += 2;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            const Level& level = levels.back();
            static const QStringList typeWords = {QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"),
                                                  QStringLiteral("CHAR"),    QStringLiteral("NCHAR"),
                                                  QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC")};
            const bool structural = level.inByList || typeWords.contains(level.function) ||
                                    (level.function == u"CONVERT" && level.commas >= 2) ||
                                    (j < n && isWordChar(s[j]));
            if (structural) {
                out.key += QStringView(s).mid(i, j - i);
            } else {
                out.literals.push_back(s.mid(i, j - i));
                out.isText.push_back(false);
                out.start.push_back(i);
                out.key += QStringLiteral("\x01N");
            }
            i = j;
            lastWasWord = false;
            continue;
        }
        if (c == u'(') {
            levels.push_back({lastWasWord ? lastWord : QString(), 0, false});
        } else if (c == u')') {
            if (levels.size() > 1) levels.pop_back();
        } else if (c == u',') {
            ++levels.back().commas;
        } else if (c == u'-' && at(i + 1) == u'-') {
            out.liftable = false; // a comment: the adapter refuses it
            return out;
        }
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') lastWasWord = false;
        out.key += c;
        ++i;
    }
    return out;
}

// Stand-ins for the literals while a shape is translated: text and numbers no statement of the plant holds,
// so that each can be found again in the translation.
QString textStandIn(std::size_t k) {
    return u"'\x02" + QString::number(k) + u"\x02'";
}
QString numberStandIn(std::size_t k) {
    return QStringLiteral("7390%1173").arg(k, 6, 10, QLatin1Char('0'));
}

bool numberAround(const QString& text, qsizetype pos, qsizetype len) {
    auto glued = [&](qsizetype p) {
        if (p < 0 || p >= text.size()) return false;
        const QChar c = text[p];
        return isWordChar(c) || c == u'.';
    };
    return glued(pos - 1) || glued(pos + len);
}

// Replaces each stand-in of the translation by the parameter ?k (k = literal number from 1); false when a
// stand-in is missing (the adapter used the value itself) or glued to other characters. A stand-in may come
// out more than once (a routine's template using an argument twice): each place takes the same value.
bool placeParameters(QString& text, const LiftedStatement& l) {
    for (std::size_t k = 0; k < l.isText.size(); ++k) {
        const QString standIn = l.isText[k] ? textStandIn(k) : numberStandIn(k);
        const QString parameter = u'?' + QString::number(k + 1) + u' ';
        qsizetype pos = text.indexOf(standIn);
        if (pos < 0) return false;
        while (pos >= 0) {
            if (!l.isText[k] && numberAround(text, pos, standIn.size())) return false;
            text.replace(pos, standIn.size(), parameter);
            pos = text.indexOf(standIn, pos + parameter.size());
        }
    }
    return true;
}

QString engineMessage(sqlite3* db, const char* what) {
    return QString::fromUtf8(sqlite3_errmsg(db)) + u' ' + QString::fromLatin1(what);
}

} // namespace

struct StatementCache::Shape {
    sqlite3_stmt* stmt = nullptr; // nullptr: the statement is translated and run one by one
    QString text;                 // the translation with its parameters
    int timeParameter = 0;        // the parameter that takes the server's time, 0 for none
    ~Shape() { sqlite3_finalize(stmt); }
};

struct StatementCache::Impl {
    QHash<QString, std::shared_ptr<Shape>> shapes;
};

StatementCache::StatementCache(const QSqlDatabase& db, ServerClock serverClock)
    : connection_(db), db_(handleOf(db)), clock_(std::move(serverClock)), impl_(std::make_unique<Impl>()) {
    if (!db_) throw AppError(QStringLiteral("The statement cache needs an open embedded SQLite connection."));
}

bool StatementCache::connectionStillOurs() {
    sqlite3* now = handleOf(connection_);
    if (now == db_) return now != nullptr;
    // The connection was closed (or closed and opened again) behind the provider's back: the kept statements
    // belong to the old handle, which the driver could not close while they lived. They go, and so does it.
    if (db_) {
        const bool held = std::any_of(impl_->shapes.cbegin(), impl_->shapes.cend(),
                                      [](const std::shared_ptr<Shape>& s) { return s->stmt != nullptr; });
        impl_->shapes.clear();
        if (held) sqlite3_close(db_);
    }
    db_ = now;
    return db_ != nullptr;
}

StatementCache::~StatementCache() = default;

sqlite3* StatementCache::handleOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

int StatementCache::shapeCount() const {
    int n = 0;
    for (const auto& s : impl_->shapes)
        n += s->stmt ? 1 : 0;
    return n;
}

StatementCache::Shape* StatementCache::shapeOf(const QString& statement, std::vector<QString>& literals,
                                               QString& error) {
    LiftedStatement l = lift(statement);
    if (!l.liftable) return nullptr;
    literals = std::move(l.literals);
    auto it = impl_->shapes.constFind(l.key);
    if (it != impl_->shapes.constEnd()) return it.value()->stmt ? it.value().get() : nullptr;

    // A new shape: translate it with stand-ins in place of the literals and find them again.
    l.literals = literals;
    QString standIns;
    standIns.reserve(statement.size() + 16 * static_cast<qsizetype>(literals.size()));
    qsizetype from = 0;
    for (std::size_t k = 0; k < literals.size(); ++k) {
        standIns += QStringView(statement).mid(from, l.start[k] - from);
        standIns += l.isText[k] ? textStandIn(k) : numberStandIn(k);
        from = l.start[k] + literals[k].size();
    }
    standIns += QStringView(statement).mid(from);
    auto shape = std::make_shared<Shape>();
    bool kept = false;
    try {
        QString text = translateTsqlForSqlite(standIns, clock_, true);
        if (placeParameters(text, l)) {
            const QString marker = QString::fromUtf16(kServerTimeMarker);
            if (text.contains(marker)) {
                shape->timeParameter = static_cast<int>(literals.size()) + 1;
                text.replace(marker, u'?' + QString::number(shape->timeParameter) + u' ');
            }
            shape->text = text;
            const char16_t* tail = nullptr;
            kept = sqlite3_prepare16_v3(db_, text.utf16(), static_cast<int>(text.size() * 2),
                                        SQLITE_PREPARE_PERSISTENT, &shape->stmt,
                                        reinterpret_cast<const void**>(&tail)) == SQLITE_OK &&
                   shape->stmt && QStringView(tail).trimmed().isEmpty();
        }
    } catch (const AppError&) {
        // The adapter refuses the statement: run one by one, which reports why.
    }
    if (!kept) {
        sqlite3_finalize(shape->stmt);
        shape->stmt = nullptr;
    }
    if (impl_->shapes.size() >= kMaxShapes) impl_->shapes.clear();
    impl_->shapes.insert(l.key, shape);
    (void)error;
    return kept ? shape.get() : nullptr;
}

QString StatementCache::shapeText(const QString& statement) {
    std::vector<QString> literals;
    QString error;
    const Shape* s = shapeOf(statement, literals, error);
    return s ? s->text : QString();
}

bool StatementCache::run(const QString& statement, std::vector<QStringList>* rows, int* columns,
                         int* rowsAffected, QString& error) {
    if (!connectionStillOurs()) {
        error = QStringLiteral("The database connection is closed.");
        return false;
    }
    std::vector<QString> literals;
    Shape* shape = shapeOf(statement, literals, error);
    if (!shape) {
        // One by one: translate, prepare, run, let go.
        QString text;
        try {
            text = translateTsqlForSqlite(statement, clock_);
        } catch (const AppError& e) {
            error = e.description();
            return false;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare16_v2(db_, text.utf16(), static_cast<int>(text.size() * 2), &stmt, nullptr) !=
                SQLITE_OK ||
            !stmt) {
            error = engineMessage(db_, "Unable to execute statement");
            sqlite3_finalize(stmt);
            return false;
        }
        const bool ok = execute(stmt, rows, columns, rowsAffected, error);
        sqlite3_finalize(stmt);
        return ok;
    }

    // The values of the literals, as the engine would read them written in the text.
    sqlite3_stmt* stmt = shape->stmt;
    std::vector<QString> texts(literals.size());
    for (std::size_t k = 0; k < literals.size(); ++k) {
        const QString& lit = literals[k];
        const int p = static_cast<int>(k + 1);
        if (lit.startsWith(u'\'')) {
            texts[k] = lit.mid(1, lit.size() - 2);
            texts[k].replace(QStringLiteral("''"), QStringLiteral("'"));
            sqlite3_bind_text16(stmt, p, texts[k].utf16(), static_cast<int>(texts[k].size() * 2),
                                SQLITE_STATIC);
            continue;
        }
        bool whole = !lit.contains(u'.') && !lit.contains(u'e') && !lit.contains(u'E');
        if (whole) {
            bool ok = false;
            const qlonglong v = lit.toLongLong(&ok);
            if (ok) {
                sqlite3_bind_int64(stmt, p, v);
                continue;
            }
        }
        sqlite3_bind_double(stmt, p, lit.toDouble()); // a real, or a whole number beyond 64 bits
    }
    QString time;
    if (shape->timeParameter) {
        QDateTime t = clock_ ? clock_() : QDateTime();
        if (!t.isValid()) t = QDateTime::currentDateTime();
        time = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        sqlite3_bind_text16(stmt, shape->timeParameter, time.utf16(), static_cast<int>(time.size() * 2),
                            SQLITE_STATIC);
    }
    const bool ok = execute(stmt, rows, columns, rowsAffected, error);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool StatementCache::execute(sqlite3_stmt* stmt, std::vector<QStringList>* rows, int* columns,
                             int* rowsAffected, QString& error) {
    const int cols = sqlite3_column_count(stmt);
    if (columns) *columns = cols;
    // Grouped results repeat their values row after row (keys, names, quantities): a value equal to the one
    // above it shares that text instead of being converted and stored again.
    struct Above {
        int type = SQLITE_NULL;
        qint64 integer = 0;
        double real = 0;
        QByteArray text;
    };
    std::vector<Above> above(rows ? static_cast<std::size_t>(cols) : 0);
    const QStringList* previous = nullptr;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!rows) continue;
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            Above& a = above[static_cast<std::size_t>(c)];
            const int type = sqlite3_column_type(stmt, c);
            const bool sameType = previous && a.type == type;
            switch (type) {
            case SQLITE_NULL:
                row.append(QString());
                break;
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(stmt, c);
                if (sameType && a.integer == v) {
                    row.append((*previous)[c]);
                } else {
                    row.append(QString::number(v));
                    a.integer = v;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, c);
                if (sameType && std::memcmp(&a.real, &v, sizeof v) == 0) {
                    row.append((*previous)[c]);
                } else {
                    row.append(engineNumberText(v));
                    a.real = v;
                }
                break;
            }
            case SQLITE_BLOB:
                row.append(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                             sqlite3_column_bytes(stmt, c)));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                const int size = sqlite3_column_bytes(stmt, c);
                if (sameType && a.text.size() == size &&
                    std::memcmp(a.text.constData(), text, static_cast<std::size_t>(size)) == 0) {
                    row.append((*previous)[c]);
                } else {
                    // An empty text stays an empty (not a null) text, as the Qt driver gives it.
                    row.append(size ? QString::fromUtf8(text, size) : QStringLiteral(""));
                    a.text = QByteArray(text, size);
                }
            }
            }
            a.type = type;
        }
        rows->push_back(std::move(row));
        previous = &rows->back();
    }
    if (rc != SQLITE_DONE) {
        error = engineMessage(db_, "Unable to fetch row");
        sqlite3_reset(stmt);
        if (rows) rows->clear();
        return false;
    }
    if (rowsAffected) *rowsAffected = sqlite3_changes(db_);
    sqlite3_reset(stmt);
    return true;
}

} // namespace rollterm
