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

// Texts other than the catalogue's statements (set-up, tests): more than this many different ones start the
// kept ones over rather than grow.
constexpr int kMaxTexts = 200;

bool isWordChar(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= u'0' && c <= u'9');
}

// Stand-ins for the values while a statement is translated: text and numbers no statement of the plant holds,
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

// Replaces each stand-in of the translation by the parameter ?k (k = value number from 1); false when a
// stand-in is missing (the adapter used the value itself) or glued to other characters. A stand-in may come
// out more than once (a routine's template using an argument twice): each place takes the same value.
bool placeParameters(QString& text, const std::vector<StatementValue>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        const bool isNumber = values[k].kind() == ValueKind::Number;
        const QString standIn = isNumber ? numberStandIn(k) : textStandIn(k);
        const QString parameter = u'?' + QString::number(k + 1) + u' ';
        qsizetype pos = text.indexOf(standIn);
        if (pos < 0) return false;
        while (pos >= 0) {
            if (isNumber && numberAround(text, pos, standIn.size())) return false;
            text.replace(pos, standIn.size(), parameter);
            pos = text.indexOf(standIn, pos + parameter.size());
        }
    }
    return true;
}

QString engineMessage(sqlite3* db, const char* what) {
    return QString::fromUtf8(sqlite3_errmsg(db)) + u' ' + QString::fromLatin1(what);
}

// Prepares `text` whole: false (with the engine's message) when the engine refuses it or stops reading before
// its end (a second statement would silently not run).
bool prepareWhole(sqlite3* db, const QString& text, unsigned flags, sqlite3_stmt** stmt, QString& error) {
    const void* tail = nullptr;
    const int bytes = static_cast<int>(text.size() * 2);
    if (sqlite3_prepare16_v3(db, text.utf16(), bytes, flags, stmt, &tail) != SQLITE_OK || !*stmt) {
        error = engineMessage(db, "Unable to execute statement");
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    const qsizetype read = (static_cast<const char*>(tail) - reinterpret_cast<const char*>(text.utf16())) / 2;
    if (!QStringView(text).mid(read).trimmed().isEmpty()) {
        error = QStringLiteral("The statement has more than one part; only one is run.");
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    return true;
}

// A stored text as the Qt driver reads it: UTF-16 from the engine, an empty text never null. A text of plain
// ASCII (codes, numbers, dates: most of what the plant's statements return) reads the same straight from its
// stored bytes, without the engine converting it into a copy of its own.
QString storedText(sqlite3_stmt* stmt, int column, const char* stored, int storedSize) {
    if (storedSize == 0) return QStringLiteral("");
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored);
    if (std::all_of(bytes, bytes + storedSize, [](unsigned char b) { return b > 0 && b < 0x80; }))
        return QString::fromLatin1(stored, storedSize);
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(stmt, column));
    const int size = sqlite3_column_bytes16(stmt, column);
    return size ? QString(text, size / 2) : QStringLiteral("");
}

} // namespace

struct StatementCache::Prepared {
    sqlite3_stmt* stmt = nullptr; // nullptr: the statement runs with its values written in
    QString text;                 // the translation with its parameters
    int timeParameter = 0;        // the parameter that takes the server's time, 0 for none
    ~Prepared() { sqlite3_finalize(stmt); }
};

struct StatementCache::Impl {
    QHash<QString, std::shared_ptr<Prepared>> byName;
    QHash<QString, std::shared_ptr<Prepared>> byText;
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
        auto holds = [](const QHash<QString, std::shared_ptr<Prepared>>& h) {
            return std::any_of(h.cbegin(), h.cend(), [](const auto& p) { return p->stmt != nullptr; });
        };
        const bool held = holds(impl_->byName) || holds(impl_->byText);
        impl_->byName.clear();
        impl_->byText.clear();
        if (held) sqlite3_close(db_);
    }
    db_ = now;
    return db_ != nullptr;
}

StatementCache::~StatementCache() {
    connectionStillOurs(); // an old handle the driver could not close goes with its statements
}

sqlite3* StatementCache::handleOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

int StatementCache::preparedCount() const {
    int n = 0;
    for (const auto& p : impl_->byName)
        n += p->stmt ? 1 : 0;
    return n;
}

// The translation keeps GETDATE() as a marker: the server's time becomes one more parameter, read at each
// run.
static void placeTime(QString& text, int parameter, int& timeParameter) {
    const QString marker = QString::fromUtf16(kServerTimeMarker);
    if (!text.contains(marker)) return;
    timeParameter = parameter;
    text.replace(marker, u'?' + QString::number(parameter) + u' ');
}

StatementCache::Prepared* StatementCache::preparedFor(const BoundStatement& statement) {
    auto it = impl_->byName.constFind(statement.name);
    if (it != impl_->byName.constEnd()) return it.value()->stmt ? it.value().get() : nullptr;

    // First use of the statement: translate its text with stand-ins where the values go, find them again.
    QString standIns = statement.pieces.front();
    for (std::size_t k = 0; k < statement.values.size(); ++k) {
        standIns += statement.values[k].kind() == ValueKind::Number ? numberStandIn(k) : textStandIn(k);
        standIns += statement.pieces[k + 1];
    }
    auto p = std::make_shared<Prepared>();
    try {
        QString text = translateTsqlForSqlite(standIns, clock_, true);
        if (placeParameters(text, statement.values)) {
            placeTime(text, static_cast<int>(statement.values.size()) + 1, p->timeParameter);
            p->text = text;
            QString error;
            prepareWhole(db_, text, SQLITE_PREPARE_PERSISTENT, &p->stmt, error);
        }
    } catch (const AppError&) {
        // The adapter refuses the statement: it runs with its values written in, which reports why.
    }
    impl_->byName.insert(statement.name, p);
    return p->stmt ? p.get() : nullptr;
}

