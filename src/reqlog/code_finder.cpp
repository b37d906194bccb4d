/*
 * Finds code and name rows in a configured table. It either shows them as a pick list that fills a
 * code box and a name box, or looks up one box's text and fills the other. A FinderRequest becomes
 * CodeFinderSettings with defaults filled in, and CodeFinderList runs the query on the provider's
 * connection. Exceptions are shown to the operator as data-management errors instead of being
 * passed on.
 */
#include "reqlog/code_finder.h"

#include "frame/app_error.h"

namespace rollterm {

CodeFinderList::CodeFinderList(ConnectionProvider& provider, CodeFinderSettings settings)
    : provider_(provider), settings_(std::move(settings)) {}

// The search text is trimmed before it goes into the statement.
BoundStatement CodeFinderList::statementFor(const QString& search) const {
    const CodeFinderSettings& s = settings_;
    // "A": anywhere in the code or the name; otherwise at the beginning. "C": ordered by code first.
    return statements::codeFinderList({s.tableName, s.codeField, s.nameField}, s.condition, search.trimmed(),
                                      s.scopeLetter == u"A", s.keyLetter != u"C");
}

// Each call opens its own DbAccess, so the rows reflect the table at that moment: column 0 is the
// code, column 1 the name. A refused query returns its error and no rows.
DbResult<std::vector<CodeFinderRow>> CodeFinderList::rows(const QString& search) {
    DbAccess db;
    db.statementObserver = statementObserver;
    db.SetConnection(provider_);
    const DbStatus query = db.Query(statementFor(search));
    if (!query) return query.error();
    std::vector<CodeFinderRow> out;
    out.reserve(static_cast<std::size_t>(db.RecordCount()));
    for (db.MoveFirst(); !db.IsEof(); db.MoveNext())
        out.push_back({db.FieldValue(0), db.FieldValue(1)});
    db.CloseRecordset();
    return out;
}

void CodeLookups::trap(const std::exception& e) {
    messages_.show(texts::dataManagementError(describe(e)));
}

// Empty letters and a zero mode get defaults: mode "H", key "C", mode number 1. The scope passes
// through unchanged, so an empty scope means a match at the beginning.
CodeFinderSettings CodeLookups::settingsFor(const FinderRequest& r) {
    CodeFinderSettings s;
    s.modeLetter = r.modeLetter.isEmpty() ? QStringLiteral("H") : r.modeLetter;
    s.keyLetter = r.keyLetter.isEmpty() ? QStringLiteral("C") : r.keyLetter;
    s.modeNumber = r.modeNumber == 0 ? 1 : r.modeNumber;
    s.scopeLetter = r.scope;
    s.title = r.title;
    s.codeColumn = {r.codeHeader, r.codeWidth};
    s.nameColumn = {r.nameHeader, r.nameWidth};
    s.tableName = r.table.table;
    s.codeField = r.table.codeColumn;
    s.nameField = r.table.nameColumn;
    s.condition = r.condition;
    return s;
}

// True only when a row was chosen. An exception while building or showing the list is reported and
// then treated like no choice.
bool CodeLookups::OpenCodeFinder(const FinderRequest& request, TextBox& codeField, TextBox& nameField) {
    std::optional<CodeFinderRow> chosen;
    try {
        CodeFinderList list(provider_, settingsFor(request));
        list.statementObserver = statementObserver;
        chosen = popup_.ShowList(list);
    } catch (const std::exception& e) {
        trap(e);
    }
    if (chosen) {
        codeField.setText(chosen->code);
        nameField.setText(chosen->name);
        return true;
    }
    // Unless the request says to stay, focus moves on after a cancelled or failed list.
    if (!request.stay) window_.focusNext();
    return false;
}

// Mode 1 looks up by code and any other mode by name. Returns the number of matching rows: 0 for
// an empty key box, -1 for a refused query.
int CodeLookups::LookupCodeName(TextBox& codeField, TextBox& nameField,
                                const statements::CodeNameTable& table, int mode,
                                const std::optional<BoundStatement>& condition) {
    const bool byCode = mode == 1;
    TextBox& keyField = byCode ? codeField : nameField;
    TextBox& otherField = byCode ? nameField : codeField;
    // An empty key box clears the other box without a query.
    if (keyField.text().isEmpty()) {
        otherField.setText(QString());
        return 0;
    }
    int n = 0;
    DbAccess db;
    db.statementObserver = statementObserver;
    try {
        db.SetConnection(provider_);
        const DbStatus query =
            db.Query(statements::codeNameLookup(table, byCode, keyField.text().trimmed(), condition));
        if (!query) {
            // A typed text the database cannot take as written was never sent: the operator is told, and the
            // look-up counts as failed like any other.
            if (query.error().isBadValue()) messages_.show(texts::badValue(QStringLiteral("자료 관리")));
            return -1;
        }
        n = db.RecordCount();
        // No match clears the other box and keeps the operator in the key box.
        if (n == 0) {
            otherField.setText(QString());
            window_.keepFocus(&keyField);
        } else {
            // With several matches the first row wins, and both boxes are rewritten, so the key
            // box takes the database's spelling.
            db.MoveFirst();
            codeField.setText(db.FieldValue(0));
            nameField.setText(db.FieldValue(1));
        }
    } catch (const std::exception& e) {
        // The count reached so far is returned: 0 if the query itself threw.
        trap(e);
    }
    db.CloseRecordset();
    return n;
}

} // namespace rollterm
