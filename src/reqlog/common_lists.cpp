/*
 * Shared helpers for the data windows: one query fills a pair of drop-down lists whose items stay
 * matched by index, and Enter is turned into a Tab move.
 */
#include "reqlog/common_lists.h"

#include "frame/app_error.h"

namespace rollterm {

void FillCodeNameLists(ComboBox& codeList, ComboBox& nameList, const BoundStatement& statement,
                       ConnectionProvider& provider, MessageService& messages,
                       const std::function<void(const QString&)>& observer) {
    // Each step goes on after an error, as the plant's shared module does.
    DbAccess db;
    db.statementObserver = observer;
    bool ran = false;
    try {
        db.SetConnection(provider);
        ran = db.Query(statement).ok();
    } catch (const std::exception& e) {
        messages.show(texts::dataManagementError(describe(e)));
    }
    // Both lists are emptied even when the query failed, so old items never remain beside an
    // error.
    codeList.clear();
    nameList.clear();
    try {
        if (ran && !db.IsEof()) {
            db.MoveFirst();
            while (!db.IsEof()) {
                // Name and code come from the same row, so item i of each list is the same record.
                nameList.items << db.FieldValue(1);
                codeList.items << db.FieldValue(0);
                db.MoveNext();
            }
        }
    } catch (const std::exception& e) {
        messages.show(texts::dataManagementError(describe(e)));
    }
    db.CloseRecordset();
    codeList.currentIndex = -1;
    nameList.currentIndex = -1;
}

void EnterAsTab(int& keyAscii, ViewForm& window) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    window.focusNext();
}

} // namespace rollterm
