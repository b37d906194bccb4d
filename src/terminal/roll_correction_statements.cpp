#include "terminal/roll_correction_statements.h"

#include "frame/number_text.h"

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString crlf = u"\r\n"_s;
QString roomPiece(const QString& room) {
    return u" IPT_CODE = '"_s + sqlQuoted(room) + u"', "_s;
}
} // namespace

QString rollCorrectionStatement(const RollCorrection& c) {
    return u" UPDATE MK_DAYMAKE SET "_s + crlf + roomPiece(c.inspectionRoom) + crlf + u" LOT_NO = '"_s +
           sqlQuoted(c.lotNumber) + u"', "_s + crlf + u" THIS_COUNT = "_s + c.rollCount + u", "_s + crlf +
           u" INS_SCODE = '"_s + sqlQuoted(c.workerCode) + u"' "_s + crlf + u" WHERE ROLL_NUM = '"_s +
           sqlQuoted(c.rollNumber) + u"' AND JOB_DATE = '"_s + sqlQuoted(c.jobDate) +
           u"' AND MACH_CODE = '"_s + sqlQuoted(c.machineCode) + u"' AND DAY_GUBUN = '"_s +
           sqlQuoted(c.shiftCode) + u"' AND ORD_SERL = '"_s + sqlQuoted(c.orderSerial) + u"'"_s + crlf;
}

QString orderCorrectionStatement(const RollCorrection& c) {
    return u" UPDATE MK_ROLL_ORDER SET "_s + crlf + roomPiece(c.inspectionRoom) + crlf + u" LOT_NO = '"_s +
           sqlQuoted(c.lotNumber) + u"', "_s + crlf + u" WORK_ID = '"_s + sqlQuoted(c.workerCode) + u"' "_s +
           crlf + u" WHERE MACH_CODE = '"_s + sqlQuoted(c.machineCode) + u"' "_s + crlf +
           u" AND PO_NO = '"_s + sqlQuoted(c.poNo) + u"' "_s + crlf + u" AND COM_CODE = '"_s +
           sqlQuoted(c.comCode) + u"' "_s + crlf + u" AND WS_SERL = "_s + c.wsSerl + u" "_s + crlf +
           u" AND NAME_NO = "_s + c.nameNo + u" "_s + crlf + u" AND SMP_NO = '"_s + sqlQuoted(c.smpNo) +
           u"' "_s + crlf + u" AND BODY_GUBUN = '"_s + sqlQuoted(c.bodyGubun) + u"' "_s + crlf;
}

QString rollDeletionStatement(const RollDeletion& d) {
    return u" DELETE FROM MK_DAYMAKE "_s + crlf + u" WHERE ROLL_NUM = '"_s + sqlQuoted(d.rollNumber) +
           u"' AND JOB_DATE = '"_s + sqlQuoted(d.jobDate) + u"' AND MACH_CODE = '"_s +
           sqlQuoted(d.machineCode) + u"' AND DAY_GUBUN = '"_s + sqlQuoted(d.shiftCode) +
           u"' AND ORD_SERL = "_s + d.orderSerial + u" AND LOT_NO = '"_s + sqlQuoted(d.lotNumber) + u"'"_s +
           crlf;
}

} // namespace rollterm
