/*
 * Builds the row checks and the operator messages for a roll correction, a roll deletion or a
 * work-order closing whose commit lost its answer. A check is a list of CheckedRow, each holding a
 * plain and a locked read of one row and its columns, with the value this terminal wrote and,
 * where known, the value before. listedRollRow and orderRow lay out the roll and order rows, and
 * the public functions then overwrite what the write changed. Each outcome function returns four
 * bilingual warnings: saved, not saved, changed elsewhere, and not checkable.
 */
#include "terminal/lost_commit_checks.h"

#include "statements/plant_statements.h"

namespace rollterm {
namespace {

// The list shows the counter with one decimal and the weight with two.
constexpr double kCountWithin = 0.05, kWeightWithin = 0.005;

// A column the write sets to `written`; unless `before` is given, no earlier value is recorded for
// it.
CheckedColumn text(const char* name, const QString& written, std::optional<QString> before = std::nullopt) {
    return {QLatin1String(name), written, std::move(before), -1, -1};
}

// A column the write leaves alone, so written and before hold the same listed value. `within` is a
// numeric tolerance, and the constants above are half a unit of the last digit shown. For example,
// a counter listed as 12.3 matches a stored 12.34, since 0.04 < 0.05.
CheckedColumn unchanged(const char* name, const QString& value, double within = -1) {
    return {QLatin1String(name), value, value, within, -1};
}

// Both reads are bound by the roll number alone, and `what` labels the row by it.
CheckedRow listedRollRow(const ListedRoll& l) {
    CheckedRow row;
    row.what = QStringLiteral("roll ") + l.rollNumber;
    row.read = statements::listedRoll().bind({{u"rollNumber", l.rollNumber}});
    row.lockedRead = statements::listedRollLocked().bind({{u"rollNumber", l.rollNumber}});
    // The columns of the read, in its order; the key as listed.
    row.columns = {unchanged("JOB_DATE", l.jobDate),
                   unchanged("MACH_CODE", l.machineCode),
                   unchanged("DAY_GUBUN", l.shiftCode),
                   unchanged("ORD_SERL", l.orderSerial, 1e-9),
                   unchanged("LOT_NO", l.lotNumber),
                   unchanged("THIS_COUNT", l.rollCount, kCountWithin),
                   unchanged("IPT_CODE", l.inspectionRoom),
                   unchanged("INS_SCODE", l.workerCode),
                   unchanged("WEIGHT", l.weight, kWeightWithin)};
    return row;
}

// Both reads are bound through withOrderKey. No columns are set here, so each caller supplies its
// own.
CheckedRow orderRow(const OrderKey& k) {
    CheckedRow row;
    row.what = QStringLiteral("work order ") + k.poNo + u'/' + k.wsSerl + u'/' + k.nameNo;
    row.read = withOrderKey(statements::orderState(), k);
    row.lockedRead = withOrderKey(statements::orderStateLocked(), k);
    return row;
}

// Decodes a UTF-8 literal so the Korean text below keeps its characters.
QString lost(const char* text) {
    return QString::fromUtf8(text);
}

// Every outcome box is a warning with only an OK button, with the Korean and English texts joined
// by texts::bilingual.
MessageBox warning(const QString& title, const QString& korean, const QString& english) {
    return {title, texts::bilingual(korean, english), BoxIcon::Warning, BoxButtons::Ok};
}

} // namespace

std::vector<CheckedRow> correctionCheck(const RollCorrection& c, const ListedRoll& listed) {
    CheckedRow roll = listedRollRow(listed);
    // Indexes 4..7 are LOT_NO, THIS_COUNT, IPT_CODE and INS_SCODE in listedRollRow's order, so
    // reordering that list breaks these writes. The other five columns keep their listed values.
    roll.columns[4].written = c.lotNumber;
    roll.columns[5].written = c.rollCount;
    roll.columns[6].written = c.inspectionRoom;
    roll.columns[7].written = c.workerCode;
    CheckedRow order = orderRow({c.machineCode, c.poNo, c.comCode, c.wsSerl, c.nameNo, c.smpNo, c.bodyGubun});
    // Only the three columns the order's update writes are checked, with no earlier values.
    order.columns = {text("IPT_CODE", c.inspectionRoom), text("LOT_NO", c.lotNumber),
                     text("WORK_ID", c.workerCode)};
    // The order's update finds no row where the list's order key matches none; the roll decides then.
    order.mayBeAbsent = true;
    return {roll, order};
}

std::vector<CheckedRow> deletionCheck(const ListedRoll& listed) {
    CheckedRow roll = listedRollRow(listed);
    // The roll row is expected to be gone; its listed columns stand for the state before the
    // deletion.
    roll.writtenExists = false;
    return {roll};
}

std::vector<CheckedRow> closingCheck(const OrderKey& k) {
    CheckedRow order = orderRow(k);
    // Only the hide flag is checked; this column's `at` is set to 3, while the other columns carry
    // -1.
    CheckedColumn hidden = text("HIDE_YN", QStringLiteral("Y"));
    hidden.at = 3;
    order.columns = {hidden};
    return {order};
}

// Returns four boxes, each with the roll number n in both languages: the update was saved; it was
// not saved and must be redone; the roll changed elsewhere, so the update is not held; or the
// outcome could not be checked.
OutcomeBoxes correctionOutcomeBoxes(const QString& n) {
    const QString t = QStringLiteral("Update");
    return {
        warning(t, lost("서버 연결이 끊어졌으나 단번 ") + n + lost(" 의 수정은 저장되었습니다.     "),
                lost("The server connection was lost, but the update of roll ") + n +
                    lost(" was saved.     ")),
        warning(t,
                lost("서버 연결이 끊어져 단번 ") + n +
                    lost(" 은(는) 수정되지 않았습니다. 다시 수정하여주십시오.     "),
                lost("The server connection was lost: roll ") + n +
                    lost(" was not updated. Please update it again.     ")),
        warning(t,
                lost("서버 연결이 끊어진 사이 단번 ") + n +
                    lost(" 이(가) 다른 곳에서 변경되어 이 수정은 저장되지 않았습니다.  생산 목록을 확인하여 "
                         "주십시오.     "),
                lost("The server connection was lost: roll ") + n +
                    lost(" was changed elsewhere and does not hold this update. Please check the shift "
                         "list.     ")),
        warning(
            t,
            lost("서버 연결이 끊어져 단번 ") + n +
                lost(" 의 수정 여부를 확인할 수 없습니다.  연결이 돌아오면 생산 목록에서 확인하여 "
                     "주십시오.     "),
            lost("The server connection was lost: could not check whether roll ") + n +
                lost(" was updated. Once the connection is back, check the roll in the shift list.     ")),
    };
}

// The same four outcomes for a roll deletion, titled "Delete".
OutcomeBoxes deletionOutcomeBoxes(const QString& n) {
    const QString t = QStringLiteral("Delete");
    return {
        warning(t, lost("서버 연결이 끊어졌으나 단번 ") + n + lost(" 은(는) 삭제되었습니다.     "),
                lost("The server connection was lost, but roll ") + n + lost(" was deleted.     ")),
        warning(t,
                lost("서버 연결이 끊어져 단번 ") + n +
                    lost(" 은(는) 삭제되지 않았습니다. 다시 삭제하여주십시오.     "),
                lost("The server connection was lost: roll ") + n +
                    lost(" was not deleted. Please delete it again.     ")),
        warning(
            t,
            lost("서버 연결이 끊어진 사이 단번 ") + n +
                lost(" 이(가) 다른 곳에서 변경되었습니다.  생산 목록을 확인하여 주십시오.     "),
            lost("The server connection was lost: roll ") + n +
                lost(" is stored with other values than listed (changed elsewhere). Please check the shift "
                     "list.     ")),
        warning(t,
                lost("서버 연결이 끊어져 단번 ") + n +
                    lost(" 의 삭제 여부를 확인할 수 없습니다.  연결이 돌아오면 생산 목록에서 확인하여 "
                         "주십시오.     "),
                lost("The server connection was lost: could not check whether roll ") + n +
                    lost(" was deleted. Once the connection is back, check the shift list.     ")),
    };
}

// The same four outcomes for closing a work order; the text names no roll or order.
OutcomeBoxes closingOutcomeBoxes() {
    const QString t = QStringLiteral("Warning");
    return {
        warning(t, lost("서버 연결이 끊어졌으나 작업지시는 종료되었습니다.     "),
                lost("The server connection was lost, but the work order was closed.     ")),
        warning(t, lost("서버 연결이 끊어져 작업지시가 종료되지 않았습니다. 다시 종료하여주십시오.     "),
                lost("The server connection was lost: the work order was not closed. Please close it "
                     "again.     ")),
        warning(
            t,
            lost("서버 연결이 끊어진 사이 작업지시가 다른 곳에서 변경되었습니다.  호기의 작업지시를 확인하여 "
                 "주십시오.     "),
            lost("The server connection was lost: the work order was changed elsewhere. Please check the "
                 "machine's orders.     ")),
        warning(
            t,
            lost("서버 연결이 끊어져 작업지시의 종료 여부를 확인할 수 없습니다.  연결이 돌아오면 호기의 "
                 "작업지시를 확인하여 주십시오.     "),
            lost("The server connection was lost: could not check whether the work order was closed. Once "
                 "the connection is back, check the machine's orders.     ")),
    };
}

} // namespace rollterm
