#include "reqlog/memo_save.h"

#include "frame/app_error.h"
#include "frame/db_transaction.h"
#include "frame/number_text.h"
#include "frame/stored_check.h"
#include "statements/plant_statements.h"

namespace rollterm {
namespace {

// How long the check of a memo save whose commit lost its answer waits for the old session's lock.
constexpr int kMemoLockTimeoutMs = 500;

// After a memo save whose commit lost its answer: each marked step's memo read back.
std::vector<CheckedRow> memoCheck(RequirementGrid& rg) {
    Grid& g = rg.grid();
    std::vector<CheckedRow> rows;
    for (int i = 1; i <= g.rowCount(); ++i) {
        if (!rg.isMarked(i)) continue;
        const QString step = g.cell(reqcol::Step, i).trimmed();
        CheckedRow row;
        row.what = QStringLiteral("memo of order ") + g.cell(reqcol::PoNo, i).trimmed() +
                   QStringLiteral(" step ") + step;
        const std::initializer_list<std::pair<QStringView, QString>> key = {
            {u"po", g.cell(reqcol::PoNo, i).trimmed()},
            {u"com", g.cell(reqcol::ComCode, i).trimmed()},
            {u"wsSerl", g.cell(reqcol::WsSerl, i).trimmed()},
            {u"step", step}};
        row.read = statements::storedMemo().bind(key);
        row.lockedRead = statements::storedMemoLocked().bind(key);
        row.columns = {CheckedColumn{QStringLiteral("SOYO_MEMO"), g.cell(reqcol::Memo, i).trimmed(),
                                     std::nullopt, -1, -1}};
        rows.push_back(row);
    }
    return rows;
}

OutcomeBoxes memoOutcomeBoxes() {
    const auto box = [](const char* title, const char* text) {
        return MessageBox{QString::fromUtf8(title), QString::fromUtf8(text), BoxIcon::None, BoxButtons::Ok};
    };
    return {box("저장완료", "서버 연결이 끊어졌으나 메모는 저장되었습니다."),
            box("저장실패", "서버 연결이 끊어져 메모가 저장되지 않았습니다. 다시 저장하여 주십시오."),
            box("저장실패",
                "서버 연결이 끊어진 사이 메모가 다른 곳에서 변경되었습니다. 다시 조회하여 확인하여 "
                "주십시오."),
            box("저장확인", "서버 연결이 끊어져 메모의 저장 여부를 확인할 수 없습니다. 연결이 돌아오면 다시 "
                            "조회하여 확인하여 주십시오.")};
}

} // namespace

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
        if (!write && write.kind() == DbErrorKind::OutcomeUnknown) {
            // The commit's answer was lost: never sent again; the memos read back tell what is stored. The
            // marks stay unless they are stored, so nothing typed is lost.
            // On the plant's server the memos are read under a lock, which waits while the old session may
            // still commit; when it is still held at the short bound, the operator is told it cannot be
            // checked now.
            std::optional<LockBound> lock;
            if (db.connectionProvider() && readsUnderLock(db.connectionProvider()->options()))
                lock = statements::lockBound(kMemoLockTimeoutMs);
            if (tellStoredAfterLostCommit(db, messages, QStringLiteral("memo save"), memoCheck(rg),
                                          memoOutcomeBoxes(), lock) == StoredOutcome::AsWritten)
                rg.clearMarks();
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
