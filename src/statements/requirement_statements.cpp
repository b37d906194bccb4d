/*
 * Builds the requirement log's statements. Fixed statements are function-local statics made once.
 * Look-up, finder and style-condition statements are assembled from a head template, an optional
 * condition and a tail, then glued by joined. Look-up and finder templates depend on the window's
 * table and column names, so they are made on first use and kept in one shared map under a name
 * that encodes their text. Conditions stay separate bound statements, so their values remain bound
 * rather than spliced into the text.
 */
#include "statements/requirement_statements.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace rollterm::statements {

using namespace Qt::Literals::StringLiterals;

namespace {
// Line break used inside the fixed statement texts, so each text keeps its line endings exactly.
const QString crlf = u"\r\n"_s;

// The look-ups and finders read several master tables through one shape of statement: each table's
// template is made once, from the window's own table and column names, and kept under a name that tells
// its text from any other.
const StatementTemplate& keptTemplate(const QString& name, const QString& text) {
    // Look-up and creation run under the mutex, so concurrent callers share one map. Entries are
    // never removed, so each returned reference stays valid until the program ends.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<StatementTemplate>> kept;
    QMutexLocker lock(&mutex);
    // The first call with a name fixes its text. A later call with the same name gets the kept
    // template and its text argument is ignored, so names must differ wherever texts differ.
    auto& t = kept[name];
    if (!t) t = std::make_unique<StatementTemplate>(name, text);
    return *t;
}

// Identifies a table in template names: table T, code column C and name column N give "T(C, N)".
QString tableName(const CodeNameTable& t) {
    return t.table + u'(' + t.codeColumn + u", "_s + t.nameColumn + u')';
}

// Whether a condition adds text. Look-ups count any non-empty text, while finders ignore text made
// only of spaces. So a condition of " " is joined after "  and " in a look-up but dropped from a
// finder.
bool present(const std::optional<BoundStatement>& condition, bool trimmed) {
    if (!condition) return false;
    const QString text = condition->text();
    return trimmed ? !text.trimmed().isEmpty() : !text.isEmpty();
}

} // namespace

// Seven values are bound; the six other arguments are fixed empty literals in the text.
const StatementTemplate& requirementCall() {
    static const StatementTemplate t(
        u"requirement call"_s, u" EXEC FJFQ0107_4  {t:date}, "_s + crlf + u" {t:customer}, "_s + crlf +
                                   u" {t:textileGroup}, "_s + crlf + u" {t:progress}, "_s + crlf +
                                   u" {t:purchaseOrder}, "_s + crlf + u" {t:buyer}, "_s + crlf + u" '', "_s +
                                   crlf + u"  {n:needles}, "_s + crlf + u" '', '',  '',  '',  '' "_s);
    return t;
}

// The union adds one row of empty strings besides the real groups; ORDER BY SORT_SEQ applies to
// the whole union.
const StatementTemplate& textileGroups() {
    static const StatementTemplate t(
        u"textile groups"_s,
        u"select '' as tg_code, '' as tg_name, '' AS SORT_SEQ from mk_textile_group "_s + crlf +
            u" union "_s + crlf +
            u"SELECT LTRIM(RTRIM(TG_CODE)) as tg_code, LTRIM(RTRIM(TG_NAME)) as tg_name, SORT_SEQ FROM MK_TEXTILE_GROUP ORDER BY SORT_SEQ"_s);
    return t;
}

BoundStatement codeNameLookup(const CodeNameTable& t, bool byCode, const QString& key,
                              const std::optional<BoundStatement>& condition) {
    // The head's text ends in "  and " only when there is a condition, so its name carries " and"
    // to keep the two shapes apart.
    const bool withCondition = present(condition, false);
    const QString keyColumn = byCode ? t.codeColumn : t.nameColumn;
    const StatementTemplate& head = keptTemplate(
        u"look-up "_s + tableName(t) + u" by "_s + keyColumn + (withCondition ? u" and"_s : QString()),
        u"select "_s + t.codeColumn + u", "_s + t.nameColumn + u" from "_s + t.table + u"\n"_s +
            u" where "_s + keyColumn + u" = {t:key}\n"_s + (withCondition ? u"  and "_s : QString()));
    // With a condition, joined appends the condition's text to the head's last piece. For example,
    // a look-up by code with sellingCustomers gives "...where C = {key}\n  and SELL_COM = 'Y' AND
    // TRANS_GUBUN = 'Y'", named "look-up T(C, N) by C and + selling customers".
    const BoundStatement lookup = head.bind({{u"key", key}});
    if (!withCondition) return lookup;
    return joined({&lookup, &*condition});
}

