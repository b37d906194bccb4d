#pragma once
// Shared procedures of the plant's data windows: filling a code list and a name list from one query, and the
// Enter key acting as Tab.

#include "frame/db_access.h"
#include "frame/message_service.h"
#include "frame/view_elements.h"

#include <functional>

namespace rollterm {

// Fills two drop-down lists from one of the catalogue's queries through a fresh DbAccess on the shared
// connection: column 1 of each row goes into the name list, column 0 into the code list. Neither list has a
// selection afterwards. An error shows the standard error message. `observer` (optional) sees the statement
// as issued.
void FillCodeNameLists(ComboBox& codeList, ComboBox& nameList, const BoundStatement& statement,
                       ConnectionProvider& provider, MessageService& messages,
                       const std::function<void(const QString&)>& observer = {});

// Enter (13) is swallowed (set to 0) and the focus moves on to the next element in tab order, as Tab does.
void EnterAsTab(int& keyAscii, ViewForm& window);

} // namespace rollterm
