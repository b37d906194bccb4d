/*
 * Turns the window's criteria into the bound requirement call. Each text is trimmed, the progress
 * index is written as a number and the needle-count field is reduced to a checked whole number.
 */
#include "reqlog/requirement_query.h"

#include "frame/app_error.h"
#include "statements/requirement_statements.h"

namespace rollterm {

QString needleCountArgument(const QString& fieldText) {
    QString text = fieldText.trimmed();
    // Separators go first, so "1,200" becomes "1200" before the digit check.
    text.remove(u',');
    if (text.isEmpty()) return QStringLiteral("0");
    bool digitsOnly = true;
    // One leading minus is skipped. The code-point test rejects non-ASCII digits that
    // QChar::isDigit accepts, such as full-width ones.
    for (int i = (text.startsWith(u'-') ? 1 : 0); i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127) digitsOnly = false;
    // A lone "-" leaves nothing for the loop to check, so it is rejected here. "-12" passes; "1.5"
    // and "--5" throw.
    if (!digitsOnly || text == u"-") throw AppError(QStringLiteral("침수는 숫자로 입력하여 주십시오."));
    return text;
}

BoundStatement requirementCall(const RequirementCriteria& c) {
    return statements::requirementCall().bind({{u"date", c.date.trimmed()},
                                               {u"customer", c.customerCode.trimmed()},
                                               {u"textileGroup", c.textileGroupCode.trimmed()},
                                               {u"progress", QString::number(c.progressIndex)},
                                               {u"purchaseOrder", c.purchaseOrderNo.trimmed()},
                                               {u"buyer", c.buyerCode.trimmed()},
                                               {u"needles", needleCountArgument(c.needleCount)}});
}

} // namespace rollterm
