/*
 * Runs the requirement log window. The constructor builds the layout, sets up the grid columns
 * over SS and binds the element events; Form_Load then opens the database object and resets the
 * criteria. Query, navigation, reset and memo save run inside guarded, so an exception ends the
 * handler with trap's data-management message. A query reads the criteria fields, runs the
 * requirement call, fills the grid through RequirementGrid and shows the four sums it returns.
 * Data_Exit releases the database object, after which query and save throw an AppError. Statements
 * from the window's database objects reach the single statementObserver.
 */
#include "reqlog/requirement_log_window.h"

#include "frame/app_error.h"
#include "frame/number_text.h"
#include "reqlog/common_lists.h"
#include "reqlog/memo_save.h"
#include "statements/requirement_statements.h"

namespace rollterm {
namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

} // namespace

FJFQ0107::FJFQ0107(ConnectionProvider& provider, MessageService& messages, Clock& clock,
                   CodeFinderPopup& popup)
    : provider_(provider), messages_(messages), clock_(clock), popup_(popup),
      form_(QStringLiteral("FJFQ0107")), lookups_(provider, popup, messages, form_) {
    // Order matters: buildElements creates SS, which the grid wraps, and wireEvents attaches
    // handlers to the pointers buildElements set.
    buildElements();
    grid_ = std::make_unique<RequirementGrid>(*SS);
    grid_->setupColumns();
    wireEvents();
    // Reads the window's observer at call time, so an observer assigned after construction still
    // sees the look-up statements.
    lookups_.statementObserver = [this](const QString& s) {
        if (statementObserver) statementObserver(s);
    };
}

FJFQ0107::~FJFQ0107() = default;

void FJFQ0107::trap(const std::exception& e) {
    messages_.show(texts::dataManagementError(describe(e)));
}

void FJFQ0107::wireEvents() {
    BTNQUERY->onClick = [this] { Data_Query(); };
    BTNEXIT->onClick = [this] { Data_Exit(); };
    BTNINIT->onClick = [this] { Data_Insert(); };
    BTNSAVE->onClick = [this] { Data_Save(); };
    // The hidden code combo and the visible name combo are filled in parallel, so choosing in
    // either moves the other to the same index. If the other list is too short to hold that index,
    // it moves to -1.
    CBOTG_CODE->onActivated = [this](int i) {
        CBOTG_CODE->currentIndex = i;
        CBOTG_NAME->currentIndex = i < CBOTG_NAME->items.size() ? i : -1;
    };
    CBOTG_NAME->onActivated = [this](int i) {
        CBOTG_NAME->currentIndex = i;
        CBOTG_CODE->currentIndex = i < CBOTG_CODE->items.size() ? i : -1;
    };
    CBOGUBUN->onActivated = [this](int i) { CBOGUBUN->currentIndex = i; };
    SS->onCellDoubleClick = [this](int, int) { form_.busyPointer = false; };
    // Only edits in the memo column reach the grid model, which Data_Save later hands to
    // saveMarkedMemos.
    SS->onCellEdited = [this](int col, int row, const QString& text) {
        if (col == reqcol::Memo) grid_->editMemo(row, text);
    };
    txtCHIM_CNT->onFocusLost = [this] {
        // The needle count is shown with thousands separators.
        QString t = txtCHIM_CNT->text().trimmed();
        // For example " 12,000 " becomes 12000 and is written back with separators. Empty or
        // non-numeric text fails toLongLong and stays as typed.
        t.remove(u',');
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok) txtCHIM_CNT->setText(formatFixed(static_cast<double>(v), 0, true));
    };
    form_.onKeyDown = [this](int keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    form_.onKeyPress = [this](int& keyAscii) { Form_KeyPress(keyAscii); };

    // Entering the customer field clears both name and code, so the name must be resolved again;
    // leaving the field runs the Enter handling.
    txtCust_NAME->onFocus = [this] {
        txtCust_NAME->setText(QString());
        TxtCust_CODE->setText(QString());
    };
    // The lookup button opens finder row C without a name filter; Enter and focus loss go through
    // customerEnter instead.
    txtCust_NAME->onLookup = [this] { guarded([this] { openFinder('C', *TxtCust_CODE, *txtCust_NAME); }); };
    txtCust_NAME->onKeyDown = [this](int k, int s) { customerKeyDown(k, s); };
    txtCust_NAME->onFocusLost = [this] { customerKeyDown(keys::Enter, 0); };

    TXTBUY_NAME->onLookup = [this] { guarded([this] { openFinder('A', *TXTBUY_CODE, *TXTBUY_NAME); }); };
    TXTBUY_NAME->onKeyDown = [this](int k, int s) { buyerKeyDown(k, s); };
    TXTBUY_NAME->onFocusLost = [this] { buyerKeyDown(keys::Enter, 0); };

    TXTSTYLE_NO->onFocus = [this] {
        TXTSTYLE_NO->setText(QString());
        TXTPO_NO->setText(QString());
    };
    // styleCondition_ is rebuilt first because finder row E reads it to limit styles to the
    // current customer, textile group, progress state and date.
    TXTSTYLE_NO->onLookup = [this] {
        guarded([this] {
            styleCondition_ = BuildStyleCondition();
            openFinder('E', *TXTPO_NO, *TXTSTYLE_NO);
        });
    };
    TXTSTYLE_NO->onKeyDown = [this](int k, int s) { styleKeyDown(k, s); };
    TXTSTYLE_NO->onFocusLost = [this] { styleKeyDown(keys::Enter, 0); };
}

