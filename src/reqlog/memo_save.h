#pragma once
// Saving the memos typed into the requirement grid back to the worksheet steps (MK_WS_STYLE.SOYO_MEMO).

#include "frame/db_access.h"
#include "frame/message_service.h"
#include "reqlog/requirement_grid.h"

namespace rollterm {

// The catalogue's update of one fabric step's memo; texts trimmed, the step number a number.
// Throws AppError when the step number is not a number.
BoundStatement memoUpdateStatement(const QString& memo, const QString& purchaseOrderNo,
                                   const QString& customerCode, const QString& worksheetSerial,
                                   const QString& step);

// Writes every marked step in one transaction: one update per marked step, in grid order. A failed update or
// a commit that fails rolls everything back and shows "저장실패"; otherwise the transaction is committed and
// "자료를 저장하였습니다." is shown, even when nothing was marked. Any other error rolls back and shows the
// standard error message. The marks are cleared after a successful save, kept after a failed one so the
// operator can save again.
void saveMarkedMemos(RequirementGrid& grid, DbAccess& db, MessageService& messages);

namespace texts {
inline MessageBox memoSaveFailed() {
    return {QStringLiteral("저장실패"),
            QStringLiteral("저장중 에러가 발생하여저장하지 못했습니다. 다시 저장하여 주십시오."),
            BoxIcon::None, BoxButtons::Ok};
}
inline MessageBox memoSaved() {
    return {QStringLiteral("저장완료"), QStringLiteral("자료를 저장하였습니다."), BoxIcon::None,
            BoxButtons::Ok};
}
} // namespace texts

} // namespace rollterm
