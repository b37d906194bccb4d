// The customer, style and buyer fields of the requirement log window: exact look-up of a typed name, the code
// finder popup when nothing matches exactly, and the style condition that ties styles to the chosen customer.
#include "reqlog/requirement_log_window.h"
#include "statements/requirement_statements.h"

namespace rollterm {
namespace {
namespace cat = statements;
// The code column fills the hidden field and the name column fills the visible one. For styles,
// the PO number goes to TXTPO_NO and the style number to TXTSTYLE_NO.
const cat::CodeNameTable kBuyers{QStringLiteral("MK_BUYER"), QStringLiteral("BUY_CODE"),
                                 QStringLiteral("BUY_NAME")};
const cat::CodeNameTable kStyles{QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"),
                                 QStringLiteral("STYLE_NO")};
// The customer finder's button and the look-ups write the customer table and its columns in two ways.
const cat::CodeNameTable kCustomersUpper{QStringLiteral("TSL15"), QStringLiteral("CODE"),
                                         QStringLiteral("sname")};
// Finder row C uses the upper-case spelling; row D and customerEnter's exact look-up use this one.
const cat::CodeNameTable kCustomersLower{QStringLiteral("tsl15"), QStringLiteral("code"),
                                         QStringLiteral("sname")};
} // namespace

// Combines the trimmed customer code, textile group code, progress state and date. With the
// progress combo on its second item the state is InProgress, on its third NotInProgress, and on
// the empty or fourth item Any.
BoundStatement FJFQ0107::BuildStyleCondition() const {
    const QString progress = CBOGUBUN->currentText().trimmed();
    const cat::StyleProgress state = progress == u"진행"     ? cat::StyleProgress::InProgress
                                     : progress == u"미진행" ? cat::StyleProgress::NotInProgress
                                                             : cat::StyleProgress::Any;
    return cat::styleCondition(TxtCust_CODE->text().trimmed(), CBOTG_CODE->currentText().trimmed(), state,
                               NOWDate->text().trimmed());
}

// The finder settings of the three fields: A/B buyer (button / Enter), C/D customer, E/F style.
FinderRequest FJFQ0107::finderRow(char row) const {
    // Defaults shared by every row; only customer row D changes the mode letter.
    FinderRequest r;
    r.scope = QStringLiteral("A");
    r.keyLetter = QStringLiteral("N");
    r.modeNumber = 0;
    r.stay = true;
    r.modeLetter = QStringLiteral("E");
    switch (row) {
    case 'A':
    case 'B':
        r.title = row == 'A' ? QStringLiteral("바이어 찾기") : QStringLiteral("바이어 찾기 ");
        r.table = kBuyers;
        // Row B narrows the buyers to names starting with the typed text, so "KO" becomes the
        // pattern "KO%"; row A lists them all.
        if (row == 'B')
            r.condition = cat::buyerNameBegins().bind({{u"pattern", TXTBUY_NAME->text().trimmed() + u'%'}});
        r.codeHeader = QStringLiteral("바이어 코드");
        r.codeWidth = 10;
        r.nameHeader = row == 'A' ? QStringLiteral("바이어명") : QStringLiteral("바이어 명");
        r.nameWidth = 27;
        break;
    case 'C':
    case 'D':
        r.title = QStringLiteral("거래처 찾기 ");
        r.table = row == 'C' ? kCustomersUpper : kCustomersLower;
        // Both customer rows limit the list to selling customers; row D also joins a name-prefix
        // condition.
        r.condition = cat::sellingCustomers().bind({});
        if (row == 'D') {
            const BoundStatement name =
                cat::customerNameBegins().bind({{u"pattern", txtCust_NAME->text().trimmed() + u'%'}});
            r.condition = joined({&*r.condition, &name});
        }
        r.codeHeader = QStringLiteral("거래처코드");
        r.codeWidth = 10;
        r.nameHeader = QStringLiteral("거래처명");
        r.nameWidth = 27;
        if (row == 'D') r.modeLetter = QStringLiteral("H");
        break;
    default: // 'E', 'F'
        r.title = QStringLiteral("STYLE 코드 찾기");
        r.table = kStyles;
        // Row E uses the condition last built by BuildStyleCondition, and row F joins a
        // style-number prefix to it, so callers rebuild styleCondition_ first.
        r.condition = styleCondition_;
        if (row == 'F') {
            const BoundStatement style =
                cat::styleNumberBegins().bind({{u"pattern", TXTSTYLE_NO->text().trimmed() + u'%'}});
            r.condition = joined({&styleCondition_, &style});
        }
        r.codeHeader = QStringLiteral("PO 코드 ");
        r.codeWidth = 0;
        r.nameHeader = QStringLiteral("STYLE 코드");
        r.nameWidth = 30;
        break;
    }
    return r;
}

bool FJFQ0107::openFinder(char row, TextBox& code, TextBox& name) {
    return lookups_.OpenCodeFinder(finderRow(row), code, name);
}

int FJFQ0107::lookup(TextBox& code, TextBox& name, const cat::CodeNameTable& table,
                     const std::optional<BoundStatement>& condition) {
    // Returns the count LookupCodeName reports; customerEnter treats 0 as no match.
    return lookups_.LookupCodeName(code, name, table, 2, condition);
}

// Serves the buyer and style fields. An empty name clears the code; otherwise the name is looked
// up exactly, and the prefix finder opens when no code was set. If a code is still missing, the
// name is cleared and focus stays in the field.
void FJFQ0107::lookupField(TextBox& name, TextBox& code, char finderRowOnEnter) {
    if (name.text().trimmed().isEmpty()) {
        code.setText(QString());
        return;
    }
    // Row B means the buyer table with no condition; any other row means the style table under
    // styleCondition_.
    if (finderRowOnEnter == 'B')
        lookup(code, name, kBuyers, {});
    else
        lookup(code, name, kStyles, styleCondition_);
    if (code.text().isEmpty()) openFinder(finderRowOnEnter, code, name);
    if (code.text().trimmed().isEmpty()) {
        name.setText(QString());
        form_.keepFocus(&name);
    }
}

// Clearing or failing the customer also clears the style pair, because the style condition depends
// on the customer code.
void FJFQ0107::customerEnter() {
    if (txtCust_NAME->text().trimmed().isEmpty()) {
        TxtCust_CODE->setText(QString());
        TXTSTYLE_NO->setText(QString());
        TXTPO_NO->setText(QString());
        return;
    }
    lookup(*TxtCust_CODE, *txtCust_NAME, kCustomersLower, cat::sellingCustomers().bind({}));
    if (TxtCust_CODE->text().isEmpty()) openFinder('D', *TxtCust_CODE, *txtCust_NAME);
    if (TxtCust_CODE->text().trimmed().isEmpty()) {
        txtCust_NAME->setText(QString());
        form_.keepFocus(txtCust_NAME);
        TXTSTYLE_NO->setText(QString());
        TXTPO_NO->setText(QString());
        return;
    }
    // A customer is chosen: the style chosen before stays only if it belongs to this customer under the
    // current textile group and progress state.
    if (TXTPO_NO->text().trimmed().isEmpty()) return;
    // For example, a style kept from customer X is looked up again under customer Y; if the
    // look-up reports 0, both style fields are emptied.
    const int found = lookup(*TXTPO_NO, *TXTSTYLE_NO, kStyles, BuildStyleCondition());
    if (found == 0) {
        TXTSTYLE_NO->setText(QString());
        TXTPO_NO->setText(QString());
    }
}

void FJFQ0107::buyerKeyDown(int keyCode, int) {
    guarded([&] {
        // F9 opens the full buyer finder. Enter, and focus loss through wireEvents, resolve the
        // typed name.
        if (keyCode == keys::F9)
            openFinder('A', *TXTBUY_CODE, *TXTBUY_NAME);
        else if (keyCode == keys::Enter)
            lookupField(*TXTBUY_NAME, *TXTBUY_CODE, 'B');
    });
}

void FJFQ0107::customerKeyDown(int keyCode, int) {
    guarded([&] {
        if (keyCode == keys::F9)
            openFinder('C', *TxtCust_CODE, *txtCust_NAME);
        else if (keyCode == keys::Enter)
            customerEnter();
    });
}

void FJFQ0107::styleKeyDown(int keyCode, int) {
    guarded([&] {
        // Rebuilt on every key, including the Enter sent on focus loss, so finder rows E and F and
        // the Enter look-up see the current criteria.
        styleCondition_ = BuildStyleCondition();
        if (keyCode == keys::F9)
            openFinder('E', *TXTPO_NO, *TXTSTYLE_NO);
        else if (keyCode == keys::Enter)
            lookupField(*TXTSTYLE_NO, *TXTPO_NO, 'F');
    });
}

} // namespace rollterm
