/*
 * Serves one TDS client session against the plant's SQLite file and writes SQL Server's answer
 * tokens through a TokenWriter. runBatch checks that every statement of a batch translates before
 * running any of them. It then hands session-control statements to runControl and the rest to
 * runStatement, which waits out row locks for hinted reads and calls execute to translate, step
 * and describe the result. Transaction state is SQLite's own autocommit flag. While a transaction
 * is open, rows each statement changed are reported to the RowLocks set by useRowLocks and
 * released at commit, rollback or destruction.
 */
#include "plant_session.h"

#include "batch_text.h"
#include "column_widths.h"
#include "expression_types.h"
#include "login_handler.h"

#include "frame/app_error.h"
#include "frame/tsql_dialect.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <stdexcept>

namespace rollterm::tdstest {
namespace {

// Command values put in DONE tokens; runStatement chooses one from the statement's first word.
enum Command : uint16_t { kSelect = 0xC1, kInsert = 0xC3, kDelete = 0xC4, kUpdate = 0xC5, kExecute = 0xE0 };

// Gives SQL Server's wording for the numbers this session raises. For 2627, 2601, 208 and 207,
// `about` is the table or column name, so 2627 with MK_MACHINE reads "... constraint
// 'PK_MK_MACHINE' ...". For any other number, `about` is already the whole message and is passed
// through.
QString standardMessage(int number, const QString& about) {
    switch (number) {
    case 1205:
        return QStringLiteral("Transaction (Process ID 51) was deadlocked on lock resources with another "
                              "process and has been chosen as the deadlock victim. Rerun the transaction.");
    case 2627:
        return QStringLiteral("Violation of PRIMARY KEY constraint 'PK_%1'. Cannot insert duplicate key in "
                              "object 'dbo.%1'.")
            .arg(about);
    case 2601:
        return QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index.")
            .arg(about);
    case 208:
        return QStringLiteral("Invalid object name '%1'.").arg(about);
    case 207:
        return QStringLiteral("Invalid column name '%1'.").arg(about);
    default:
        return about;
    }
}

// Severity used by failWith: 13 for the deadlock 1205, 16 otherwise.
uint8_t severityOf(int number) {
    return number == 1205 ? 13 : 16;
}

// The table named in "UNIQUE constraint failed: T.C" or the name in "no such table: T".
QString nameAfterColon(const QString& message) {
    // "UNIQUE constraint failed: MK_MACHINE.CODE" gives MK_MACHINE. "no such column: T.C" keeps
    // T.C, since only a constraint message is cut at the dot. A message without a colon comes back
    // whole.
    QString s = message.mid(message.indexOf(u':') + 1).trimmed();
    const int dot = s.indexOf(u'.');
    return dot > 0 && message.contains(u"constraint") ? s.left(dot) : s;
}

// Order matters. National types are checked by prefix before the CHAR test. FLOAT(n) with n up to
// 24 is REAL (FLOAT(24) gives Real, FLOAT(53) gives Float). INT is tested last, so BIGINT also
// maps to Int until execute widens it for a value outside 32 bits. An unknown or missing type is
// VarChar.
ColumnType declaredType(const char* decl) {
    const QString d = QString::fromLatin1(decl ? decl : "").toUpper();
    static const QRegularExpression singleFloat(QStringLiteral("^FLOAT\\s*\\(\\s*([0-9]+)\\s*\\)"));
    if (d.startsWith(u"NCHAR") || d.startsWith(u"NVARCHAR") || d.startsWith(u"NTEXT"))
        return ColumnType::NVarChar;
    if (d.contains(u"CHAR") || d.contains(u"TEXT") || d.contains(u"CLOB")) return ColumnType::VarChar;
    if (d.startsWith(u"DATETIME")) return ColumnType::DateTime;
    if (const auto m = singleFloat.match(d); m.hasMatch() && m.captured(1).toInt() <= 24)
        return ColumnType::Real;
    if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB")) return ColumnType::Float;
    if (d.contains(u"INT")) return ColumnType::Int;
    return ColumnType::VarChar;
}

// The width in bytes SQL Server announces for a declared text column: VARCHAR(n) n, NVARCHAR(n) 2n; 0 for
// another type or a text column without a width.
uint16_t declaredBytes(const char* decl) {
    // NVARCHAR(50) gives 100 bytes and VARCHAR(20) gives 20; a width whose bytes would pass 8000
    // gives 0.
    const std::optional<TextWidth> width = declaredTextWidth(QString::fromLatin1(decl ? decl : ""));
    if (!width) return 0;
    const int bytes = width->characters * (width->unicode ? 2 : 1);
    return bytes > 0 && bytes <= 8000 ? uint16_t(bytes) : 0;
}

// The type SQL Server would give an expression column, from the values it holds.
ColumnType typeOfValues(const std::vector<std::vector<Cell>>& rows, size_t column) {
    // Any text, or no non-null value at all (no rows included), gives VarChar; otherwise any real
    // gives Float; integers give Int, or BigInt once one leaves the 32-bit range. Values 1, NULL
    // and 2.5 give Float.
    bool anyText = false, anyReal = false, anyInteger = false, big = false;
    for (const auto& r : rows) {
        const Cell& c = r[column];
        anyText |= c.kind == Cell::Text;
        anyReal |= c.kind == Cell::Real;
        anyInteger |= c.kind == Cell::Integer;
        big |= c.kind == Cell::Integer && (c.integer > INT32_MAX || c.integer < INT32_MIN);
    }
    if (anyText || (!anyReal && !anyInteger)) return ColumnType::VarChar;
    if (anyReal) return ColumnType::Float;
    return big ? ColumnType::BigInt : ColumnType::Int;
}

// The session set-up and transaction statements `text` consists of (several may follow each other without
// a ';'), or none when it holds anything else (it then goes to the plant).
std::vector<QRegularExpressionMatch> controlSteps(const QString& text) {
    // Each match is anchored by \G at `pos`, so steps must follow one another with only whitespace
    // and optional semicolons between them. Named groups mark the steps runControl acts on; the
    // other SET options are recognised and then ignored.
    static const QRegularExpression statement(
        QStringLiteral(
            "\\G\\s*(?:"
            "(?<ifTran>IF\\s+@@TRANCOUNT\\s*>\\s*0\\s+(?<ifOp>COMMIT|ROLLBACK)(?:\\s+TRAN(?:SACTION)?)?"
            "(?<again>\\s+BEGIN\\s+TRAN(?:SACTION)?)?)"
            "|(?<begin>BEGIN\\s+TRAN(?:SACTION)?)"
            "|(?<end>COMMIT|ROLLBACK)(?:\\s+(?:TRAN(?:SACTION)?|WORK))?"
            "|SET\\s+IMPLICIT_TRANSACTIONS\\s+(?<implicit>ON|OFF)"
            "|SET\\s+NOCOUNT\\s+(?<nocount>ON|OFF)"
            "|SET\\s+LOCK_TIMEOUT\\s+(?<lockTimeout>-?[0-9]+)"
            "|SET\\s+(?:TEXTSIZE\\s+-?[0-9]+|DATEFORMAT\\s+\\w+|LANGUAGE\\s+\\w+"
            "|(?:ANSI_NULLS|ANSI_WARNINGS|ANSI_PADDING|ANSI_NULL_DFLT_ON|QUOTED_IDENTIFIER"
            "|CONCAT_NULL_YIELDS_NULL|ARITHABORT|XACT_ABORT|CURSOR_CLOSE_ON_COMMIT)\\s+(?:ON|OFF)"
            "|TRANSACTION\\s+ISOLATION\\s+LEVEL\\s+(?:READ\\s+COMMITTED|READ\\s+UNCOMMITTED|REPEATABLE\\s+"
            "READ"
            "|SERIALIZABLE))"
            "|(?<trancount>SELECT\\s+@@TRANCOUNT)"
            ")\\s*;?"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<QRegularExpressionMatch> steps;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Trailing blanks end the scan, and a blank text gives no steps, so it is not control. Any
        // text that is not a step discards the whole list: "SET NOCOUNT ON SELECT 1" is not a
        // control statement.
        if (text.mid(pos).trimmed().isEmpty()) break;
        QRegularExpressionMatch m = statement.match(text, pos);
        if (!m.hasMatch() || m.capturedLength() == 0) return {};
        steps.push_back(m);
        pos = m.capturedEnd();
    }
    return steps;
}

// Text comparison under the plant database's collation, Korean_Wansung_CI_AS: case is ignored (Latin
// letters; Hangul and Hanja have none) and so are trailing blanks. UTF-8 bytes are compared in order with
// ASCII letters folded, so for values without small letters the order is the plain byte order the plant
// file's indexes were built with.
int compareIgnoringCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
    // Trailing blanks are dropped from both sides, then bytes are compared with only ASCII a to z
    // folded; bytes of multi-byte characters compare as they are. "ab  " equals "AB", and "AB"
    // sorts before "ABC" by the length difference.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    while (lengthA > 0 && x[lengthA - 1] == ' ')
        --lengthA;
    while (lengthB > 0 && y[lengthB - 1] == ' ')
        --lengthB;
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); };
    for (int i = 0; i < lengthA && i < lengthB; ++i)
        if (const int d = fold(x[i]) - fold(y[i]); d != 0) return d;
    return lengthA - lengthB;
}

} // namespace