void FJFQ0107::Form_Load() {
    guarded([this] {
        // A new database object on each load; Data_Exit releases it, after which
        // RequirementLogDb() returns null.
        requirementLogDb_ = std::make_unique<DbAccess>();
        requirementLogDb_->statementObserver = [this](const QString& s) {
            if (statementObserver) statementObserver(s);
        };
        requirementLogDb_->SetConnection(provider_);
        ClearGrid();
        sbForm_Default();
    });
}

void FJFQ0107::Form_Activate() {
    form_.busyPointer = false;
}

void FJFQ0107::Form_Unload() {
    // The window is closing already: only the release of the database object matters.
    Data_Exit();
}

void FJFQ0107::Form_KeyDown(int keyCode, int shift) {
    // Enter is left to Form_KeyPress, so it never reaches the command key dispatcher.
    if (keyCode == keys::Enter) return;
    CommandKeyDispatcher(keyTable, *this, messages_).FilterCommandKey(keyCode, shift);
}

void FJFQ0107::Form_KeyPress(int& keyAscii) {
    // Enter moves on like Tab in the criteria; in the grid it is left to the grid.
    if (keyAscii == keys::Enter && form_.focused() != SS) EnterAsTab(keyAscii, form_);
}

bool FJFQ0107::runCommand(const QString& name) {
    const auto& names = standardCommandNames();
    using Command = void (FJFQ0107::*)();
    // The order must match standardCommandNames(): the name found at index i runs the member at
    // the same index. An unknown name runs nothing and returns false.
    static const Command commands[kCommandCount] = {
        &FJFQ0107::Data_Query, &FJFQ0107::Data_Find,   &FJFQ0107::Data_Top,    &FJFQ0107::Data_Previous,
        &FJFQ0107::Data_Next,  &FJFQ0107::Data_Bottom, &FJFQ0107::Data_Insert, &FJFQ0107::Data_Save,
        &FJFQ0107::Data_del,   &FJFQ0107::Data_Print,  &FJFQ0107::Data_Exit};
    for (int i = 0; i < kCommandCount; ++i) {
        if (names[i] == name) {
            (this->*commands[i])();
            return true;
        }
    }
    return false;
}

void FJFQ0107::Data_Query() {
    // fnDataQuery ignores the kind letter, so Query and the four navigation commands all rerun the
    // same query.
    guarded([this] { fnDataQuery(QStringLiteral("V")); });
}
void FJFQ0107::Data_Find() {}
void FJFQ0107::Data_Top() {
    guarded([this] { fnDataQuery(QStringLiteral("F")); });
}
void FJFQ0107::Data_Previous() {
    guarded([this] { fnDataQuery(QStringLiteral("P")); });
}
void FJFQ0107::Data_Next() {
    guarded([this] { fnDataQuery(QStringLiteral("N")); });
}
void FJFQ0107::Data_Bottom() {
    guarded([this] { fnDataQuery(QStringLiteral("L")); });
}

// Bound to BTNINIT as the reset: it empties the grid and restores the default criteria.
void FJFQ0107::Data_Insert() {
    guarded([this] {
        ClearGrid();
        sbForm_Default();
    });
}

void FJFQ0107::Data_Save() {
    guarded([this] {
        // After Data_Exit the object is gone, so saving throws and the trap shows the message.
        if (!requirementLogDb_) throw AppError(QStringLiteral("개체 변수가 설정되지 않았습니다."));
        saveMarkedMemos(*grid_, *requirementLogDb_, messages_);
    });
}

void FJFQ0107::Data_del() {}
void FJFQ0107::Data_Print() {}

void FJFQ0107::Data_Exit() {
    // Releasing the object makes later queries and saves throw; closeRequested leaves the actual
    // close to the form.
    requirementLogDb_.reset();
    form_.closeRequested = true;
}

void FJFQ0107::fnDataQuery(const QString&) {
    // The window has no record navigation: every kind runs the query again.
    fnDataSSQuery();
}

