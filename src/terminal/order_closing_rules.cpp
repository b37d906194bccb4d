#include "terminal/order_closing_rules.h"

#include "frame/app_error.h"
#include "frame/number_text.h"

#include <QDate>
#include <QRegularExpression>

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

bool isServerTimeText(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"));
    return shape.match(text).hasMatch();
}

bool scheduleAllowsClosing(const QString& shiftCaption, const QString& productionDate,
                           const QString& serverTime, bool secondOrderOnBoard) {
    if (secondOrderOnBoard) return true;
    if (shiftCaption.trimmed() == u"(Day)") return serverTime.mid(11, 5) >= u"18:30";
    const QDate date = QDate::fromString(productionDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw AppError(
            QStringLiteral("생산일을 날짜로 읽을 수 없습니다: '%1'").arg(productionDate.trimmed()));
    const QString limit = date.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 07:30");
    return serverTime.left(16) >= limit;
}

bool terminalMayCloseOrders(const QString& terminalIp) {
    return terminalIp.right(3) < u"160";
}

QString orderClosingStatement(const OrderKey& k) {
    const QString crlf = u"\r\n"_s;
    return u" UPDATE MK_ROLL_ORDER SET "_s + crlf + u" HIDE_YN = 'Y' "_s + crlf + u" WHERE "_s + crlf +
           u" MACH_CODE = '"_s + sqlQuoted(k.machineCode) + u"' "_s + crlf + u" AND PO_NO = '"_s +
           sqlQuoted(k.poNo) + u"' "_s + crlf + u" AND COM_CODE = '"_s + sqlQuoted(k.comCode) + u"' "_s +
           crlf + u" AND WS_SERL = "_s + k.wsSerl + u" "_s + crlf + u" AND NAME_NO = "_s + k.nameNo + u" "_s +
           crlf + u" AND SMP_NO = '"_s + sqlQuoted(k.smpNo) + u"' "_s + crlf + u" AND BODY_GUBUN = '"_s +
           sqlQuoted(k.bodyGubun) + u"' "_s + crlf;
}

} // namespace rollterm
