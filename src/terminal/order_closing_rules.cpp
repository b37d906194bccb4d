/*
 * Checks and statement binding used when a work order is closed from the board. The closing
 * handler calls isServerTimeText on the server's clock text first, so the text comparisons in
 * scheduleAllowsClosing can rely on its "YYYY-MM-DD HH:MM" prefix. It then applies the terminal
 * rule and binds the order's key. None of these functions touch the database; withOrderKey is the
 * one place where an OrderKey becomes statement values.
 */
#include "terminal/order_closing_rules.h"

#include "frame/app_error.h"
#include "statements/plant_statements.h"

#include <QDate>
#include <QRegularExpression>

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

bool isServerTimeText(const QString& text) {
    // The pattern is anchored only at the start, so the seconds and anything after the minutes are
    // accepted as they are.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"));
    return shape.match(text).hasMatch();
}

bool scheduleAllowsClosing(const QString& shiftCaption, const QString& productionDate,
                           const QString& serverTime, bool secondOrderOnBoard) {
    if (secondOrderOnBoard) return true;
    // The zero-padded "HH:MM" at offset 11 compares correctly as text: "18:29" refuses and "18:30"
    // allows.
    if (shiftCaption.trimmed() == u"(Day)") return serverTime.mid(11, 5) >= u"18:30";
    const QDate date = QDate::fromString(productionDate.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw AppError(
            QStringLiteral("생산일을 날짜로 읽을 수 없습니다: '%1'").arg(productionDate.trimmed()));
    // The production date is read with slashes but rebuilt with dashes, so the limit has the
    // server's shape and the 16-character prefix compares as text.
    const QString limit = date.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 07:30");
    return serverTime.left(16) >= limit;
}

bool terminalMayCloseOrders(const QString& terminalIp) {
    // For example, an address ending "159" may close orders, while one ending "160" or "161" may
    // not.
    return terminalIp.right(3) < u"160";
}

BoundStatement withOrderKey(const StatementTemplate& statement, const OrderKey& k) {
    // These names must match the placeholders the catalogue statement uses.
    return statement.bind({{u"machine", k.machineCode},
                           {u"po", k.poNo},
                           {u"com", k.comCode},
                           {u"wsSerl", k.wsSerl},
                           {u"nameNo", k.nameNo},
                           {u"smpNo", k.smpNo},
                           {u"bodyGubun", k.bodyGubun}});
}

BoundStatement orderClosingStatement(const OrderKey& k) {
    return withOrderKey(statements::orderClosing(), k);
}

} // namespace rollterm