StatementCache::Prepared* StatementCache::preparedFor(const QString& statement, QString& error) {
    auto it = impl_->byText.constFind(statement);
    if (it != impl_->byText.constEnd()) return it.value().get();
    auto p = std::make_shared<Prepared>();
    try {
        p->text = translateTsqlForSqlite(statement, clock_, true);
    } catch (const AppError& e) {
        error = e.description();
        return nullptr;
    }
    placeTime(p->text, 1, p->timeParameter);
    if (!prepareWhole(db_, p->text, SQLITE_PREPARE_PERSISTENT, &p->stmt, error)) return nullptr;
    if (impl_->byText.size() >= kMaxTexts) impl_->byText.clear();
    impl_->byText.insert(statement, p);
    return p.get();
}

QString StatementCache::preparedText(const BoundStatement& statement) {
    const Prepared* p = preparedFor(statement);
    return p ? p->text : QString();
}

void StatementCache::bindTime(const Prepared& p, QString& time) {
    if (!p.timeParameter) return;
    QDateTime t = clock_ ? clock_() : QDateTime();
    if (!t.isValid()) t = QDateTime::currentDateTime();
    time = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    sqlite3_bind_text16(p.stmt, p.timeParameter, time.utf16(), static_cast<int>(time.size() * 2),
                        SQLITE_STATIC);
}

bool StatementCache::run(const QString& statement, ResultRows* rows, int* columns,
                         int* rowsAffected, QString& error) {
    if (!connectionStillOurs()) {
        error = QStringLiteral("The database connection is closed.");
        return false;
    }
    const QString fault = textFault(statement);
    if (!fault.isEmpty()) {
        error = QStringLiteral("The statement holds ") + fault +
                QStringLiteral(", which the engine cannot read.");
        return false;
    }
    Prepared* p = preparedFor(statement, error);
    if (!p) return false;
    QString time;
    bindTime(*p, time);
    const bool ok = execute(p->stmt, rows, columns, rowsAffected, error);
    sqlite3_clear_bindings(p->stmt);
    return ok;
}

bool StatementCache::run(const BoundStatement& statement, ResultRows* rows, int* columns,
                         int* rowsAffected, QString& error) {
    if (!connectionStillOurs()) {
        error = QStringLiteral("The database connection is closed.");
        return false;
    }
    Prepared* p = preparedFor(statement);
    if (!p) return run(statement.text(), rows, columns, rowsAffected, error);
    sqlite3_stmt* stmt = p->stmt;
    for (std::size_t k = 0; k < statement.values.size(); ++k) {
        const StatementValue& v = statement.values[k];
        const int n = static_cast<int>(k + 1);
        if (v.kind() != ValueKind::Number) {
            sqlite3_bind_text16(stmt, n, v.raw().utf16(), static_cast<int>(v.raw().size() * 2),
                                SQLITE_STATIC);
            continue;
        }
        std::int64_t whole = 0;
        if (v.wholeNumber(whole))
            sqlite3_bind_int64(stmt, n, whole);
        else
            sqlite3_bind_double(stmt, n, v.realNumber());
    }
    QString time;
    bindTime(*p, time);
    const bool ok = execute(stmt, rows, columns, rowsAffected, error);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool StatementCache::execute(sqlite3_stmt* stmt, ResultRows* rows, int* columns,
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
    if (rows) rows->reset(cols);
    bool previous = false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!rows) continue;
        rows->addRow();
        for (int c = 0; c < cols; ++c) {
            Above& a = above[static_cast<std::size_t>(c)];
            const int type = sqlite3_column_type(stmt, c);
            const bool sameType = previous && a.type == type;
            switch (type) {
            case SQLITE_NULL:
                rows->add(QString());
                break;
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(stmt, c);
                if (sameType && a.integer == v) {
                    rows->addSameAsAbove();
                } else {
                    rows->add(QString::number(v));
                    a.integer = v;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, c);
                if (sameType && std::memcmp(&a.real, &v, sizeof v) == 0) {
                    rows->addSameAsAbove();
                } else {
                    rows->add(engineNumberText(v));
                    a.real = v;
                }
                break;
            }
            case SQLITE_BLOB:
                rows->add(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                             sqlite3_column_bytes(stmt, c)));
                break;
            default: {
                // Compared as the stored bytes (no conversion: most texts repeat the one above), taken as
                // UTF-16 from the engine when new, as the Qt driver reads it: a stored text that is not
                // UTF-8 reads the same on both paths.
                const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                const int storedSize = sqlite3_column_bytes(stmt, c);
                if (sameType && a.text.size() == storedSize &&
                    std::memcmp(a.text.constData(), stored, static_cast<std::size_t>(storedSize)) == 0) {
                    rows->addSameAsAbove();
                } else {
                    // Kept in the buffer it already has: a new text per row would be one more allocation.
                    a.text.resize(storedSize);
                    if (storedSize) std::memcpy(a.text.data(), stored, static_cast<std::size_t>(storedSize));
                    rows->add(storedText(stmt, c, stored, storedSize));
                }
            }
            }
            a.type = type;
        }
        previous = true;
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