PlantSession::PlantSession(const QString& plantFile, const QString& database,
                           std::function<QDateTime()> serverClock)
    : clock_(std::move(serverClock)) {
    // Opens read-write without creating, so a missing plant file fails here; the handle is closed
    // even on failure, because SQLite may allocate one anyway.
    if (sqlite3_open_v2(plantFile.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw std::runtime_error("cannot open the plant file: " + why);
    }
    // Sessions' connections contend for the same file: a busy file is retried for up to 5 seconds
    // before the statement fails, and sqliteError reports that as 1222.
    sqlite3_busy_timeout(db_, 5000);
    // The schema's text columns compare with the RTRIM collation (trailing blanks ignored); on this server's
    // connections it also ignores case, as the plant's SQL Server does.
    sqlite3_create_collation(db_, "RTRIM", SQLITE_UTF8, nullptr, &compareIgnoringCase);
    enforceColumnWidths(db_, database);
}

PlantSession::~PlantSession() {
    // A session that ends inside a transaction loses it, as on SQL Server when the link drops.
    sqlite3_close_v2(db_);
    // Closing first ends the open transaction, so sessions woken by the release read the rows as
    // they were before it.
    releaseRows();
}

void PlantSession::useRowLocks(std::shared_ptr<RowLocks> locks, int session, std::function<bool()> cancelled) {
    locks_ = std::move(locks);
    session_ = session;
    cancelled_ = std::move(cancelled);
    // Records every inserted, updated or deleted row of a main table as (table, rowid);
    // holdWrittenRows turns the list into held rows after each statement. The hook keeps `this`,
    // which stays valid because the destructor closes the connection before the session goes.
    sqlite3_update_hook(
        db_,
        [](void* self, int, const char* database, const char* table, sqlite3_int64 rowid) {
            // The probe tables of locking reads live in "temp" and are nobody's rows.
            if (qstrcmp(database, "main") != 0) return;
            static_cast<PlantSession*>(self)->written_.push_back({QString::fromUtf8(table), rowid});
        },
        this);
}

void PlantSession::holdWrittenRows() {
    // Rows are held only inside a transaction; a statement in autocommit is already committed, so
    // its rows are just forgotten. The list is cleared either way, ready for the next statement.
    if (!locks_ || written_.empty()) return;
    if (inTransaction()) locks_->hold(session_, heldRowsOf(db_, written_));
    written_.clear();
}

void PlantSession::releaseRows() {
    written_.clear();
    if (locks_) locks_->release(session_);
}

// Returns true to go on running `text`, which has lost its hint, and false after writing the
// statement's error and DONE. The probe is translated here because readTouches runs it as SQLite.
// The wait gets the SET LOCK_TIMEOUT value and cancelled_.
bool PlantSession::waitForLockedRows(QString& text, TokenWriter& w, bool more) {
    const LockingRead read = lockingReadOf(text);
    if (!read.hinted) return true;
    text = read.statement;
    if (!locks_) return true;
    QString probe;
    try {
        probe = translateTsqlForSqlite(read.probe, clock_);
    } catch (const AppError&) {
        return true; // the statement itself is refused when it runs
    }
    const RowLocks::Wait got = locks_->waitFor(
        session_, read.table,
        [&](const std::vector<HeldRow>& held) { return readTouches(db_, read.table, probe, held); },
        lockTimeoutMs_, cancelled_);
    if (got == RowLocks::Wait::Granted) return true;
    if (got == RowLocks::Wait::TimedOut)
        w.message(true, 1222, 56, 16, QStringLiteral("Lock request time out period exceeded."), kServerName);
    // Any outcome other than granted or timed out ends the statement with an error DONE and no
    // message.
    w.done(kTokenDone, kDoneError | (more ? kDoneMore : 0), 0, 0);
    return false;
}

bool PlantSession::isSessionControl(const QString& text) {
    return !controlSteps(text).empty();
}

bool PlantSession::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

void PlantSession::exec(const char* sql) {
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

// Never nests: BEGIN while a transaction is open does nothing. Clients on TDS 7.2 or later get the
// begin-transaction environment change with an 8-byte id, least significant byte first; an id of 1
// goes as 01 followed by seven zero bytes.
void PlantSession::begin(TokenWriter& w) {
    if (inTransaction()) return;
    exec("BEGIN");
    if (w.tds72Plus()) {
        ++transactionId_;
        QByteArray id(8, '\0');
        for (int i = 0; i < 8; ++i)
            id[i] = char((transactionId_ >> (8 * i)) & 0xFF);
        w.envChangeBytes(8, id, {});
    }
}

void PlantSession::finish(bool commit, TokenWriter& w) {
    if (!inTransaction()) return;
    // commitHook_ is told false just before COMMIT and true just after it.
    if (commit && commitHook_) commitHook_(false);
    exec(commit ? "COMMIT" : "ROLLBACK");
    // Locks are released only after the commit or rollback, so no waiting reader sees the
    // transaction half done.
    releaseRows();
    if (commit && commitHook_) commitHook_(true);
    if (w.tds72Plus()) w.envChangeBytes(commit ? 9 : 10, {}, QByteArray(8, '\0'));
}

void PlantSession::beginTransaction(TokenWriter& w) {
    begin(w);
    w.done(kTokenDone, kDoneFinal, 0, 0);
}

void PlantSession::endTransaction(bool commit, bool beginAnother, TokenWriter& w) {
    finish(commit, w);
    if (beginAnother) begin(w);
    w.done(kTokenDone, kDoneFinal, 0, 0);
}

void PlantSession::failWith(int number, const QString& text, TokenWriter& w) {
    w.message(true, number, 1, severityOf(number), standardMessage(number, text), kServerName);
    // A deadlock victim also loses its transaction, so 1205 rolls it back before the DONE.
    if (number == 1205) finish(false, w);
    w.done(kTokenDone, kDoneError, 0, 0);
}

void PlantSession::runBatch(const QString& text, TokenWriter& w) {
    const QStringList statements = batchStatements(text);
    // When batchStatements yields nothing, the whole text runs as one statement.
    if (statements.isEmpty()) {
        runStatement(text, w);
        return;
    }
    // The server compiles the whole batch before it runs any of it: one statement it cannot compile fails
    // the batch, and nothing of it has run.
    for (const QString& statement : statements)
        if (controlSteps(statement).empty() && !compiles(statement, w)) return;
    // Then its statements run in order, each answered on its own; one that fails (a duplicate key, say)
    // does not stop the ones after it.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const bool last = i + 1 == statements.size();
        // Every statement but the last sets DONE_MORE; runControl writes its final DONE only for
        // the last statement.
        if (!runControl(statements[i], w, last)) runStatement(statements[i], w, true, !last);
    }
}

bool PlantSession::compiles(const QString& statement, TokenWriter& w) {
    try {
        // The lock hint is removed first, as the statement will run without it; only translation
        // is tried, and nothing is executed.
        translateTsqlForSqlite(withoutLockHint(statement), clock_);
        return true;
    } catch (const AppError& e) {
        // With more false, this error's DONE is the batch's last token.
        refuseSyntax(e.description(), w, false);
        return false;
    }
}

void PlantSession::refuseSyntax(const QString& why, TokenWriter& w, bool more) {
    // What the plant's adapter cannot run with the same meaning is refused as a syntax error.
    w.message(true, 102, 1, 15, QStringLiteral("Incorrect syntax: ") + why, kServerName);
    w.done(kTokenDone, kDoneError | (more ? kDoneMore : 0), 0, 0);
}

// Session set-up and transaction statements of one statement of a batch; the batch's final DONE follows the
// last statement only. Returns false when the statement is something else.
bool PlantSession::runControl(const QString& text, TokenWriter& w, bool last) {
    // Steps run in order. COMMIT or ROLLBACK outside a transaction writes 3902 or 3903 with its
    // own DONE and skips the remaining steps and the final DONE. The IF @@TRANCOUNT form does
    // nothing when no transaction is open.
    const std::vector<QRegularExpressionMatch> steps = controlSteps(text);
    if (steps.empty()) return false;
    for (const auto& m : steps) {
        if (m.hasCaptured(u"ifTran")) {
            if (inTransaction()) {
                finish(m.captured(u"ifOp").toUpper() == u"COMMIT", w);
                if (m.hasCaptured(u"again")) begin(w);
            }
        } else if (m.hasCaptured(u"begin")) {
            begin(w);
        } else if (m.hasCaptured(u"end")) {
            if (!inTransaction()) {
                const bool commit = m.captured(u"end").toUpper() == u"COMMIT";
                w.message(true, commit ? 3902 : 3903, 1, 16,
                          commit
                              ? QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN "
                                               "TRANSACTION.")
                              : QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN "
                                               "TRANSACTION."),
                          kServerName);
                w.done(kTokenDone, kDoneError | (last ? 0 : kDoneMore), 0, 0);
                return true;
            }
            finish(m.captured(u"end").toUpper() == u"COMMIT", w);
        } else if (m.hasCaptured(u"implicit")) {
            implicitTransactions_ = m.captured(u"implicit").toUpper() == u"ON";
        } else if (m.hasCaptured(u"lockTimeout")) {
            // The SET LOCK_TIMEOUT value in milliseconds, which waitForLockedRows hands to the
            // lock wait.
            lockTimeoutMs_ = m.captured(u"lockTimeout").toInt();
        } else if (m.hasCaptured(u"nocount")) {
            noCount_ = m.captured(u"nocount").toUpper() == u"ON";
        } else if (m.hasCaptured(u"trancount")) {
            // @@TRANCOUNT is answered as 1 or 0, since begin never nests; the following DONEINPROC
            // flags its count of 1 as valid only with NOCOUNT off.
            w.columnMetadata({Column{QString(), ColumnType::Int}});
            w.row({Column{QString(), ColumnType::Int}},
                  {Cell{Cell::Integer, inTransaction() ? 1 : 0, 0, {}}});
            w.done(kTokenDoneInProc, kDoneMore | (noCount_ ? 0 : kDoneCount), kSelect, 1);
        }
    }
    if (last) w.done(kTokenDone, kDoneFinal, 0, 0);
    return true;
}

