#pragma once
// The call of the plant's requirement procedure with the window's criteria.

#include "frame/statement_value.h"

#include <QString>

namespace rollterm {

// The criteria as the window holds them (texts as typed or chosen; trimmed when the call is built).
struct RequirementCriteria {
    QString date;             // NOWDate, "YYYY/MM/DD"
    QString customerCode;     // TxtCust_CODE
    QString textileGroupCode; // text of CBOTG_CODE
    int progressIndex = -1;   // selected index of CBOGUBUN, -1 none
    QString purchaseOrderNo;  // TXTPO_NO
    QString buyerCode;        // TXTBUY_CODE
    QString needleCount;      // txtCHIM_CNT as shown (thousands separators allowed)
};

// The needle count as it goes into the call unquoted: the field's number without separators, "0" for an empty
// field. Throws AppError when the field does not hold a whole number.
QString needleCountArgument(const QString& fieldText);

// The catalogue's call " EXEC FJFQ0107_4  '<date>', ..." with the thirteen arguments, texts trimmed.
// Throws AppError when the needle count is not a whole number.
BoundStatement requirementCall(const RequirementCriteria& criteria);

} // namespace rollterm
