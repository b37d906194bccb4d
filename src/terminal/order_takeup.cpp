// Taking up a work order from the board: the roll-entry panel opens with the order's data and the next roll
// number.

#include "terminal/frmfac.h"

#include "frame/number_text.h"
#include "terminal/board_query.h"
#include "terminal/roll_number.h"
#include "terminal/roll_store.h"

namespace rollterm {
namespace {

// The font shrinks as the caption grows: 58 characters get 12, 59 get 11, and 96 or more get 8.
double fabricNameFontSize(int length) {
    if (length >= 96) return 8;
    if (length >= 87) return 9;
    if (length >= 73) return 10;
    if (length >= 59) return 11;
    return 12;
}

double numberOrZero(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : text.trimmed().toDouble();
}

// The inspection room of a terminal by the last three characters of its address.
int inspectionRoomForAddress(const QString& ip) {
    // Text that is not a number converts to 0 and falls to room 4. Addresses ending 161 to 166 map
    // in pairs to rooms 1, 2 and 3.
    const int n = static_cast<int>(ip.right(3).toDouble());
    switch (n) {
    case 161:
    case 162:
        return 1;
    case 163:
    case 164:
        return 2;
    case 165:
    case 166:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// Opens the roll-entry panel for board row `i`, records the row as selected, and fills the panel's
// labels from the row. Confirmation is asked only in the cases below. It stops at an over-produced
// order or when no roll number is left; otherwise it selects the terminal's inspection room.
void FRMFAC::BTNORD_Click(int i) {
    guarded([&] {
        const Grid* SS = view_.SS;
        const QString crlf = texts::crlf;
        // The needle count is reset first and only takes the row's CHIM_SU further down, after the
        // row has been read.
        s_.labelFields.LabelNeedles = QStringLiteral("0");
        IdleMilliseconds = 0;
        WorkInProgress = 1;
        showPanels({view_.SP4});
        view_.SPINS->visible = true;
        view_.SPUP->visible = false;
        SelectedOrderRow = i;
        view_.SS->activeRow = i;

        view_.LBLSNAME->caption = gridCell(SS, ss::SNAME, i);
        view_.SSPanel23->background =
            gridCell(SS, ss::COM_CODE, i) == u"0002" ? Rgb{255, 255, 192} : Rgb{192, 255, 255};
        // The name's second part is held back here, so the question shows only the first part
        // while the label shows both.
        const QString remaining = gridCell(SS, ss::SNAME1, i);
        QString q = QStringLiteral("선택하신 작지정보는 ") + crlf + QStringLiteral("작지정보 : ") +
                    ProductionDate() + u' ' + view_.LBLDN->caption.trimmed() + crlf +
                    QStringLiteral("원단명 : ") + view_.LBLSNAME->caption.trimmed() + crlf;
        view_.LBLMAKEDATE->caption =
            view_.LBLDATE1->caption.trimmed() + u' ' + view_.LBLDN->caption.trimmed();
        QString worker = gridCell(SS, ss::EMP_KNAME, i);
        q += QStringLiteral("작업자 : ") + worker + QStringLiteral(" 입니다. ") + crlf;
        // Only a non-empty worker name gets the work id on a second line; the question above uses
        // the bare name.
        if (!worker.isEmpty()) worker += crlf + u'(' + gridCell(SS, ss::WORK_ID, i) + u')';
        view_.LBLWORKER->caption = worker;

        QString& name = view_.LBLSNAME->caption;
        // A first part shorter than 51 characters puts the rest on a new line. The font size is
        // then chosen from the full length, line break included.
        name += name.size() < 51 ? crlf + remaining : remaining;
        view_.LBLSNAME->fontSize = fabricNameFontSize(name.size());

        view_.LBLRPM->caption = gridCell(SS, ss::RPM, i);
        view_.LBLLOT_NO->caption = gridCell(SS, ss::LOT_NO, i);
        view_.LBLROLL_COUNT->caption = gridCell(SS, 19, i);

        const double target = numberOrZero(SS->cell(ss::ORDER_KG, i));
        const double made = numberOrZero(SS->cell(ss::WEIGHT, i));
        // The question shows the shortfall: a target of 500 with 480 made shows "20".
        q += QStringLiteral("미달량 : ") + formatShortest(target - made) + crlf +
             QStringLiteral("이작지정보로 작업하시겠습니까?");
        s_.labelFields.LabelNeedles = SS->cell(ss::CHIM_SU, i);

        // With a shortfall left and the shift unchanged, the roll entry opens without asking.
        // Otherwise No returns to the board.
        if (target - made <= 0 || !IsShiftUnchanged()) {
            if (!s_.messages.askYes(QStringLiteral("Message"), q)) {
                backToBoard();
                return;
            }
        }
        // The alert colour on the order's button refuses the roll even after the operator answered
        // Yes.
        if (view_.BTNORD[i]->background == kOrderAlert) {
            s_.messages.ok(QStringLiteral("Warning"),
                           QStringLiteral("오버 생산되었습니다 !\n\nOverProduction !"), BoxIcon::Warning);
            backToBoard();
            return;
        }
        NextRollNumber(i);
        // NextRollNumber clears the label when no number can be given, so an empty caption means
        // entry cannot go on.
        if (view_.LBLROLL_NO->caption.isEmpty()) {
            backToBoard();
            return;
        }
        selectInspectionRoom(inspectionRoomForAddress(TerminalIp));
    });
}

void FRMFAC::NextRollNumber(int row) {
    guarded([&] {
        const Grid* SS = view_.SS;
        // A failed read is treated like a machine and date with no rolls: nextRollSequence
        // receives an empty string.
        const DbResult<QString> read = highestRollNumber(*TerminalDb, gridCell(SS, ss::MACH_CODE, row),
                                                         gridCell(SS, ss::ORDER_DATE, row));
        const QString highest = read ? *read : QString();
        const std::optional<QString> sequence = nextRollSequence(highest);
        if (!sequence) {
            // 99 rolls of this machine and date are numbered: a wider number would not fit the reprint box.
            view_.LBLROLL_NO->caption.clear();
            s_.messages.show(texts::rollNumbersUsedUp());
            return;
        }
        // The number is built from the machine's name, the production date and the new sequence.
        view_.LBLROLL_NO->caption = rollNumber(gridCell(SS, ss::MACH_NAME, row), ProductionDate(), *sequence);
    });
}

} // namespace rollterm