void PlantSession::sqliteError(TokenWriter& w, bool more) {
    // Maps SQLite's last error on this connection to a SQL Server number; an unlisted code becomes
    // 50000 carrying SQLite's own message. SQLITE_CONSTRAINT_PRIMARYKEY with "... failed:
    // MK_MACHINE.CODE" becomes 2627 on MK_MACHINE.
    const int code = sqlite3_extended_errcode(db_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    int number = 50000;
    QString about = message;
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY) {
        number = 2627;
        about = nameAfterColon(message);
    } else if (code == SQLITE_CONSTRAINT_UNIQUE) {
        number = 2601;
        about = nameAfterColon(message);
    } else if (message.startsWith(u"no such table")) {
        number = 208;
        about = nameAfterColon(message);
    } else if (message.startsWith(u"no such column")) {
        number = 207;
        about = nameAfterColon(message);
    } else if (isTruncationMessage(message)) {
        // The width triggers' message keeps its own text; only the number follows the announced
        // server version.
        number = truncationErrorNumber(kServerMajorVersion);
    } else if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED) {
        number = 1222;
        about = QStringLiteral("Lock request time out period exceeded.");
    }
    w.message(true, number, 1, 16, standardMessage(number, about), kServerName);
    w.done(kTokenDone, kDoneError | (more ? kDoneMore : 0), 0, 0);
}

