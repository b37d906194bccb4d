// Closing a work order from the board (BTNEND): the follow-up and terminal rules, the question, the update,
// and the board reloaded without the closed order.

#include "terminal/frmfac.h"

#include "frame/db_transaction.h"
#include "frame/log_categories.h"
#include "frame/number_text.h"
#include "statements/plant_statements.h"
#include "terminal/board_query.h"
#include "terminal/changes_in_doubt.h"
#include "terminal/order_closing_rules.h"

namespace rollterm {
namespace {

void closingWarning(MessageService& m, const QString& text) {
    m.ok(QStringLiteral("Warning"), text, BoxIcon::Warning);
}

} // namespace

void FRMFAC::BTNEND_Click(int i) {
    guarded([&] {
        IdleMilliseconds = 0;

        // The rules go by the server's clock, not the terminal's; without it nothing may be closed.
        QString serverTime;
        // The row is only read when the query succeeded and returned one; the recordset is closed
        // either way, so the connection is free for the write below.
        const bool timeRead = TerminalDb->Query(statements::serverTime().bind({})) && !TerminalDb->IsEof();
        if (timeRead) serverTime = TerminalDb->FieldValue(0);
        TerminalDb->CloseRecordset();
        if (!timeRead || !isServerTimeText(serverTime)) {
            s_.messages.show(texts::serverError());
            return;
        }

        // The visibility of SPORD[2] serves as the second-order flag; while it is shown, closing
        // is allowed at any hour.
        if (!scheduleAllowsClosing(view_.LBLDN->caption, ProductionDate(), serverTime,
                                   view_.SPORD[2]->visible)) {
            closingWarning(s_.messages,
                           texts::bilingual(
                               QStringLiteral("추가등록된 생산스케줄이 없어 지시종료를 할 수 없습니다.     "),
                               QStringLiteral("Schedule is not registered.     ")));
            return;
        }
        if (!terminalMayCloseOrders(TerminalIp)) {
            closingWarning(
                s_.messages,
                QStringLiteral(" 권한이 없습니다.  \n\nYou don't have permissions to close this order. "));
            return;
        }

        // The key comes from board row `i`, so the statement closes exactly the order whose button
        // was pressed.
        const Grid* SS = view_.SS;
        OrderKey k{gridCell(SS, ss::MACH_CODE, i), gridCell(SS, ss::PO_NO, i),
                   gridCell(SS, ss::COM_CODE, i),  gridCell(SS, ss::WS_SERL, i),
                   gridCell(SS, ss::NAME_NO, i),   gridCell(SS, ss::SMP_NO, i),
                   gridCell(SS, ss::BODY_GUBUN, i)};
        // The worksheet serial and pattern number go into the statement unquoted.
        if (!isPlainNumber(k.wsSerl) || !isPlainNumber(k.nameNo)) {
            closingWarning(
                s_.messages,
                texts::bilingual(
                    QStringLiteral("작업지시 정보가 올바르지 않습니다.  관리자에게 문의 하십시오.     "),
                    QStringLiteral(
                        "The work order data is not valid, please contact the administrator.     ")));
            return;
        }
        // Nothing has been written yet; answering No leaves the board as it was.
        if (!s_.messages.askYes(QStringLiteral("Question"),
                                texts::bilingual(QStringLiteral("작업지시를 종료하시겠습니까?     "),
                                                 QStringLiteral("Do you want to quit working order?     "))))
            return;

        const BoundStatement closing = orderClosingStatement(k);
        // The bound statement is checked before anything runs; a refusal has already been
        // reported, so this only returns.
        if (refusedForBadValue(QStringLiteral("Warning"), {&closing})) return;
        const DbStatus write =
            runWrite(*TerminalDb, QStringLiteral("order closing"), [&] { return TerminalDb->Run(closing); });
        // When the commit's outcome is unknown, only a confirmed Stored result goes on to logging
        // and the reload; any other result returns and leaves the board as shown.
        if (!write && write.kind() == DbErrorKind::OutcomeUnknown) {
            // The commit's answer was lost: never sent again; the order's row tells what is stored.
            if (changeAfterLostCommit(ChangeInDoubt::ofClosing(k, s_.clock.now())) != LostCommitEnd::Stored) return;
        } else if (!write) {
            // Any other failure leaves the order open and the board unchanged.
            closingWarning(s_.messages,
                           texts::bilingual(QStringLiteral("작업지시 종료가 실행되지 않았습니다.     "),
                                            QStringLiteral("Can not complete.     ")));
            return;
        }
        qCInfo(lcTerminal).noquote() << "work order closed: machine" << k.machineCode << "order" << k.poNo
                                     << k.wsSerl << k.nameNo;
        // The board panel is shown, then reloaded by pressing the selected machine's button again,
        // which drops the closed order. Outside buttons 1 to 60 the panel shows without a reload.
        showPanels({view_.SP3});
        if (SelectedMachineButton >= 1 && SelectedMachineButton <= 60) BTN_HO_Click(SelectedMachineButton);
    });
}

} // namespace rollterm
