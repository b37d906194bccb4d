/*
 * Answers a driver's RPC calls to system procedures for one session. answer picks a handler by the
 * lowercased procedure name, and each handler writes its messages, the return status, its output
 * parameters and a closing DONEPROC. Parameterized statements are bound to literals by
 * bindParameters and run through the run_ callback, while cursor opens and metadata requests go
 * straight to PlantSession::query. Prepared statements and cursor results live in two maps keyed
 * by handle, so sp_execute, sp_cursorfetch and sp_cursorclose only find what an earlier call on
 * the same object stored.
 */
#include "procedure_calls.h"

#include "login_handler.h"
#include "statement_parameters.h"

#include <QRegularExpression>

namespace rollterm::tdstest {
namespace {

constexpr uint16_t kSelectCommand = 0xC1;

// sp_cursoropen's options (scrollopt, ccopt) and sp_cursorfetch's fetch types.
constexpr int32_t kScrollStatic = 0x0008;
// When this bit is set in scrollopt, the call carries its parameter definitions at index 5 and
// their values from index 6, as both statementOf and cursorOpen read them.
constexpr int32_t kScrollParameterized = 0x1000;
constexpr int32_t kConcurrencyReadOnly = 0x0001;
// Only the low byte chooses where a fetch starts; kInfo lies above it and is tested separately
// before the switch in cursorFetch.
enum Fetch : int32_t {
    kFirst = 0x01,
    kNext = 0x02,
    kPrevious = 0x04,
    kLast = 0x08,
    kAbsolute = 0x10,
    kRelative = 0x20,
    kRefresh = 0x80,
    kInfo = 0x100,
};
constexpr uint16_t kNoMetadataOption = 0x02; // RPC option: fetched rows follow the cursor's metadata

// Parameters are read by position, not by name. An index past the end gives null, so the helpers
// below turn an absent parameter into an empty string, no integer, or no values.
const RpcParameter* at(const RpcRequest& call, size_t i) {
    return i < call.parameters.size() ? &call.parameters[i] : nullptr;
}

QString textAt(const RpcRequest& call, size_t i) {
    const RpcParameter* p = at(call, i);
    return p && p->text ? *p->text : QString();
}

std::optional<int64_t> integerAt(const RpcRequest& call, size_t i) {
    const RpcParameter* p = at(call, i);
    return p ? p->integer : std::nullopt;
}

std::vector<RpcParameter> valuesFrom(const RpcRequest& call, size_t first) {
    return first < call.parameters.size()
               ? std::vector<RpcParameter>(call.parameters.begin() + qsizetype(first), call.parameters.end())
               : std::vector<RpcParameter>();
}

// True for a statement that starts with SELECT, in any case and after leading blanks, unless
// PlantSession treats it as session control. cursorOpen opens a cursor, and prepare gives
// metadata, only for these.
bool returnsRows(const QString& statement) {
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(statement).hasMatch() && !PlantSession::isSessionControl(statement);
}

} // namespace

ProcedureCalls::ProcedureCalls(PlantSession& plant, RunStatement run) : plant_(plant), run_(std::move(run)) {}

// Finds each procedure's statement without running anything. sp_prepare's is returned unbound,
// sp_execute's is looked up by handle (empty for an unknown one), and sp_cursoropen's is bound
// only under the parameterized option.
QString ProcedureCalls::statementOf(const RpcRequest& call) const {
    const QString p = call.procedure.toLower();
    if (p == u"sp_executesql") return bindParameters(textAt(call, 0), textAt(call, 1), valuesFrom(call, 2)).text;
    if (p == u"sp_prepare") return textAt(call, 2);
    if (p == u"sp_prepexec") return bindParameters(textAt(call, 2), textAt(call, 1), valuesFrom(call, 3)).text;
    if (p == u"sp_execute") {
        const auto found = prepared_.find(int32_t(integerAt(call, 0).value_or(0)));
        return found == prepared_.end()
                   ? QString()
                   : bindParameters(found->second.statement, found->second.definitions, valuesFrom(call, 1)).text;
    }
    if (p == u"sp_cursoropen") {
        const bool parameterized = (integerAt(call, 2).value_or(0) & kScrollParameterized) != 0;
        return parameterized ? bindParameters(textAt(call, 1), textAt(call, 5), valuesFrom(call, 6)).text
                             : textAt(call, 1);
    }
    return QString();
}

void ProcedureCalls::answer(const RpcRequest& call, TokenWriter& w) {
    using Handler = void (ProcedureCalls::*)(const RpcRequest&, TokenWriter&);
    static const std::map<QString, Handler> handlers = {
        {QStringLiteral("sp_executesql"), &ProcedureCalls::executeSql},
        {QStringLiteral("sp_execute"), &ProcedureCalls::executePrepared},
        {QStringLiteral("sp_unprepare"), &ProcedureCalls::unprepare},
        {QStringLiteral("sp_cursoropen"), &ProcedureCalls::cursorOpen},
        {QStringLiteral("sp_cursorfetch"), &ProcedureCalls::cursorFetch},
        {QStringLiteral("sp_cursoroption"), &ProcedureCalls::cursorOption},
        {QStringLiteral("sp_cursorclose"), &ProcedureCalls::cursorClose},
    };
    const QString name = call.procedure.toLower();
    // A call with a parameter the reader could not decode is refused before any handler sees it,
    // so no statement runs and no handle is made.
    if (!call.complete) {
        fail(50000, QStringLiteral("a parameter of %1 has a type the test server does not read").arg(call.procedure),
             w);
        finish(w, 1);
    } else if (name == u"sp_prepare" || name == u"sp_prepexec") {
        prepare(call, name == u"sp_prepexec", w);
    } else if (const auto h = handlers.find(name); h != handlers.end()) {
        (this->*h->second)(call, w);
    } else {
        // SQL Server's answer to a procedure it does not have.
        fail(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(call.procedure), w);
        finish(w, 1);
    }
}

void ProcedureCalls::fail(int number, const QString& text, TokenWriter& w) {
    w.message(true, number, 1, 16, text, kServerName);
}

// A nonzero status marks the closing DONEPROC as an error; the default 0 makes it the final,
// successful one.
void ProcedureCalls::finish(TokenWriter& w, int32_t status) {
    w.returnStatus(status);
    w.done(kTokenDoneProc, status == 0 ? kDoneFinal : kDoneError, 0, 0);
}

bool ProcedureCalls::runBound(const QString& statement, const QString& definitions,
                              const std::vector<RpcParameter>& values, TokenWriter& w) {
    const ParameterBinding bound = bindParameters(statement, definitions, values);
    // Missing parameters are reported before undeclared ones. Either error stops the statement
    // from running at all.
    if (!bound.missing.isEmpty()) {
        fail(8178,
             QStringLiteral("The parameterized query '(%1)%2' expects the parameter '%3', which was not supplied.")
                 .arg(definitions, statement, bound.missing),
             w);
        return false;
    }
    if (!bound.undeclared.isEmpty()) {
        fail(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(bound.undeclared), w);
        return false;
    }
    // The flag is set only around the run, so the statement's own DONE tokens are written as
    // DONEINPROC while the closing DONEPROC is not.
    w.setInProcedure(true);
    run_(bound.text, w);
    w.setInProcedure(false);
    return true;
}

// sp_executesql @stmt [, @params, values...]
void ProcedureCalls::executeSql(const RpcRequest& call, TokenWriter& w) {
    if (!at(call, 0) || !at(call, 0)->text) {
        fail(214, QStringLiteral("Procedure expects parameter '@statement' of type 'ntext/nchar/nvarchar'."), w);
        finish(w, 1);
        return;
    }
    finish(w, runBound(textAt(call, 0), textAt(call, 1), valuesFrom(call, 2), w) ? 0 : 1);
}

// sp_prepare @handle OUTPUT, @params, @stmt [, @options]; sp_prepexec @handle OUTPUT, @params, @stmt, values...
void ProcedureCalls::prepare(const RpcRequest& call, bool execute, TokenWriter& w) {
    Prepared p{textAt(call, 1), textAt(call, 2)};
    // The statement is compiled now: one the server cannot run gets no handle.
    bool ok = true;
    if (execute) {
        ok = runBound(p.statement, p.definitions, valuesFrom(call, 3), w);
    } else if ((integerAt(call, 3).value_or(0) & 1) && returnsRows(p.statement)) {
        // RETURN_METADATA: the columns the statement will give, without its rows.
        std::vector<RpcParameter> nulls(size_t(declaredParameters(p.definitions).size()));
        ResultSet result;
        ok = plant_.query(bindParameters(p.statement, p.definitions, nulls).text, result, w);
        // A failing statement has already written its error through query and gets no metadata. A
        // statement with no columns writes nothing here.
        if (ok && !result.columns.empty()) {
            w.columnMetadata(result.columns);
            w.done(kTokenDoneInProc, kDoneMore, kSelectCommand, 0);
        }
    }
    // Handles count up from 1 on each object and are taken only on success, so a failed prepare
    // returns a null handle. A plain sp_prepare without the metadata bit runs nothing and gets a
    // handle.
    std::optional<int32_t> handle;
    if (ok) {
        handle = nextHandle_++;
        prepared_[*handle] = p;
    }
    w.returnStatus(ok ? 0 : 1);
    w.returnValue(0, at(call, 0) ? at(call, 0)->name : QString(), handle);
    w.done(kTokenDoneProc, ok ? kDoneFinal : kDoneError, 0, 0);
}

// sp_execute @handle, values...
void ProcedureCalls::executePrepared(const RpcRequest& call, TokenWriter& w) {
    // A missing or non-integer handle reads as 0, which prepare never hands out, so it leads to
    // error 8179.
    const int32_t handle = int32_t(integerAt(call, 0).value_or(0));
    const auto found = prepared_.find(handle);
    if (found == prepared_.end()) {
        fail(8179, QStringLiteral("Could not find prepared statement with handle %1.").arg(handle), w);
        finish(w, 1);
        return;
    }
    finish(w, runBound(found->second.statement, found->second.definitions, valuesFrom(call, 1), w) ? 0 : 1);
}

// sp_unprepare @handle
void ProcedureCalls::unprepare(const RpcRequest& call, TokenWriter& w) {
    const int32_t handle = int32_t(integerAt(call, 0).value_or(0));
    // erase returns the number of entries removed, so 0 means the handle was never made or was
    // already unprepared.
    if (prepared_.erase(handle) == 0) {
        fail(8179, QStringLiteral("Could not find prepared statement with handle %1.").arg(handle), w);
        finish(w, 1);
        return;
    }
    finish(w);
}

// sp_cursoropen @cursor OUTPUT, @stmt, @scrollopt OUTPUT, @ccopt OUTPUT, @rowcount OUTPUT
//               [, @params, values...] (with scrollopt PARAMETERIZED_STMT)
void ProcedureCalls::cursorOpen(const RpcRequest& call, TokenWriter& w) {
    const int32_t scroll = int32_t(integerAt(call, 2).value_or(0));
    const int32_t concurrency = int32_t(integerAt(call, 3).value_or(0));
    const bool parameterized = (scroll & kScrollParameterized) != 0;
    const QString definitions = parameterized ? textAt(call, 5) : QString();
    const std::vector<RpcParameter> values = parameterized ? valuesFrom(call, 6) : std::vector<RpcParameter>();
    const ParameterBinding bound = bindParameters(textAt(call, 1), definitions, values);

    // The handle starts at 0 for the no-cursor case and becomes null on any failure. Cursor
    // handles start far above 0, so 0 never names an open cursor.
    std::optional<int32_t> handle = 0;
    int32_t rows = 0;
    bool ok = true;
    // The statement is bound before this test, so a parameterized statement is judged by its bound
    // text.
    if (!returnsRows(bound.text)) {
        // A statement that gives no rows (SET QUOTED_IDENTIFIER ON, an INSERT) runs, and no cursor is opened:
        // the handle is 0.
        ok = runBound(textAt(call, 1), definitions, values, w);
    } else if (!bound.missing.isEmpty() || !bound.undeclared.isEmpty()) {
        // runBound serves here only to report the missing or undeclared parameter; it returns
        // false before anything runs.
        ok = runBound(textAt(call, 1), definitions, values, w); // writes the parameter error
    } else {
        Cursor cursor;
        w.setInProcedure(true);
        // The whole result is read now and kept in the cursor. No rows are sent until
        // sp_cursorfetch.
        ok = plant_.query(bound.text, cursor.result, w);
        w.setInProcedure(false);
        if (ok) {
            // The cursor keeps its rows as they were when it opened (a STATIC cursor; the server may give
            // another type than asked, and says so in scrollopt). Its columns come now, its rows by fetches.
            w.columnMetadata(cursor.result.columns);
            handle = nextCursor_++;
            rows = int32_t(cursor.result.rows.size());
            cursors_[*handle] = std::move(cursor);
        }
    }
    if (!ok) handle.reset();
    // Only a stored cursor counts as opened. Then scrollopt and ccopt report STATIC and READ_ONLY,
    // and rowcount gives the rows found. Otherwise the caller's options are echoed and rowcount is
    // -1.
    const bool opened = ok && handle && *handle != 0;
    w.returnStatus(ok ? 0 : 1);
    w.returnValue(0, at(call, 0) ? at(call, 0)->name : QString(), handle);
    w.returnValue(2, at(call, 2) ? at(call, 2)->name : QString(), opened ? kScrollStatic : scroll);
    w.returnValue(3, at(call, 3) ? at(call, 3)->name : QString(), opened ? kConcurrencyReadOnly : concurrency);
    w.returnValue(4, at(call, 4) ? at(call, 4)->name : QString(), opened ? rows : -1);
    w.done(kTokenDoneProc, ok ? kDoneFinal : kDoneError, 0, 0);
}

// sp_cursorfetch @cursor, @fetchtype, @rownum, @nrows
void ProcedureCalls::cursorFetch(const RpcRequest& call, TokenWriter& w) {
    const int32_t handle = int32_t(integerAt(call, 0).value_or(0));
    const auto found = cursors_.find(handle);
    if (found == cursors_.end()) {
        fail(16916, QStringLiteral("A cursor with the name '%1' does not exist.").arg(handle), w);
        finish(w, 1);
        return;
    }
    Cursor& c = found->second;
    const qsizetype total = qsizetype(c.result.rows.size());
    // An absent fetch type means NEXT, an absent row count means one row, and an absent row number
    // means 0.
    const int32_t type = int32_t(integerAt(call, 1).value_or(kNext));
    if (type & kInfo) {
        // The position of the fetch buffer and the number of rows, as output parameters.
        w.returnStatus(0);
        w.returnValue(2, at(call, 2) ? at(call, 2)->name : QString(), int32_t(c.first));
        w.returnValue(3, at(call, 3) ? at(call, 3)->name : QString(), int32_t(total));
        w.done(kTokenDoneProc, kDoneFinal, 0, 0);
        return;
    }
    const qsizetype wanted = qsizetype(integerAt(call, 3).value_or(1));
    const qsizetype number = qsizetype(integerAt(call, 2).value_or(0));
    qsizetype start = 1;
    // Positions count from 1. With 25 rows and 10 wanted: the first NEXT starts at 1; with first 1
    // and fetched 10, the next NEXT starts at 11; LAST starts at 25 - 10 + 1 = 16; ABSOLUTE -1
    // starts at 25 - 1 + 1 = 25. An unknown type starts at 1.
    switch (type & 0xFF) {
    case kFirst: start = 1; break;
    case kNext: start = c.first == 0 ? 1 : c.first + c.fetched; break;
    case kPrevious: start = c.first - wanted; break;
    case kLast: start = total - wanted + 1; break;
    case kAbsolute: start = number >= 0 ? number : total + number + 1; break;
    case kRelative: start = (c.first == 0 ? 1 : c.first) + number; break;
    case kRefresh: start = c.first; break;
    default: break;
    }
    // A start below 1 is clamped to 1, and the end stops just past the last row. A start of 30 on
    // 25 rows gives end 26, no rows and fetched 0.
    start = std::max<qsizetype>(start, 1);
    const qsizetype end = std::min(total + 1, start + std::max<qsizetype>(wanted, 0));
    if (call.options & kNoMetadataOption) {
        w.u8(0x81); // COLMETADATA "NoMetaData": the rows have the columns the cursor announced
        w.u16(0xFFFF);
    } else {
        w.columnMetadata(c.result.columns);
    }
    for (qsizetype i = start; i < end; ++i)
        w.row(c.result.columns, c.result.rows[size_t(i - 1)]);
    // The fetch buffer is kept for the next NEXT, RELATIVE or REFRESH and for kInfo. A start
    // beyond the rows is stored as total + 1.
    c.first = std::min(start, total + 1);
    c.fetched = std::max<qsizetype>(end - start, 0);
    // The DONEINPROC carries the count of rows sent. finish then adds return status 0 and the
    // closing DONEPROC.
    w.done(kTokenDoneInProc, kDoneMore | kDoneCount, kSelectCommand, uint64_t(c.fetched));
    finish(w);
}

// sp_cursoroption @cursor, @code, @value: the options (a cursor name, text pointers) change nothing here.
void ProcedureCalls::cursorOption(const RpcRequest& call, TokenWriter& w) {
    const int32_t handle = int32_t(integerAt(call, 0).value_or(0));
    if (!cursors_.count(handle)) {
        fail(16916, QStringLiteral("A cursor with the name '%1' does not exist.").arg(handle), w);
        finish(w, 1);
        return;
    }
    finish(w);
}

// sp_cursorclose @cursor
void ProcedureCalls::cursorClose(const RpcRequest& call, TokenWriter& w) {
    const int32_t handle = int32_t(integerAt(call, 0).value_or(0));
    // Closing drops the kept rows. The handle number is not reused, because nextCursor_ only
    // grows.
    if (cursors_.erase(handle) == 0) {
        fail(16916, QStringLiteral("A cursor with the name '%1' does not exist.").arg(handle), w);
        finish(w, 1);
        return;
    }
    finish(w);
}

} // namespace rollterm::tdstest