// Runs SQLite text as given: no translation, no lock wait and no expression typing.
void PlantSession::runSqlite(const QString& sql, TokenWriter& w) {
    runStatement(sql, w, false);
}

void PlantSession::runStatement(const QString& given, TokenWriter& w, bool translate, bool more) {
    QString text = given;
    if (translate && !waitForLockedRows(text, w, more)) return;
    // A leading SET NOCOUNT ON turns off the row count for this statement alone and leaves
    // noCount_ unchanged. "SET NOCOUNT ON; INSERT ..." takes the verb INSERT from the rest and
    // sends no count.
    static const QRegularExpression leadingNoCount(QStringLiteral("^\\s*SET\\s+NOCOUNT\\s+ON\\s*;?\\s*"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const bool noCount = noCount_ || leadingNoCount.match(text).hasMatch();
    QString body = text;
    body.remove(leadingNoCount);
    const QString verb = body.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    ResultSet result;
    if (!execute(text, translate, more, result, w)) return;

    // Without kDoneCount, the client is not to take the DONE's row count as valid.
    const uint16_t count = noCount ? 0 : kDoneCount;
    if (!result.columns.empty()) {
        w.columnMetadata(result.columns);
        for (const auto& r : result.rows)
            w.row(result.columns, r);
    }
    if (verb == u"EXEC" || verb == u"EXECUTE") {
        // A procedure's rows end with DONEINPROC, its return status and DONEPROC.
        w.done(kTokenDoneInProc, kDoneMore | count, kSelect, result.changed);
        w.returnStatus(0);
        w.done(kTokenDoneProc, more ? kDoneMore : kDoneFinal, kExecute, 0);
        return;
    }
    // Any other verb reports kSelect.
    const uint16_t command = verb == u"INSERT"   ? kInsert
                             : verb == u"UPDATE" ? kUpdate
                             : verb == u"DELETE" ? kDelete
                                                 : kSelect;
    w.done(kTokenDone, count | (more ? kDoneMore : 0), command, result.changed);
}

bool PlantSession::query(const QString& text, ResultSet& result, TokenWriter& w) {
    return execute(text, true, false, result, w);
}

bool PlantSession::execute(const QString& text, bool translate, bool more, ResultSet& result, TokenWriter& w) {
    const QString verb = text.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    QString sqlite;
    try {
        sqlite = translate ? translateTsqlForSqlite(text, clock_) : text;
    } catch (const AppError& e) {
        refuseSyntax(e.description(), w, more);
        return false;
    }
    // With IMPLICIT_TRANSACTIONS ON, any statement whose first word is not SELECT opens a
    // transaction first, and that transaction stays open until it is committed or rolled back.
    if (implicitTransactions_ && !inTransaction() && verb != u"SELECT") begin(w);

    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sqlite.toUtf8();
    // A statement that fails to compile, such as one naming an unknown table or column, is
    // answered from SQLite's error before any step.
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqliteError(w, more);
        return false;
    }
    const int columnCount = sqlite3_column_count(stmt);
    std::vector<std::vector<Cell>>& rows = result.rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Cell> row(static_cast<size_t>(columnCount));
        for (int c = 0; c < columnCount; ++c) {
            Cell& cell = row[size_t(c)];
            // Integers and reals keep their kind, NULL leaves the cell at its default, and text or
            // any other storage class comes back as text.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                cell.kind = Cell::Integer;
                cell.integer = sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                cell.kind = Cell::Real;
                cell.real = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                break;
            default:
                cell.kind = Cell::Text;
                cell.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        written_.clear(); // the failed statement's changes are undone
        sqliteError(w, more);
        return false;
    }
    // Only a fully stepped statement hands its rows to the locks.
    holdWrittenRows();
    // An expression column gets the type SQL Server gives that expression where it is known, else the type
    // of its values.
    const std::vector<std::optional<Column>> expressions =
        translate ? selectListTypes(text) : std::vector<std::optional<Column>>();
    for (int c = 0; c < columnCount; ++c) {
        Column col{QString::fromUtf8(sqlite3_column_name(stmt, c)), ColumnType::VarChar};
        const char* decl = sqlite3_column_decltype(stmt, c);
        // "SELECT GETDATE() AS NOW" has no declared type, so its type from values is replaced by
        // DateTime from the expression entry. A declared column keeps its declared type and width.
        col.type = decl ? declaredType(decl) : typeOfValues(rows, size_t(c));
        col.maxBytes = declaredBytes(decl);
        if (!decl && size_t(c) < expressions.size() && expressions[size_t(c)]) {
            col.type = expressions[size_t(c)]->type;
            col.maxBytes = expressions[size_t(c)]->maxBytes;
        }
        // A value the declared type cannot carry (SQLite keeps any value in any column) goes as text.
        // (Date-times are kept as text in the plant file.)
        if (col.type != ColumnType::VarChar && col.type != ColumnType::NVarChar &&
            col.type != ColumnType::DateTime)
            for (const auto& r : rows)
                if (r[size_t(c)].kind == Cell::Text) col.type = ColumnType::VarChar;
        // An Int column holding a value outside the 32-bit range, such as 3000000000, is sent as
        // BigInt.
        if (col.type == ColumnType::Int)
            for (const auto& r : rows)
                if (r[size_t(c)].kind == Cell::Integer &&
                    (r[size_t(c)].integer > INT32_MAX || r[size_t(c)].integer < INT32_MIN))
                    col.type = ColumnType::BigInt;
        result.columns.push_back(col);
    }
    // A result with columns reports its row count; a statement without columns reports the rows it
    // changed, so an UPDATE of three rows gives 3.
    result.changed = columnCount > 0 ? rows.size() : uint64_t(sqlite3_changes(db_));
    sqlite3_finalize(stmt);
    return true;
}

} // namespace rollterm::tdstest
