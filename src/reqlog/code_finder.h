#pragma once
// Code finders: the popup list of a master table's code and name columns, and the exact look-up of a typed
// code or name. Both read the plant database through their own DbAccess on the shared connection.

#include "frame/db_access.h"
#include "frame/message_service.h"
#include "frame/view_elements.h"
#include "statements/requirement_statements.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace rollterm {

struct FinderColumn {
    QString header;
    double width = 0; // list character units; 0 hides the column
    friend bool operator==(const FinderColumn&, const FinderColumn&) = default;
};

// What a finder popup lists and how: the properties the caller sets before ShowList.
struct CodeFinderSettings {
    QString title;
    QString tableName;
    QString codeField;
    QString nameField;
    std::optional<BoundStatement> condition; // the catalogue's condition the listed rows must meet; none
    QString keyLetter;   // "N": the list is ordered and searched by name first, "C": by code
    QString modeLetter;  // "H": the search box starts in Korean input, "E": in Latin input
    QString scopeLetter; // "A": the search text may stand anywhere in the code or name
    int modeNumber = 1;  // how many rows may be chosen (always one here)
    FinderColumn codeColumn;
    FinderColumn nameColumn;
    // The condition as the database receives it ("" for none).
    QString conditionText() const { return condition ? condition->text() : QString(); }
    friend bool operator==(const CodeFinderSettings& a, const CodeFinderSettings& b) {
        return a.title == b.title && a.tableName == b.tableName && a.codeField == b.codeField &&
               a.nameField == b.nameField && a.conditionText() == b.conditionText() &&
               a.keyLetter == b.keyLetter && a.modeLetter == b.modeLetter && a.scopeLetter == b.scopeLetter &&
               a.modeNumber == b.modeNumber && a.codeColumn == b.codeColumn && a.nameColumn == b.nameColumn;
    }
};

struct CodeFinderRow {
    QString code;
    QString name;
    friend bool operator==(const CodeFinderRow&, const CodeFinderRow&) = default;
};

// The rows a finder popup shows: the named table's code and name columns meeting the condition, narrowed by
// the operator's search text.
class CodeFinderList {
  public:
    CodeFinderList(ConnectionProvider& provider, CodeFinderSettings settings);
    const CodeFinderSettings& settings() const { return settings_; }
    // The catalogue's statement for a search text (trimmed; empty: every row meeting the condition).
    BoundStatement statementFor(const QString& search) const;
    // Rows for the search text (all rows for an empty text), or why the query failed.
    DbResult<std::vector<CodeFinderRow>> rows(const QString& search);
    std::function<void(const QString&)> statementObserver;

  private:
    ConnectionProvider& provider_;
    CodeFinderSettings settings_;
};

// The modal popup: shows the list, lets the operator search and choose, and returns the chosen row or
// nothing.
class CodeFinderPopup {
  public:
    virtual ~CodeFinderPopup() = default;
    virtual std::optional<CodeFinderRow> ShowList(CodeFinderList& list) = 0;
};

// One finder call as the look-up fields make it.
struct FinderRequest {
    QString title;
    statements::CodeNameTable table;
    std::optional<BoundStatement> condition;
    QString scope;
    QString codeHeader;
    double codeWidth = 0;
    QString nameHeader;
    double nameWidth = 0;
    bool stay = true; // false: the focus moves on as Tab does when nothing was chosen
    QString modeLetter;
    QString keyLetter;
    int modeNumber = 0;
};

// The shared look-up procedures of the plant's data windows, bound to one window.
class CodeLookups {
  public:
    CodeLookups(ConnectionProvider& provider, CodeFinderPopup& popup, MessageService& messages,
                ViewForm& window)
        : provider_(provider), popup_(popup), messages_(messages), window_(window) {}

    // Opens the popup; on a choice the code field gets the chosen code and the name field its name, and the
    // result is true. With nothing chosen both fields stay as they were.
    bool OpenCodeFinder(const FinderRequest& request, TextBox& codeField, TextBox& nameField);

    // Exact look-up by code (mode 1) or by name (mode 2): returns the number of matching rows and fills both
    // fields from the first one; 0 empties the other field and focuses the key field; -1 when the query
    // failed.
    int LookupCodeName(TextBox& codeField, TextBox& nameField, const statements::CodeNameTable& table,
                       int mode, const std::optional<BoundStatement>& condition = {});

    // The settings OpenCodeFinder hands to the popup for a request.
    static CodeFinderSettings settingsFor(const FinderRequest& request);

    std::function<void(const QString&)> statementObserver;

  private:
    void trap(const std::exception& e);

    ConnectionProvider& provider_;
    CodeFinderPopup& popup_;
    MessageService& messages_;
    ViewForm& window_;
};

} // namespace rollterm
