#pragma once
// The requirement log's statements in the catalogue: the plant's requirement procedure, the textile groups,
// the exact look-ups and the finder lists of the customer, style and buyer fields, and the conditions that
// narrow them. A condition is a statement piece of its own, present or absent; joined to its statement it
// gives exactly the text the window has always sent.

#include "statements/statement_template.h"

#include <optional>

namespace rollterm::statements {

// The call of the plant's requirement procedure FJFQ0107_4 with its thirteen arguments ({t:date},
// {t:customer}, {t:textileGroup}, {t:progress}, {t:purchaseOrder}, {t:buyer}, {n:needles}).
const StatementTemplate& requirementCall();
// The textile groups with a blank first entry standing for all groups.
const StatementTemplate& textileGroups();

// A master table a look-up or a finder reads: its name, code column and name column as the window writes
// them (these are the window's own names, never typed text).
struct CodeNameTable {
    QString table;
    QString codeColumn;
    QString nameColumn;
};

// The exact look-up of a typed code (byCode) or name (the key, trimmed by the caller), with the condition the
// row must also meet ("  and " condition) when one is given.
BoundStatement codeNameLookup(const CodeNameTable& t, bool byCode, const QString& key,
                              const std::optional<BoundStatement>& condition);
// The rows of a finder popup: those meeting the condition, narrowed by the search text (anywhere in the code
// or the name, or at their beginning), ordered by name (or by code).
BoundStatement codeFinderList(const CodeNameTable& t, const std::optional<BoundStatement>& condition,
                              const QString& search, bool anywhere, bool byName);

// The conditions of the finders and look-ups.
// Customers that sell: "SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'".
const StatementTemplate& sellingCustomers();
// "BUY_NAME LIKE {t:pattern}": buyers whose name begins with the typed text (the pattern ends in "%").
const StatementTemplate& buyerNameBegins();
// " AND SNAME LIKE {t:pattern}", after sellingCustomers.
const StatementTemplate& customerNameBegins();
// " AND STYLE_NO LIKE {t:pattern} ", after the style condition.
const StatementTemplate& styleNumberBegins();

// The progress state a style must be in: none (no condition), in progress, not in progress.
enum class StyleProgress { Any, InProgress, NotInProgress };
// The styles of a customer, of a textile group when one is chosen (empty: all), in a progress state as of the
// window's date.
BoundStatement styleCondition(const QString& customer, const QString& textileGroup, StyleProgress progress,
                              const QString& date);

} // namespace rollterm::statements
