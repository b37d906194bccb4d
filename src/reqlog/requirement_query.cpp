#include "reqlog/requirement_query.h"

#include "frame/app_error.h"
#include "frame/number_text.h"

namespace rollterm {

QString needleCountArgument(const QString& fieldText) {
    QString text = fieldText.trimmed();
    text.remove(u',');
    if (text.isEmpty()) return QStringLiteral("0");
    bool digitsOnly = true;
    for (int i = (text.startsWith(u'-') ? 1 : 0); i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127) digitsOnly = false;
    if (!digitsOnly || text == u"-") throw AppError(QStringLiteral("침수는 숫자로 입력하여 주십시오."));
    return text;
}

QString requirementCallText(const RequirementCriteria& c) {
    const QString crlf = QStringLiteral("\r\n");
    auto quoted = [](const QString& v) { return sqlQuoted(v.trimmed()); };
    return QStringLiteral(" EXEC FJFQ0107_4 ") + u" '" + quoted(c.date) + u"', " + crlf + //
           u" '" + quoted(c.customerCode) + u"', " + crlf +                               //
           u" '" + quoted(c.textileGroupCode) + u"', " + crlf +                           //
           u" '" + QString::number(c.progressIndex) + u"', " + crlf +                     //
           u" '" + quoted(c.purchaseOrderNo) + u"', " + crlf +                            //
           u" '" + quoted(c.buyerCode) + u"', " + crlf +                                  //
           u" '', " + crlf +                                                              //
           u"  " + needleCountArgument(c.needleCount) + u", " + crlf +                    //
           u" '', '',  '',  '',  '' ";
}

} // namespace rollterm
