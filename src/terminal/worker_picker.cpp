/*
 * Runs the worker picker panel SP7. open records the target grid and row, sets up the team
 * buttons, loads the chosen section's team into SS2, then hides SP4 and shows SP7. SS2 holds up to
 * 80 workers in ten rows of column pairs: an odd column holds the employee code and the even
 * column beside it holds the name with the code. Only name columns are shown, one page at a time.
 * chooseTeam reloads with another team, move switches pages, and choose writes the code to the
 * target row and returns to SP4.
 */
#include "terminal/worker_picker.h"

#include "frame/number_text.h"
#include "statements/plant_statements.h"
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
    // Index 0 is a blank, so section numbers 1..7 index the table directly; any other number gives
    // empty text.
    static const char16_t* const codes[] = {u"",     u"3011", u"3012", u"3013",
                                            u"3021", u"3022", u"3023", u"3031"};
    return section >= 1 && section <= 7 ? QString::fromUtf16(codes[section]) : QString();
}

BoundStatement workerListQuery(const QString& teamCode) {
    return statements::workerList().bind({{u"team", teamCode}});
}

// Odd columns hold the employee codes the picker reads back; only the name cells beside them are shown.
bool isCodeColumn(int column) {
    return column % 2 == 1;
}

} // namespace

void WorkerPicker::open(PickerTarget target, int row) {
    target_ = target;
    row_ = row;
    load(prepareTeamButtons());
    s_.view.SP7->visible = true;
    s_.view.SP4->visible = false;
}

QString WorkerPicker::prepareTeamButtons() {
    FrmfacView& v = s_.view;
    QString team;
    // A hidden BTN_S button marks the chosen section: its team button hides and its team code is
    // returned. If several are hidden, the highest number wins; if none is hidden, the result is
    // empty text.
    for (int i = 1; i <= 7; ++i) {
        if (v.BTN_S[i]->visible) {
            v.cmdWORKER_TEAM[i]->visible = true;
        } else {
            v.cmdWORKER_TEAM[i]->visible = false;
            team = teamCodeOf(i);
        }
    }
    return team;
}

void WorkerPicker::load(const QString& teamCode) {
    FrmfacView& v = s_.view;
    DbAccess& db = *s_.db;
    s_.guarded([&] {
        // The query runs before SS2 is touched, so on failure the previous team stays listed.
        if (!db.Query(workerListQuery(teamCode))) {
            s_.messages.show(texts::serverError());
            return;
        }
        Grid* g = v.SS2;
        g->setRowCount(0);
        g->setRowCount(kWorkerRows);
        CellPos current;
        if (!db.IsEof()) {
            const int n = db.RecordCount();
            if (n > kMaxWorkers)
                s_.messages.ok(
                    QStringLiteral("Server Error"),
                    texts::bilingual(
                        QStringLiteral("등록된 작업자가 너무 많습니다.  관리자에게 문의 하십시오.     "),
                        QStringLiteral("Too many registered workers, please contact the administrator     ")),
                    BoxIcon::Error);
            // Repaint stays off while cells are written. Resume's destructor turns it back on at
            // scope end, even when a call in the loop throws.
            g->repaintSuspended = true;
            struct Resume {
                Grid* g;
                ~Resume() { g->repaintSuspended = false; }
            } resume{g};
            db.MoveFirst();
            // LBLWORKER holds the same 'name CRLF (code)' text, so a match makes the present
            // worker's cell the active cell.
            const QString present = v.LBLWORKER->caption.trimmed();
            const int placed = std::min(n, kMaxWorkers);
            for (int k = 1; k <= placed; ++k) {
                // Workers fill each pair top to bottom. For example, worker 23 goes to pair 3, row
                // 3, which is grid columns 5 (code) and 6 (name).
                const int pair = (k - 1) / kWorkerRows + 1, row = (k - 1) % kWorkerRows + 1;
                const QString code = db.FieldValue(1).trimmed();
                const QString shown = db.FieldValue(2).trimmed() + texts::crlf + u'(' + code + u')';
                g->setCell(2 * pair - 1, row, code);
                g->setCell(2 * pair, row, shown);
                if (shown == present) current = {2 * pair, row};
                db.MoveNext();
            }
            // Forty workers fit on page one (four pairs of ten), so the page buttons hide. With
            // more, the picker opens on the page holding the present worker: a column below 9
            // gives page one, and column 12 gives move(0).
            if (n <= 40) {
                showColumnPage(*g, 1, kPageColumns, isCodeColumn);
                v.lblEMP_PAGE->caption.clear();
                v.cmdMOVE[0]->visible = false;
                v.cmdMOVE[1]->visible = false;
            } else {
                v.cmdMOVE[0]->visible = true;
                v.cmdMOVE[1]->visible = true;
                move(current.col < 9 ? 1 : 0);
            }
        }
        db.CloseRecordset();
        g->activeCol = current.col;
        g->activeRow = current.row;
    });
}

void WorkerPicker::chooseTeam(int i) {
    FrmfacView& v = s_.view;
    const QString team = teamCodeOf(i);
    for (int j = 1; j <= 7; ++j)
        v.cmdWORKER_TEAM[j]->visible = j != i;
    v.form.setFocus(v.Picture1);
    load(team);
}

void WorkerPicker::move(int i) {
    FrmfacView& v = s_.view;
    const bool first = i == 1;
    // Page two starts at grid column 9, the fifth pair. cmdMOVE[0] is enabled only on page one and
    // cmdMOVE[1] only on page two.
    showColumnPage(*v.SS2, first ? 1 : 9, kPageColumns, isCodeColumn);
    v.lblEMP_PAGE->caption = first ? QStringLiteral("1/2") : QStringLiteral("2/2");
    v.cmdMOVE[0]->enabled = first;
    v.cmdMOVE[1]->enabled = !first;
}

void WorkerPicker::choose(int col, int row) {
    FrmfacView& v = s_.view;
    // Only a name cell chooses a worker; its employee code stands in the hidden cell to its left.
    const QString code = isCodeColumn(col) ? QString() : v.SS2->cell(col - 1, row).trimmed();
    // Tapping a code column or an empty name cell writes nothing, but the picker still closes.
    if (!code.isEmpty()) {
        // ListRow writes to SS1's INS_SCODE column; any other target writes to the board grid SS's
        // WORK_ID column. Both use the row given to open.
        if (target_ == PickerTarget::ListRow)
            v.SS1->setCell(ss1::INS_SCODE, row_, code);
        else
            v.SS->setCell(ss::WORK_ID, row_, code);
        // The panel keeps the whole name cell text, name and code together, which is what load
        // matches on the next time the picker opens.
        v.LBLWORKER->caption = v.SS2->cell(col, row).trimmed();
    }
    v.SP7->visible = false;
    v.SP4->visible = true;
}

} // namespace rollterm
