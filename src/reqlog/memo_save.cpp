#include "reqlog/memo_save.h"

#include "frame/app_error.h"
#include "frame/db_transaction.h"
#include "frame/number_text.h"

namespace rollterm {

QString memoUpdateStatement(const QString& memo, const QString& purchaseOrderNo, const QString& customerCode,
                            const QString& worksheetSerial, const QString& step) {
    const QString crlf = QStringLiteral("\r\n");
    const QString stepNo = step.trimmed();
    if (!isPlainNumber(stepNo)) throw AppError(QStringLiteral("차수가 숫자가 아닙니다: ") + stepNo);
    return u" UPDATE MK_WS_STYLE SET " + crlf +                                        //
           u" SOYO_MEMO = '" + sqlQuoted(memo.trimmed()) + u"' " + crlf +              //
           u" WHERE PO_NO = '" + sqlQuoted(purchaseOrderNo.trimmed()) + u"' " + crlf + //
           u" AND COM_CODE = '" + sqlQuoted(customerCode.trimmed()) + u"' " + crlf +   //
           u" AND WS_SERL = '" + sqlQuoted(worksheetSerial.trimmed()) + u"' " + crlf + //
           u" AND STEP = " + stepNo + u" " + crlf;
}

void saveMarkedMemos(RequirementGrid& rg, DbAccess& db, MessageService& messages) {
    Grid& g = rg.grid();
    try {
        const WriteResult write = runWrite(db, QStringLiteral("memo save"), [&] {
            for (int i = 1; i <= g.rowCount(); ++i) {
                if (!rg.isMarked(i)) continue;
                const QString sql = memoUpdateStatement(g.cell(reqcol::Memo, i), g.cell(reqcol::PoNo, i),
                                                        g.cell(reqcol::ComCode, i), g.cell(reqcol::WsSerl, i),
                                                        g.cell(reqcol::Step, i));
                if (!db.Execute(sql)) return false;
            }
            return true;
        });
        if (!write.committed()) {
            messages.show(texts::memoSaveFailed());
            return;
        }
        rg.clearMarks();
        messages.show(texts::memoSaved());
    } catch (const std::exception& e) {
        // Nothing of an interrupted save stays in the database (the write was rolled back).
        messages.show(rollterm::texts::dataManagementError(describe(e)));
    }
}

} // namespace rollterm