RequirementCriteria FJFQ0107::criteria() const {
    RequirementCriteria c;
    c.date = NOWDate->text();
    c.customerCode = TxtCust_CODE->text();
    // The text of the hidden code combo, which wireEvents keeps on the same index as the visible
    // name combo.
    c.textileGroupCode = CBOTG_CODE->currentText();
    // The index, not the text: -1 after a reset and 0 for the empty first item.
    c.progressIndex = CBOGUBUN->currentIndex;
    c.purchaseOrderNo = TXTPO_NO->text();
    c.buyerCode = TXTBUY_CODE->text();
    // Sent as shown, so it may contain the separators added when the field lost focus.
    c.needleCount = txtCHIM_CNT->text();
    return c;
}

void FJFQ0107::endBusy() {
    form_.busyPointer = false;
    xPanel3->hide();
}

void FJFQ0107::fnDataSSQuery() {
    // The pointer, the notice and the refresh come before the query, so the notice is painted
    // while the call runs.
    form_.busyPointer = true;
    xPanel3->show();
    form_.refresh();
    // Set only once the recordset is open, so the catch closes a recordset only when one exists.
    bool opened = false;
    try {
        if (!requirementLogDb_) throw AppError(QStringLiteral("개체 변수가 설정되지 않았습니다."));
        DbAccess& db = *requirementLogDb_;
        const DbStatus query = db.Query(requirementCall(criteria()));
        // A failed status returns before the totals and the grid are touched, so the previous
        // result stays visible.
        if (!query) {
            endBusy();
            // A criterion the database cannot take as written (a damaged paste) was never sent.
            messages_.show(query.error().isBadValue() ? texts::badValue(texts::requirementServerError().title)
                                                      : texts::requirementServerError());
            return;
        }
        opened = true;
        // Painting is suspended for the fill and restored both here and in the catch. The totals
        // are zeroed first, so a fill that throws leaves 0.0 rather than stale sums.
        SS->repaintSuspended = true;
        resetTotals();
        const QuantitySums grand = grid_->fill(db);
        showTotals(grand);
        SS->repaintSuspended = false;
        db.CloseRecordset();
        form_.setFocus(SS);
        endBusy();
    } catch (const std::exception& e) {
        endBusy();
        SS->repaintSuspended = false;
        if (opened && requirementLogDb_) requirementLogDb_->CloseRecordset();
        trap(e);
    }
}

void FJFQ0107::resetTotals() {
    for (Element* t : {lblTALLOC, lblTDCHUL, lblTTCHUL, lblTJAN}) {
        // The reset text uses one decimal, like the sums showTotals writes.
        t->caption = QStringLiteral("0.0");
        t->foreground = kBlack;
    }
}

void FJFQ0107::showTotals(const QuantitySums& grand) {
    const std::pair<Element*, double> totals[] = {{lblTALLOC, grand.orderQty},
                                                  {lblTDCHUL, grand.todayOut},
                                                  {lblTTCHUL, grand.totalOut},
                                                  {lblTJAN, grand.remaining}};
    for (const auto& [label, sum] : totals) {
        label->caption = formatFixed(sum, 1, true);
        // A negative sum, for example a remaining quantity of -12.5, turns red; zero and positive
        // sums are black.
        label->foreground = sum < 0 ? kRed : kBlack;
    }
}

void FJFQ0107::sbForm_Default() {
    // Refills the textile group lists from the database on every reset, not only at load.
    LoadCriteriaLists();
    // Today's date from the injected clock, in the yyyy/MM/dd shape the date field's mask expects.
    NOWDate->setText(clock_.now().date().toString(QStringLiteral("yyyy/MM/dd")));
    // The buyer fields and the needle count are not cleared here; the date, customer, style and
    // progress criteria are reset.
    TxtCust_CODE->setText(QString());
    txtCust_NAME->setText(QString());
    TXTSTYLE_NO->setText(QString());
    TXTPO_NO->setText(QString());
    // -1 leaves the progress combo with no item selected.
    CBOGUBUN->currentIndex = -1;
    resetTotals();
    xPanel3->hide();
}

void FJFQ0107::LoadCriteriaLists() {
    FillCodeNameLists(*CBOTG_CODE, *CBOTG_NAME, statements::textileGroups().bind({}), provider_, messages_,
                      [this](const QString& s) {
                          if (statementObserver) statementObserver(s);
                      });
    CBOGUBUN->clear();
    // BuildStyleCondition maps the second and third items to a progress state; the empty first
    // item, the fourth item or anything else means any state.
    CBOGUBUN->items = {QString(), QStringLiteral("진행"), QStringLiteral("미진행"), QStringLiteral("보류")};
}

void FJFQ0107::ClearGrid() {
    grid_->clear();
}

} // namespace rollterm
