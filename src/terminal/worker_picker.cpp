// The worker picker: the workers of a section's worker team, forty to a page, with team buttons for the other
// sections; a tap writes the worker into the roll panel and into the grid row the panel was filled from.

#include "terminal/frmfac.h"

#include "frame/number_text.h"
#include "terminal/board_query.h"
#include "terminal/lot_grid.h"
#include "terminal/shift_list_query.h"

namespace rollterm {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kWorkerRows = 10;
constexpr int kMaxWorkers = 80; // eight column pairs
constexpr int kPageColumns = 8; // four workers across a page

// The worker team of each production section (team button i = section button i).
QString teamCodeOf(int section) {
    static const char16_t* const codes[] = {u"",     u"3011", u"3012", u"3013",
                                            u"3021", u"3022", u"3023", u"3031"};
    return section >= 1 && section <= 7 ? QString::fromUtf16(codes[section]) : QString();
}

QString workerListQuery(const QString& teamCode) {
    const QString crlf = u"\r\n"_s;
    return u" SELECT TEAM_CODE, EMP_CODE, EMP_KNAME "_s + crlf + u" FROM TCFUSER A "_s + crlf +
           u" WHERE USE_OX = '0' AND TEAM_CODE = '"_s + sqlQuoted(teamCode) + u"' "_s + crlf +
           u" ORDER BY TEAM_CODE, EMP_KNAME "_s;
}

// Odd columns hold the employee codes the picker reads back; only the name cells beside them are shown.
bool isCodeColumn(int column) {
    return column % 2 == 1;
}

} // namespace

void FRMFAC::OpenWorkerPicker() {
    PickerTarget = view_.SPUP->visible ? 1 : 0;
    const QString team = PrepareTeamButtons();
    LoadWorkerList(team);
    view_.SP7->visible = true;
    view_.SP4->visible = false;
}

QString FRMFAC::PrepareTeamButtons() {
    QString team;
    for (int i = 1; i <= 7; ++i) {
        if (view_.BTN_S[i]->visible) {
            view_.cmdWORKER_TEAM[i]->visible = true;
        } else {
            view_.cmdWORKER_TEAM[i]->visible = false;
            team = teamCodeOf(i);
        }
    }
    return team;
}

void FRMFAC::LoadWorkerList(const QString& teamCode) {
    guarded([&] {
        if (!TerminalDb->OpenRecordset(workerListQuery(teamCode), 1, 3)) {
            s_.messages.show(texts::serverError());
            return;
        }
        Grid* g = view_.SS2;
        g->setRowCount(0);
        g->setRowCount(kWorkerRows);
        CellPos current;
        if (!TerminalDb->IsEof()) {
            const int n = TerminalDb->RecordCount();
            if (n > kMaxWorkers)
                s_.messages.ok(
                    QStringLiteral("Server Error"),
                    texts::bilingual(
                        QStringLiteral("등록된 작업자가 너무 많습니다.  관리자에게 문의 하십시오.     "),
                        QStringLiteral("Too many registered workers, please contact the administrator     ")),
                    BoxIcon::Error);
            g->repaintSuspended = true;
            struct Resume {
                Grid* g;
                ~Resume() { g->repaintSuspended = false; }
            } resume{g};
            TerminalDb->MoveFirst();
            const QString present = view_.LBLWORKER->caption.trimmed();
            const int placed = std::min(n, kMaxWorkers);
            for (int k = 1; k <= placed; ++k) {
                const int pair = (k - 1) / kWorkerRows + 1, row = (k - 1) % kWorkerRows + 1;
                const QString code = TerminalDb->FieldValue(1).trimmed();
                const QString shown = TerminalDb->FieldValue(2).trimmed() + texts::crlf + u'(' + code + u')';
                g->setCell(2 * pair - 1, row, code);
                g->setCell(2 * pair, row, shown);
                if (shown == present) current = {2 * pair, row};
                TerminalDb->MoveNext();
            }
            if (n <= 40) {
                showColumnPage(*g, 1, kPageColumns, isCodeColumn);
                view_.lblEMP_PAGE->caption.clear();
                view_.cmdMOVE[0]->visible = false;
                view_.cmdMOVE[1]->visible = false;
            } else {
                view_.cmdMOVE[0]->visible = true;
                view_.cmdMOVE[1]->visible = true;
                cmdMOVE_Click(current.col < 9 ? 1 : 0);
            }
        }
        TerminalDb->CloseRecordset();
        g->activeCol = current.col;
        g->activeRow = current.row;
    });
}

void FRMFAC::cmdWORKER_TEAM_Click(int i) {
    const QString team = teamCodeOf(i);
    for (int j = 1; j <= 7; ++j)
        view_.cmdWORKER_TEAM[j]->visible = j != i;
    view_.form.setFocus(view_.Picture1);
    LoadWorkerList(team);
}

void FRMFAC::cmdMOVE_Click(int i) {
    const bool first = i == 1;
    showColumnPage(*view_.SS2, first ? 1 : 9, kPageColumns, isCodeColumn);
    view_.lblEMP_PAGE->caption = first ? QStringLiteral("1/2") : QStringLiteral("2/2");
    view_.cmdMOVE[0]->enabled = first;
    view_.cmdMOVE[1]->enabled = !first;
}

void FRMFAC::SS2_Click(int col, int row) {
    // Only a name cell chooses a worker; its employee code stands in the hidden cell to its left.
    const QString code = isCodeColumn(col) ? QString() : view_.SS2->cell(col - 1, row).trimmed();
    if (!code.isEmpty()) {
        if (PickerTarget == 1)
            view_.SS1->setCell(ss1::INS_SCODE, SelectedListRow, code);
        else
            view_.SS->setCell(ss::WORK_ID, SelectedOrderRow, code);
        view_.LBLWORKER->caption = view_.SS2->cell(col, row).trimmed();
    }
    view_.SP7->visible = false;
    view_.SP4->visible = true;
}

} // namespace rollterm
