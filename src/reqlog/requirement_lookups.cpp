// The customer, style and buyer fields of the requirement log window: exact look-up of a typed name, the code
// finder popup when nothing matches exactly, and the style condition that ties styles to the chosen customer.
#include "frame/number_text.h"
#include "reqlog/requirement_log_window.h"

namespace rollterm {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kSellingCustomers = QStringLiteral("SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'");
} // namespace

QString FJFQ0107::BuildStyleCondition() const {
    QString condition = u"COM_CODE = '" + sqlQuoted(TxtCust_CODE->text().trimmed()) + u"' ";
    const QString group = CBOTG_CODE->currentText().trimmed();
    if (!group.isEmpty())
        condition += u" AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE " + kCrLf + u" TG_CODE = '" +
                     sqlQuoted(group) + u"') " + kCrLf;
    const QString progress = CBOGUBUN->currentText().trimmed();
    const QString date = sqlQuoted(NOWDate->text().trimmed());
    if (progress == u"진행")
        condition += u" AND IS_MAKE = 'Y' AND (MAKE_DATE <= '" + date + u"' OR MAKE_DATE IS NULL) " + kCrLf;
    else if (progress == u"미진행")
        condition += u" AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > '" + date + u"')) " + kCrLf;
    return condition;
}

// The finder settings of the three fields: A/B buyer (button / Enter), C/D customer, E/F style.
FinderRequest FJFQ0107::finderRow(char row) const {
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
        r.table = QStringLiteral("MK_BUYER");
        r.codeColumn = QStringLiteral("BUY_CODE");
        r.nameColumn = QStringLiteral("BUY_NAME");
        if (row == 'B') r.condition = u"BUY_NAME LIKE '" + sqlQuoted(TXTBUY_NAME->text().trimmed()) + u"%'";
        r.codeHeader = QStringLiteral("바이어 코드");
        r.codeWidth = 10;
        r.nameHeader = row == 'A' ? QStringLiteral("바이어명") : QStringLiteral("바이어 명");
        r.nameWidth = 27;
        break;
    case 'C':
    case 'D':
        r.title = QStringLiteral("거래처 찾기 ");
        r.table = row == 'C' ? QStringLiteral("TSL15") : QStringLiteral("tsl15");
        r.codeColumn = row == 'C' ? QStringLiteral("CODE") : QStringLiteral("code");
        r.nameColumn = QStringLiteral("sname");
        r.condition = kSellingCustomers;
        if (row == 'D')
            r.condition += u" AND SNAME LIKE '" + sqlQuoted(txtCust_NAME->text().trimmed()) + u"%'";
        r.codeHeader = QStringLiteral("거래처코드");
        r.codeWidth = 10;
        r.nameHeader = QStringLiteral("거래처명");
        r.nameWidth = 27;
        if (row == 'D') r.modeLetter = QStringLiteral("H");
        break;
    default: // 'E', 'F'
        r.title = QStringLiteral("STYLE 코드 찾기");
        r.table = QStringLiteral("MK_JSTYLE");
        r.codeColumn = QStringLiteral("PO_NO");
        r.nameColumn = QStringLiteral("STYLE_NO");
        r.condition = styleCondition_;
        if (row == 'F')
            r.condition +=
                u" AND STYLE_NO LIKE '" + sqlQuoted(TXTSTYLE_NO->text().trimmed()) + u"%' " + kCrLf;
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

int FJFQ0107::lookup(TextBox& code, TextBox& name, const QString& table, const QString& codeColumn,
                     const QString& nameColumn, const QString& condition) {
    return lookups_.LookupCodeName(code, name, table, codeColumn, nameColumn, 2, condition);
}

void FJFQ0107::lookupField(TextBox& name, TextBox& code, char finderRowOnEnter) {
    if (name.text().trimmed().isEmpty()) {
        code.setText(QString());
        return;
    }
    if (finderRowOnEnter == 'B')
        lookup(code, name, QStringLiteral("MK_BUYER"), QStringLiteral("BUY_CODE"), QStringLiteral("BUY_NAME"),
               {});
    else
        lookup(code, name, QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"), QStringLiteral("STYLE_NO"),
               styleCondition_);
    if (code.text().isEmpty()) openFinder(finderRowOnEnter, code, name);
    if (code.text().trimmed().isEmpty()) {
        name.setText(QString());
        form_.keepFocus(&name);
    }
}

void FJFQ0107::customerEnter() {
    if (txtCust_NAME->text().trimmed().isEmpty()) {
        TxtCust_CODE->setText(QString());
        TXTSTYLE_NO->setText(QString());
        TXTPO_NO->setText(QString());
        return;
    }
    lookup(*TxtCust_CODE, *txtCust_NAME, QStringLiteral("tsl15"), QStringLiteral("code"),
           QStringLiteral("sname"), kSellingCustomers);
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
    const int found = lookup(*TXTPO_NO, *TXTSTYLE_NO, QStringLiteral("MK_JSTYLE"), QStringLiteral("PO_NO"),
                             QStringLiteral("STYLE_NO"), BuildStyleCondition());
    if (found == 0) {
        TXTSTYLE_NO->setText(QString());
        TXTPO_NO->setText(QString());
    }
}

void FJFQ0107::buyerKeyDown(int keyCode, int) {
    guarded([&] {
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
        styleCondition_ = BuildStyleCondition();
        if (keyCode == keys::F9)
            openFinder('E', *TXTPO_NO, *TXTSTYLE_NO);
        else if (keyCode == keys::Enter)
            lookupField(*TXTSTYLE_NO, *TXTPO_NO, 'F');
    });
}

} // namespace rollterm
