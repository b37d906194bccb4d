// Reprinting a lost label from its roll number, typed on the keypad or scanned into TxtBarcode: the roll is
// looked up in the database, confirmed by the operator and printed through the label window.

#include "terminal/frmfac.h"

#include "frame/number_text.h"

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString rollReprintQuery(const QString& rollNumber) {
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

QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

void FRMFAC::Btn_Barcode_Click() {
    view_.SPBarcode->visible = true;
}

void FRMFAC::CmdBarCode_Cancel_Click() {
    view_.TxtBarcode->setText({});
    view_.SPBarcode->visible = false;
}

void FRMFAC::CmdBarCode_Ok_Click() {
    guarded([&] {
        TextBox* box = view_.TxtBarcode;
        if (box->text().isEmpty()) {
            s_.messages.ok({}, QStringLiteral(" 단번을 입력하세요!"), BoxIcon::None);
            view_.form.setFocus(box);
            return;
        }
        const QString rollNumber = withoutTrailingBlanks(box->text());
        if (!TerminalDb->OpenRecordset(rollReprintQuery(rollNumber), 1, 3)) {
            s_.messages.show(texts::serverError());
            return;
        }
        if (TerminalDb->IsEof()) {
            TerminalDb->CloseRecordset();
            s_.messages.ok({}, QStringLiteral("단번이 존재하지 않습니다!"), BoxIcon::None);
            view_.form.setFocus(box);
            return;
        }
        QStringList roll;
        for (int c = 0; c <= 8; ++c)
            roll << TerminalDb->FieldValue(c);
        TerminalDb->CloseRecordset();
        const QString& customer = roll[0];
        const QString& style = roll[1];
        const QString& fabric = roll[2];
        const QString& combo = roll[3];
        const QString& lot = roll[4];
        const QString& jobDate = roll[5];
        const QString& machine = roll[6];
        const QString& weight = roll[7];
        const QString& needles = roll[8];
        const QString crlf = texts::crlf;
        const QString question = customer + u", "_s + style + u", "_s + crlf + fabric + u' ' + combo + crlf +
                                 u"Lot: "_s + lot + crlf + u"생산일: "_s + jobDate + u", 호기: "_s + machine +
                                 u",  중량: "_s + weight + u" kg"_s + crlf + u"으로 출력하시겠습니까?    "_s;
        if (!s_.messages.askYes(u"바코드 재출력"_s, question)) {
            view_.form.setFocus(box);
            return;
        }
        RollLabelFields& f = s_.labelFields;
        f.LabelJobDate = jobDate;
        f.LabelRollNo = rollNumber;
        f.LabelStyleNo = style;
        f.LabelCustomerName = customer;
        f.LabelLotNo = lot;
        f.LabelFabricName = fabric;
        f.LabelComboName = combo;
        f.LabelWeight = weight;
        f.LabelNeedles = needles;
        box->setText({});
        view_.SPBarcode->visible = false;
        openPrintWindow();
    });
}

} // namespace rollterm
