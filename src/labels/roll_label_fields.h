#pragma once
// The nine label texts held terminal-wide; every print request fills them before the label window opens.

#include <QString>

namespace rollterm {

struct RollLabelFields {
    QString LabelJobDate;
    QString LabelRollNo;
    QString LabelStyleNo;
    QString LabelCustomerName;
    QString LabelLotNo;
    QString LabelFabricName;
    QString LabelComboName;
    QString LabelWeight;
    QString LabelNeedles;
    friend bool operator==(const RollLabelFields&, const RollLabelFields&) = default;
};

} // namespace rollterm
