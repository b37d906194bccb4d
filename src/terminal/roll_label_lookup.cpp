#include "terminal/roll_label_lookup.h"

#include "frame/number_text.h"

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

QString rollLabelQuery(const QString& rollNumber) {
    const QString lf = u"\n"_s;
    return u"select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, g.MACH_NAME, a.WEIGHT, b.CHIM_SU"_s +
           lf + u" from mk_daymake a "_s + lf + u"  left outer join mk_day_order b"_s + lf +
           u"  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE = b.MACH_CODE "_s +
           u"       and a.ORD_SERL = b.ORD_SERL and a.DAY_GUBUN = b.DAY_GUBUN"_s + lf +
           u"  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO"_s + lf +
           u"  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO "_s +
           u"       and b.WS_SERL = d.WS_SERL"_s + lf +
           u"  left outer join MK_WS_PATTERN e on b.COM_CODE = e.COM_CODE and b.PO_NO = e.PO_NO "_s +
           u"       and b.WS_SERL = e.WS_SERL and b.NAME_NO = e.NAME_NO"_s + lf +
           u"  left outer join tsl15 f on b.COM_CODE = f.CODE"_s + lf +
           u"  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE"_s + lf +
           u"  where a.ROLL_NUM = '"_s + sqlQuoted(rollNumber) + u"' "_s;
}

RollLookup lookUpRollLabel(DbAccess& db, const QString& rollNumber, RollLabelRow* row) {
    if (!db.OpenRecordset(rollLabelQuery(rollNumber), 1, 3)) return RollLookup::ServerError;
    if (db.IsEof()) {
        db.CloseRecordset();
        return RollLookup::NotFound;
    }
    QString* columns[] = {&row->customer, &row->style,   &row->fabric, &row->combo,  &row->lot,
                          &row->jobDate,  &row->machine, &row->weight, &row->needles};
    for (int c = 0; c < 9; ++c)
        *columns[c] = db.FieldValue(c);
    db.CloseRecordset();
    return RollLookup::Found;
}

void fillLabelFields(RollLabelFields& f, const QString& rollNumber, const RollLabelRow& row) {
    f.LabelJobDate = row.jobDate;
    f.LabelRollNo = rollNumber;
    f.LabelStyleNo = row.style;
    f.LabelCustomerName = row.customer;
    f.LabelLotNo = row.lot;
    f.LabelFabricName = row.fabric;
    f.LabelComboName = row.combo;
    f.LabelWeight = row.weight;
    f.LabelNeedles = row.needles;
}

} // namespace rollterm
