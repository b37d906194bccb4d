#include "reqlog/memo_save.h"

#include "frame/app_error.h"
#include "frame/db_transaction.h"
#include "frame/log_categories.h"
#include "frame/number_text.h"
#include "statements/plant_statements.h"

namespace rollterm {

BoundStatement memoUpdateStatement(const QString& memo, const QString& purchaseOrderNo, const QString& customerCode,
                                   const QString& worksheetSerial, const QString& step) {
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
        std::vector<BoundStatement> updates;
        for (int i = 1; i <= g.rowCount(); ++i)
            if (rg.isMarked(i))
                updates.push_back(memoUpdateStatement(g.cell(reqcol::Memo, i), g.cell(reqcol::PoNo, i),
                                                      g.cell(reqcol::ComCode, i), g.cell(reqcol::WsSerl, i),
                                                      g.cell(reqcol::Step, i)));
        for (const BoundStatement& u : updates) {
            // Nothing is begun for a memo the database could not store as written.
            if (const QString bad = badValueIn({&u}); !bad.isEmpty()) {
                qCWarning(lcDb).noquote() << "memo save refused before anything was sent:" << bad;
                messages.show(texts::badValue(texts::memoSaveFailed().title));
                return;
            }
        }
        const DbStatus write = runWrite(db, QStringLiteral("memo save"), [&]() -> DbStatus {
            for (const BoundStatement& u : updates)
                if (const DbStatus r = db.Run(u); !r) return r;
            return Done{};
        });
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
