#include "reqlog/memo_save.h"

#include "frame/app_error.h"
#include "frame/db_transaction.h"
#include "frame/number_text.h"
#include "statements/plant_statements.h"

namespace rollterm {

BoundStatement memoUpdateStatement(const QString& memo, const QString& purchaseOrderNo,
                                   const QString& customerCode, const QString& worksheetSerial,
                                   const QString& step) {
    const QString stepNo = step.trimmed();
    if (!isPlainNumber(stepNo)) throw AppError(QStringLiteral("차수가 숫자가 아닙니다: ") + stepNo);
    return statements::memoUpdate().bind({{u"memo", memo.trimmed()},
                                          {u"po", purchaseOrderNo.trimmed()},
                                          {u"com", customerCode.trimmed()},
                                          {u"wsSerl", worksheetSerial.trimmed()},
                                          {u"step", stepNo}});
}

void saveMarkedMemos(RequirementGrid& rg, DbAccess& db, MessageService& messages) {
    Grid& g = rg.grid();
    try {
        // Each step's update is made as its turn comes: a step number that is not a number stops the save
        // there, inside the transaction, which rolls back what went before.
        const DbStatus write = runWrite(db, QStringLiteral("memo save"), [&]() -> DbStatus {
            for (int i = 1; i <= g.rowCount(); ++i) {
                if (!rg.isMarked(i)) continue;
                const DbStatus r = db.Run(memoUpdateStatement(
                    g.cell(reqcol::Memo, i), g.cell(reqcol::PoNo, i), g.cell(reqcol::ComCode, i),
                    g.cell(reqcol::WsSerl, i), g.cell(reqcol::Step, i)));
                if (!r) return r;
            }
            return Done{};
        });
        if (!write && write.error().isBadValue()) {
            // A memo the database could not store as written was never sent.
            messages.show(texts::badValue(texts::memoSaveFailed().title));
            return;
        }
        if (!write) {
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
