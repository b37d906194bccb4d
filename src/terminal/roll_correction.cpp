// A listed roll opened again on the roll panel: correction, deletion, relabelling, or back to the board.

#include "terminal/frmfac.h"

#include "frame/db_transaction.h"
#include "frame/log_categories.h"
#include "frame/number_text.h"
#include "labels/label_printer.h"
#include "statements/plant_statements.h"
#include "terminal/changes_in_doubt.h"
#include "terminal/roll_correction_statements.h"
#include "terminal/shift_list_query.h"

namespace rollterm {
namespace {

void updateFailed(MessageService& m) {
    m.ok(QStringLiteral("Update"),
         texts::bilingual(QStringLiteral("자료가 수정되지 않았습니다. 다시 수정하여주십시오.     "),
                          QStringLiteral("Update error.     ")),
         BoxIcon::Warning);
}

void deleteFailed(MessageService& m) {
    m.ok(QStringLiteral("Delete"),
         texts::bilingual(QStringLiteral("자료를 삭제중 에러가 발생 했습니다.    "),
                          QStringLiteral("Delete error.    ")),
         BoxIcon::Warning);
}

// Runs the correction's or the deletion's statement on the listed roll and refuses the write when it changed
// no row: a statement the database accepted but that found no roll (another terminal deleted it meanwhile)
// did not do what the operator asked. The count decides, so it must come: the shift list's statement begins
// with SET NOCOUNT ON, which on SQL Server holds for the rest of the session, and the server then sends no
// count (the driver gives -1, which would pass for "changed"). On the plant's server the write therefore
// switches the counts back on first, inside its own transaction: one more round trip on these rare actions
// only, while the roll save and the list stay as they are. A count that still does not come is not taken for
// a change: the write is rolled back and reported as failed, which is what the database then holds. The
// embedded engine always counts.
DbStatus runOnTheListedRoll(DbAccess& db, bool onPlantServer, const BoundStatement& statement) {
    if (onPlantServer)
        if (const DbStatus on = db.Run(statements::rowCountsOn().bind({})); !on) return on;
    if (const DbStatus r = db.Run(statement); !r) return r;
    if (db.RowsAffected() < 0)
        return refused(QStringLiteral("the server did not tell whether the roll was changed"));
    if (db.RowsAffected() == 0) return refused(QStringLiteral("the roll is no longer stored"));
    return Done{};
}

// The roll as the shift list shows it in `row`.
ListedRoll listedRoll(const Grid* SS1, int row) {
    const auto cell = [&](int col) { return SS1->cell(col, row).trimmed(); };
    return {cell(ss1::ROLL_NUM),  cell(ss1::JOB_DATE), cell(ss1::MACH_CODE),  cell(ss1::DAY_GUBUN),
            cell(ss1::ORD_SERL),  cell(ss1::LOT_NO),   cell(ss1::THIS_COUNT), cell(ss1::IPT_CODE),
            cell(ss1::INS_SCODE), cell(ss1::WEIGHT)};
}

} // namespace

void FRMFAC::SS1_Click(int, int row) {
    IdleMilliseconds = 0;
    const Grid* SS1 = view_.SS1;
    // The header and rows without a roll hold nothing to correct.
    if (row < 1 || row > SS1->rowCount() || gridCell(SS1, ss1::ROLL_NUM, row).isEmpty()) return;
    WorkInProgress = 1;
    showPanels({view_.SP4});
    view_.SPINS->visible = false;
    view_.SPUP->visible = true;
    SelectedListRow = row;
    FrmfacView& v = view_;
    v.LBLSNAME->caption = gridCell(SS1, ss1::SNAME, row);
    v.LBLMAKEDATE->caption = gridCell(SS1, ss1::JOB_DATE, row) + u' ' + gridCell(SS1, ss1::DNNAME, row);
    v.LBLWORKER->caption = gridCell(SS1, ss1::EMP_KNAME, row);
    v.LBLRPM->caption = gridCell(SS1, ss1::RPM, row);
    v.LBLLOT_NO->caption = gridCell(SS1, ss1::LOT_NO, row);
    v.LBLROLL_COUNT->caption = gridCell(SS1, ss1::THIS_COUNT, row);
    v.LBLROLL_NO->caption = gridCell(SS1, ss1::ROLL_NUM, row);
    v.LBLWEIGHT->caption = gridCell(SS1, ss1::WEIGHT, row);
    const QString room = gridCell(SS1, ss1::IPT_CODE, row);
    selectInspectionRoom(room == u"01" ? 1 : room == u"02" ? 2 : room == u"03" ? 3 : 4);
}

void FRMFAC::BTNMOD_Click() {
    guarded([&] {
        IdleMilliseconds = 0;
        WorkInProgress = 0;
        const Grid* SS1 = view_.SS1;
        const int row = SelectedListRow;
        RollCorrection c;
        c.inspectionRoom = InspectionRoomCode();
        c.lotNumber = view_.LBLLOT_NO->caption.trimmed();
        c.rollCount = view_.LBLROLL_COUNT->caption.trimmed();
        c.machineCode = gridCell(SS1, ss1::MACH_CODE, row);
        c.orderSerial = gridCell(SS1, ss1::ORD_SERL, row);
        c.shiftCode = gridCell(SS1, ss1::DAY_GUBUN, row);
        c.jobDate = gridCell(SS1, ss1::JOB_DATE, row);
        c.workerCode = gridCell(SS1, ss1::INS_SCODE, row);
        c.rollNumber = gridCell(SS1, ss1::ROLL_NUM, row);
        c.poNo = gridCell(SS1, ss1::PO_NO, row);
        c.comCode = gridCell(SS1, ss1::COM_CODE, row);
        c.wsSerl = gridCell(SS1, ss1::WS_SERL, row);
        c.nameNo = gridCell(SS1, ss1::NAME_NO, row);
        c.smpNo = gridCell(SS1, ss1::SMP_NO, row);
        c.bodyGubun = gridCell(SS1, ss1::BODY_GUBUN, row);
        // The roll counter and the order's serials go into the statements unquoted: each must be a number.
        if (!isPlainNumber(c.rollCount)) {
            s_.messages.ok(
                QStringLiteral("Update"),
                texts::bilingual(QStringLiteral("카운트가 숫자가 아닙니다. 다시 입력하여 주십시오.     "),
                                 QStringLiteral("COUNT is not a number. Please enter it again.     ")),
                BoxIcon::Warning);
            return;
        }
        if (!isPlainNumber(c.wsSerl) || !isPlainNumber(c.nameNo)) {
            updateFailed(s_.messages);
            return;
        }
        if (!s_.messages.askYesDefaultNo(
                QStringLiteral("Update"),
                texts::bilingual(
                    QStringLiteral(
                        "선택하신 자료를 수정하시겠습니까?  수정하신자료는 복구할 수 없습니다.     "),
                    QStringLiteral("Do you want to update? You can not recover updated data.     ")),
                BoxIcon::Warning))
            return;
        const BoundStatement rollStatement = rollCorrectionStatement(c);
        const BoundStatement orderStatement = orderCorrectionStatement(c);
        if (refusedForBadValue(QStringLiteral("Update"), {&rollStatement, &orderStatement})) return;
        const DbStatus write = runWrite(*TerminalDb, QStringLiteral("roll correction"), [&]() -> DbStatus {
            if (const DbStatus r = runOnTheListedRoll(*TerminalDb, onPlantServer(), rollStatement); !r)
                return r;
            return TerminalDb->Run(orderStatement);
        });
        if (!write && write.kind() != DbErrorKind::OutcomeUnknown) {
            updateFailed(s_.messages);
            return;
        }
        // A commit whose answer was lost is never sent again: the rows it touched, read back, tell the
        // operator what is stored; found stored, it goes on as a correction done.
        if (!write && !afterLostCommit(ChangeInDoubt::ofCorrection(c, listedRoll(SS1, row), s_.clock.now())))
            return;
        qCInfo(lcTerminal).noquote() << "roll corrected:" << c.rollNumber << "machine" << c.machineCode
                                     << "weight" << view_.LBLWEIGHT->caption.trimmed() << "lot" << c.lotNumber
                                     << "count" << c.rollCount << "room" << c.inspectionRoom << "worker"
                                     << c.workerCode;
        if (write)
            s_.messages.ok(QStringLiteral("Update"),
                           texts::bilingual(QStringLiteral("자료를 수정하였습니다.     "),
                                            QStringLiteral("Update complete ")),
                           BoxIcon::Information);
        view_.LBLWEIGHT->caption = QStringLiteral("0.0");
        backToStartPanel();
    });
}

bool FRMFAC::afterLostCommit(const ChangeInDoubt& change) {
    const LostCommitEnd end = changeAfterLostCommit(change);
    if (end == LostCommitEnd::Kept) {
        // The terminal settles it: the roll's panel closes, so that the change is not made a second time.
        view_.LBLWEIGHT->caption = QStringLiteral("0.0");
        backToStartPanel();
    }
    return end == LostCommitEnd::Stored;
}

void FRMFAC::BTNDEL_Click() {
    guarded([&] {
        IdleMilliseconds = 0;
        WorkInProgress = 0;
        const Grid* SS1 = view_.SS1;
        const int row = SelectedListRow;
        RollDeletion d;
        d.rollNumber = gridCell(SS1, ss1::ROLL_NUM, row);
        d.machineCode = gridCell(SS1, ss1::MACH_CODE, row);
        d.orderSerial = gridCell(SS1, ss1::ORD_SERL, row);
        d.shiftCode = gridCell(SS1, ss1::DAY_GUBUN, row);
        d.jobDate = gridCell(SS1, ss1::JOB_DATE, row);
        d.lotNumber = gridCell(SS1, ss1::LOT_NO, row);
        // The order serial goes into the statement unquoted.
        if (!isPlainNumber(d.orderSerial)) {
            deleteFailed(s_.messages);
            return;
        }
        if (!s_.messages.askYesDefaultNo(
                QStringLiteral("Delete"),
                texts::bilingual(
                    QStringLiteral(
                        "선택하신 자료를 삭제하시겠습니까? 삭제하신자료는 복구할 수 없습니다.     "),
                    QStringLiteral("Do you want to delete? You can not recover deleted data.     ")),
                BoxIcon::Warning))
            return;
        const BoundStatement deletion = rollDeletionStatement(d);
        if (refusedForBadValue(QStringLiteral("Delete"), {&deletion})) return;
        const DbStatus write = runWrite(*TerminalDb, QStringLiteral("roll deletion"), [&]() -> DbStatus {
            return runOnTheListedRoll(*TerminalDb, onPlantServer(), deletion);
        });
        if (!write && write.kind() != DbErrorKind::OutcomeUnknown) {
            deleteFailed(s_.messages);
            return;
        }
        if (!write && !afterLostCommit(ChangeInDoubt::ofDeletion(listedRoll(SS1, row), s_.clock.now()))) return;
        qCInfo(lcTerminal).noquote() << "roll deleted:" << d.rollNumber << "machine" << d.machineCode
                                     << "weight" << gridCell(SS1, ss1::WEIGHT, row) << "lot" << d.lotNumber;
        if (write)
            s_.messages.ok(QStringLiteral("Delete"),
                           texts::bilingual(QStringLiteral("자료를 삭제하였습니다.     "),
                                            QStringLiteral("Delete complete.     ")),
                           BoxIcon::Information);
        view_.LBLWEIGHT->caption = QStringLiteral("0.0");
        backToStartPanel();
    });
}

void FRMFAC::BTNCAN_Click() {
    IdleMilliseconds = 0;
    WorkInProgress = 0;
    showPanels({view_.SP3});
    view_.LBLWEIGHT->caption = QStringLiteral("0.0");
}

void FRMFAC::BTNPRT_Click() {
    guarded([&] {
        IdleMilliseconds = 0;
        WorkInProgress = 0;
        showPanels({view_.SP5});
        const Grid* SS1 = view_.SS1;
        const int row = SelectedListRow;
        RollLabelFields& f = s_.labelFields;
        f.LabelJobDate = gridCell(SS1, ss1::JOB_DATE, row);
        f.LabelRollNo = view_.LBLROLL_NO->caption.trimmed();
        f.LabelStyleNo = gridCell(SS1, ss1::STYLE_NO, row);
        f.LabelCustomerName = gridCell(SS1, ss1::CUSTOMER_SNAME, row);
        f.LabelLotNo = view_.LBLLOT_NO->caption.trimmed();
        f.LabelFabricName = gridCell(SS1, ss1::WS_NAME, row);
        f.LabelComboName = gridCell(SS1, ss1::GUBUN_NAME, row);
        f.LabelWeight = view_.LBLWEIGHT->caption.trimmed();
        f.LabelNeedles = gridCell(SS1, ss1::CHIM_SU, row);
        try {
            openPrintWindow();
        } catch (const PrinterError&) {
            s_.messages.ok(QStringLiteral("Print"),
                           QStringLiteral("설치된 프린터가 없습니다.") + texts::crlf +
                               texts::bilingual(QStringLiteral("프린터를 설치한 후 시도해주십시오.     "),
                                                QStringLiteral("Can not find the printer.     ")),
                           BoxIcon::Warning);
        }
        setAllMachineButtonsNormal();
        backToStartPanel();
        view_.LBLWEIGHT->caption = QStringLiteral("0.0");
    });
}

} // namespace rollterm
