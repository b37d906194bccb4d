#pragma once
// The rules that guard closing a work order, and the statement that closes it.
//
// Follow-up rule: during a shift an order may be closed only when the machine has another order to go on with
// (a second order on the board); from ten minutes before the shift change (18:30 in the day shift, 07:30 of
// the next morning in the night shift) it may always be closed. Terminal rule: only terminals whose address
// ends in a number below 160 (compared as text) may close orders.

#include "frame/statement_value.h"
#include "statements/statement_template.h"

#include <QString>

namespace rollterm {

// The server time query's answer "YYYY-MM-DD HH:MM:SS" (at least date, hours and minutes).
bool isServerTimeText(const QString& text);

// shiftCaption is LBLDN ("(Day)" or "(Night)"), productionDate LBLDATE ("YYYY/MM/DD"), serverTime the
// server's "YYYY-MM-DD HH:MM:SS". Throws AppError when the night shift's production date cannot be read as a
// date.
bool scheduleAllowsClosing(const QString& shiftCaption, const QString& productionDate,
                           const QString& serverTime, bool secondOrderOnBoard);

bool terminalMayCloseOrders(const QString& terminalIp);

struct OrderKey {
    QString machineCode, poNo, comCode, wsSerl, nameNo, smpNo, bodyGubun;
};

// The catalogue's order closing with the order's key; wsSerl and nameNo are numbers.
BoundStatement orderClosingStatement(const OrderKey& k);
// A catalogue statement that names a work order by its key ({t:machine}, {t:po}, {t:com}, {n:wsSerl},
// {n:nameNo}, {t:smpNo}, {t:bodyGubun}), with `k` bound.
BoundStatement withOrderKey(const StatementTemplate& statement, const OrderKey& k);

} // namespace rollterm
