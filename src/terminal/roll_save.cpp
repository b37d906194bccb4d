// Saving a new roll: the lot and weight checks, the insert in one transaction, the label, the start panel.

#include "terminal/frmfac.h"

#include "frame/db_transaction.h"
#include "frame/log_categories.h"
#include "frame/stored_check.h"
#include "frame/number_text.h"
#include "terminal/board_query.h"
#include "terminal/roll_store.h"
#include "terminal/roll_weight.h"
#include "terminal/rolls_in_doubt.h"

namespace rollterm {
namespace {

void saveMessage(MessageService& m, const QString& korean, const QString& english) {
    m.ok(QStringLiteral("Save"), texts::bilingual(korean, english), BoxIcon::Warning);
}

void saveFailed(MessageService& m) {
    saveMessage(m, QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     "),
                QStringLiteral("Could not be saved. Please try again.     "));
}

} // namespace

void FRMFAC::BTNSAVE_Click() {
    guarded([&] {
        FrmfacView& v = view_;
        if (v.LBLLOT_NO->caption.trimmed().isEmpty()) {
            saveMessage(s_.messages, QStringLiteral("LOT NO를 입력하여 주십시오.     "),
                        QStringLiteral("Enter the LOT NO.     "));
            return;
        }
        const std::optional<float> weight = scaleWeightOfCaption(v.LBLWEIGHT->caption);
        if (!weight || *weight < 1.0f || *weight > 40.0f) {
            saveMessage(s_.messages, QStringLiteral("중량을 입력하여 주십시오.     "),
                        QStringLiteral("Enter the weight.     "));
            return;
        }
        const Grid* SS = v.SS;
        const int row = SelectedOrderRow;
        RollRecord r;
        r.jobDate = gridCell(SS, ss::ORDER_DATE, row);
        r.machineCode = gridCell(SS, ss::MACH_CODE, row);
        r.orderSerial = gridCell(SS, ss::SERL, row);
        r.shiftCode = gridCell(SS, ss::DAY_GUBUN, row);
        r.workerCode = gridCell(SS, ss::WORK_ID, row);
        r.rollNumber = v.LBLROLL_NO->caption.trimmed();
        r.lotNumber = v.LBLLOT_NO->caption.trimmed();
        r.rpm = v.LBLRPM->caption.trimmed();
        r.rollCount = v.LBLROLL_COUNT->caption.trimmed();
        // RPM, roll counter and order serial go into the statement unquoted: each must be a plain number.
        if (!isPlainNumber(r.rpm) || !isPlainNumber(r.rollCount) || !isPlainNumber(r.orderSerial)) {
            saveMessage(s_.messages,
                        QStringLiteral("RPM 또는 카운트가 숫자가 아닙니다. 다시 입력하여 주십시오.     "),
                        QStringLiteral("RPM or COUNT is not a number. Please enter it again.     "));
            return;
        }
        // A lot or code the database cannot store as written (a damaged scan or list entry): nothing is sent.
        r.inspectionRoom = InspectionRoomCode();
        const BoundStatement insert = rollInsert(r);
        if (refusedForBadValue(QStringLiteral("Save"), {&insert})) return;

        IdleMilliseconds = 0;
        WorkInProgress = 0;
        r.scaleWeight = *weight;
        r.billedWeight = CorrectedRollWeight(*weight, gridCell(SS, ss::COM_CODE, row));

        bool usedUp = false;
        const DbStatus write = runWrite(*TerminalDb, QStringLiteral("roll save"), [&]() -> DbStatus {
            const DbResult<RollStored> stored = storeRollUnderFreeNumber(*TerminalDb, r);
            if (!stored) return stored.error();
            usedUp = *stored == RollStored::NumbersUsedUp;
            if (usedUp) return refused(QStringLiteral("the machine's roll numbers of the date are used up"));
            return Done{};
        });
        if (!write && !(write.kind() == DbErrorKind::OutcomeUnknown && rollStoredAfterLostLink(r))) {
            if (usedUp)
                s_.messages.show(texts::rollNumbersUsedUp());
            else if (write.error().isBadValue())
                s_.messages.show(texts::badValue(QStringLiteral("Save")));
            else if (write.kind() != DbErrorKind::OutcomeUnknown)
                // Also a link lost before the COMMIT was sent (under the BEGIN or the INSERT itself): the old
                // session may still hold the inserted row, but without a COMMIT it can only end in a rollback
                // (the terminal's own, or the server's when it ends the session), so the roll is plainly not
                // saved and never in doubt.
                saveFailed(s_.messages);
            backToStartPanel();
            return;
        }
        qCInfo(lcTerminal).noquote() << "roll saved:" << r.rollNumber << "machine" << r.machineCode
                                     << "weight" << formatShortest(r.billedWeight) << "kg (scale"
                                     << formatShortest(r.scaleWeight) << "kg)";
        v.LBLROLL_NO->caption = r.rollNumber; // another terminal may have taken the number shown
        showPanels({v.SP5});
        RollLabelFields& f = s_.labelFields;
        f.LabelJobDate = r.jobDate;
        f.LabelRollNo = r.rollNumber;
        f.LabelStyleNo = gridCell(SS, ss::STYLE_NO, row);
        f.LabelCustomerName = gridCell(SS, ss::CUSTOMER_SNAME, row);
        f.LabelLotNo = r.lotNumber;
        f.LabelFabricName = gridCell(SS, ss::WS_NAME, row);
        f.LabelComboName = gridCell(SS, ss::GUBUN_NAME, row);
        f.LabelWeight = formatShortest(r.billedWeight);
        openPrintWindow();
        setAllMachineButtonsNormal();
        backToStartPanel();
        v.LBLWEIGHT->caption = QStringLiteral("0.0");
    });
}

bool FRMFAC::rollStoredAfterLostLink(const RollRecord& r) {
    // The link dropped while the commit was under way: the roll may or may not be stored. It is never sent
    // again; the reopened connection tells which it is, and the operator is told.
    // Decided by the roll itself, not its number: another terminal may have saved its own roll under the same
    // number while this one was cut off. On the plant's server the row is read under a lock: while the old
    // session may still commit, it holds the row, and the roll goes into the ledger of rolls in doubt instead
    // of being called "not saved" from a version of the row before the write.
    DbResult<RollFate> fate = RollFate::StillHeld;
    if (onPlantServer()) {
        fate = rollFateByLockingRead(*TerminalDb, r, kDoubtLockTimeoutMs);
    } else {
        const DbResult<bool> stored = rollStoredAsWritten(*TerminalDb, r);
        if (stored) fate = *stored ? RollFate::Stored : RollFate::NotStored;
        else fate = stored.error();
    }
    qCWarning(lcTerminal).noquote() << "roll" << r.rollNumber << "machine" << r.machineCode
                                    << "after the lost connection:"
                                    << (!fate                            ? "unknown"
                                        : *fate == RollFate::Stored      ? "stored"
                                        : *fate == RollFate::NotStored   ? "not stored"
                                                                         : "still held by the old session");
    if (fate && *fate == RollFate::Stored) {
        saveMessage(s_.messages,
                    QStringLiteral("서버 연결이 끊어졌으나 단번 ") + r.rollNumber +
                        QStringLiteral(" 은(는) 저장되었습니다.     "),
                    QStringLiteral("The server connection was lost, but roll ") + r.rollNumber +
                        QStringLiteral(" was saved.     "));
        return true;
    }
    if (fate && *fate == RollFate::NotStored)
        saveMessage(s_.messages,
                    QStringLiteral("서버 연결이 끊어져 단번 ") + r.rollNumber +
                        QStringLiteral(" 은(는) 저장되지 않았습니다. 다시시도하여주십시오.     "),
                    QStringLiteral("The server connection was lost: roll ") + r.rollNumber +
                        QStringLiteral(" was not saved. Please try again.     "));
    else
        keepRollInDoubt(r);
    return false;
}

bool FRMFAC::onPlantServer() const {
    return readsUnderLock(s_.provider.options());
}

void FRMFAC::keepRollInDoubt(const RollRecord& r) {
    // The outcome could not be decided: the roll goes into the ledger with every value written for it, so that
    // it can be settled by its stored row. The operator does not enter it again (it may be stored already).
    const RollInDoubt d = RollInDoubt::of(r, s_.clock.now());
    const bool kept = s_.rollsInDoubt && s_.rollsInDoubt->add(d);
    if (kept) {
        saveMessage(s_.messages,
                    QStringLiteral("서버 연결이 끊어져 단번 ") + r.rollNumber +
                        QStringLiteral(" 의 저장 여부를 확인할 수 없습니다.  단말기가 이 롤을 보관하고 연결이 "
                                       "돌아오면 확인합니다.  다시 입력하지 마십시오.     "),
                    QStringLiteral("The server connection was lost: could not check whether roll ") +
                        r.rollNumber +
                        QStringLiteral(" was saved. The terminal keeps this roll and will settle it once the "
                                       "connection is back. Do not enter it again.     "));
    } else {
        // Without a ledger to keep it, the roll is left to the operator, as before.
        qCCritical(lcTerminal).noquote() << "roll" << r.rollNumber << "machine" << r.machineCode
                                         << "is in doubt and could not be kept in the ledger";
        saveMessage(
            s_.messages,
            QStringLiteral("서버 연결이 끊어져 단번 ") + r.rollNumber +
                QStringLiteral(" 의 저장 여부를 확인할 수 없습니다.  생산 목록을 확인하여 주십시오.     "),
            QStringLiteral("The server connection was lost: could not check whether roll ") + r.rollNumber +
                QStringLiteral(" was saved. Please check the shift list.     "));
    }
    refreshRollsInDoubt();
}

void FRMFAC::BTNCANCEL_Click() {
    IdleMilliseconds = 0;
    WorkInProgress = 0;
    backToStartPanel();
    setAllMachineButtonsNormal();
}

} // namespace rollterm
