#include "reqlog/code_finder.h"

#include "frame/app_error.h"
#include "frame/number_text.h"

namespace rollterm {

CodeFinderList::CodeFinderList(ConnectionProvider& provider, CodeFinderSettings settings)
    : provider_(provider), settings_(std::move(settings)) {}

QString CodeFinderList::statementFor(const QString& search) const {
    const CodeFinderSettings& s = settings_;
    QString sql = u"SELECT " + s.codeField + u", " + s.nameField + u" FROM " + s.tableName;
    QStringList where;
    if (!s.condition.trimmed().isEmpty()) where << u"(" + s.condition + u")";
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        // "A": anywhere in the code or the name; otherwise at the beginning.
        const QString lead = s.scopeLetter == u"A" ? QStringLiteral("%") : QString();
        const QString pattern = u"'" + lead + sqlQuoted(text) + u"%'";
        where << u"(" + s.codeField + u" LIKE " + pattern + u" OR " + s.nameField + u" LIKE " + pattern +
                     u")";
    }
    if (!where.isEmpty()) sql += u" WHERE " + where.join(QStringLiteral(" AND "));
    const bool byName = s.keyLetter != u"C";
    sql += u" ORDER BY " + (byName ? s.nameField + u", " + s.codeField : s.codeField + u", " + s.nameField);
    return sql;
}

std::optional<std::vector<CodeFinderRow>> CodeFinderList::rows(const QString& search) {
    DbAccess db;
    db.statementObserver = statementObserver;
    db.SetConnection(provider_);
    if (!db.OpenRecordset(statementFor(search), 1, 3)) {
        lastError_ = db.lastError();
        return std::nullopt;
    }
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

CodeFinderSettings CodeLookups::settingsFor(const FinderRequest& r) {
    CodeFinderSettings s;
    s.modeLetter = r.modeLetter.isEmpty() ? QStringLiteral("H") : r.modeLetter;
    s.keyLetter = r.keyLetter.isEmpty() ? QStringLiteral("C") : r.keyLetter;
    s.modeNumber = r.modeNumber == 0 ? 1 : r.modeNumber;
    s.scopeLetter = r.scope;
    s.title = r.title;
    s.codeColumn = {r.codeHeader, r.codeWidth};
    s.nameColumn = {r.nameHeader, r.nameWidth};
    s.tableName = r.table;
    s.codeField = r.codeColumn;
    s.nameField = r.nameColumn;
    s.condition = r.condition;
    return s;
}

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
    if (!request.stay) window_.focusNext();
    return false;
}

int CodeLookups::LookupCodeName(TextBox& codeField, TextBox& nameField, const QString& table,
                                const QString& codeColumn, const QString& nameColumn, int mode,
                                const QString& condition) {
    const bool byCode = mode == 1;
    TextBox& keyField = byCode ? codeField : nameField;
    TextBox& otherField = byCode ? nameField : codeField;
    if (keyField.text().isEmpty()) {
        otherField.setText(QString());
        return 0;
    }
    int n = 0;
    DbAccess db;
    db.statementObserver = statementObserver;
    try {
        db.SetConnection(provider_);
        const QString keyColumn = byCode ? codeColumn : nameColumn;
        QString sql = u"select " + codeColumn + u", " + nameColumn + u" from " + table + u"\n" + u" where " +
                      keyColumn + u" = '" + sqlQuoted(keyField.text().trimmed()) + u"'" + u"\n";
        if (!condition.isEmpty()) sql += u"  and " + condition;
        if (!db.OpenRecordset(sql, 1, 3)) return -1;
        n = db.RecordCount();
        if (n == 0) {
            otherField.setText(QString());
            window_.keepFocus(&keyField);
        } else {
            db.MoveFirst();
            codeField.setText(db.FieldValue(0));
            nameField.setText(db.FieldValue(1));
        }
    } catch (const std::exception& e) {
        trap(e);
    }
    db.CloseRecordset();
    return n;
}

} // namespace rollterm