BoundStatement codeFinderList(const CodeNameTable& t, const std::optional<BoundStatement>& condition,
                              const QString& search, bool anywhere, bool byName) {
    // A condition that is blank after trimming is left out, so no empty parentheses are written.
    const bool withCondition = present(condition, true);
    const bool withSearch = !search.isEmpty();
    const QString name = u"finder list "_s + tableName(t) + (withCondition ? u" where"_s : QString());
    QString head = u"SELECT "_s + t.codeColumn + u", "_s + t.nameColumn + u" FROM "_s + t.table;
    QString tail;
    // With a condition, the head ends in "WHERE (" and the tail begins with ")", and the condition
    // is joined between them.
    if (withCondition) head += u" WHERE ("_s;
    if (withCondition) tail += u')';
    if (withSearch) {
        // The search is added to the condition with AND, or opens the WHERE clause when there is
        // no condition; both LIKEs take the one pattern value.
        tail += withCondition ? u" AND "_s : u" WHERE "_s;
        tail += u'(' + t.codeColumn + u" LIKE {t:pattern} OR "_s + t.nameColumn + u" LIKE {t:pattern})"_s;
    }
    tail += u" ORDER BY "_s +
            (byName ? t.nameColumn + u", "_s + t.codeColumn : t.codeColumn + u", "_s + t.nameColumn);
    // The tail's text depends on whether there is a search and on the order, so both go into its
    // name. The anywhere flag only changes the bound pattern, so one template serves both
    // settings.
    const QString tailName =
        name + (withSearch ? u" searched"_s : QString()) + (byName ? u" by name"_s : u" by code"_s);
    // "A": the text anywhere in the code or the name; otherwise at their beginning.
    const QString pattern = (anywhere ? u"%"_s : QString()) + search + u'%';
    if (!withCondition) {
        const StatementTemplate& whole = keptTemplate(tailName, head + tail);
        return withSearch ? whole.bind({{u"pattern", pattern}}) : whole.bind({});
    }
    // The head's text depends only on the table and on there being a condition, so it keeps the
    // shorter name. The " (end)" suffix keeps the tail's name apart from any whole statement's
    // name.
    const BoundStatement before = keptTemplate(name, head).bind({});
    const StatementTemplate& afterTemplate = keptTemplate(tailName + u" (end)"_s, tail);
    const BoundStatement after =
        withSearch ? afterTemplate.bind({{u"pattern", pattern}}) : afterTemplate.bind({});
    return joined({&before, &*condition, &after});
}

const StatementTemplate& sellingCustomers() {
    static const StatementTemplate t(u"selling customers"_s, u"SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'"_s);
    return t;
}

const StatementTemplate& buyerNameBegins() {
    static const StatementTemplate t(u"buyer name begins"_s, u"BUY_NAME LIKE {t:pattern}"_s);
    return t;
}

const StatementTemplate& customerNameBegins() {
    // This condition begins with " AND", so it is complete only when joined after
    // sellingCustomers. styleNumberBegins likewise follows styleCondition.
    static const StatementTemplate t(u"customer name begins"_s, u" AND SNAME LIKE {t:pattern}"_s);
    return t;
}

const StatementTemplate& styleNumberBegins() {
    static const StatementTemplate t(u"style number begins"_s, u" AND STYLE_NO LIKE {t:pattern} "_s + crlf);
    return t;
}

BoundStatement styleCondition(const QString& customer, const QString& textileGroup, StyleProgress progress,
                              const QString& date) {
    static const StatementTemplate ofCustomer(u"styles of a customer"_s, u"COM_CODE = {t:customer} "_s);
    static const StatementTemplate ofGroup(u"styles of a textile group"_s,
                                           u" AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE "_s + crlf +
                                               u" TG_CODE = {t:group}) "_s + crlf);
    static const StatementTemplate inProgress(
        u"styles in progress"_s,
        u" AND IS_MAKE = 'Y' AND (MAKE_DATE <= {t:date} OR MAKE_DATE IS NULL) "_s + crlf);
    static const StatementTemplate notInProgress(
        u"styles not in progress"_s,
        u" AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > {t:date})) "_s + crlf);
    // The customer piece is always present. joined skips the null pointers of an absent group or
    // progress piece, and StyleProgress::Any adds no progress piece.
    const BoundStatement c = ofCustomer.bind({{u"customer", customer}});
    std::optional<BoundStatement> g, p;
    if (!textileGroup.isEmpty()) g = ofGroup.bind({{u"group", textileGroup}});
    if (progress == StyleProgress::InProgress) p = inProgress.bind({{u"date", date}});
    if (progress == StyleProgress::NotInProgress) p = notInProgress.bind({{u"date", date}});
    return joined({&c, g ? &*g : nullptr, p ? &*p : nullptr});
}

} // namespace rollterm::statements
