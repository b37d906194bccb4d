#pragma once
// The customer daily requirement log window FJFQ0107: criteria, the requirement grid with subtotals and four
// totals, the memo save and the code finders of the customer, style and buyer fields. It is opened from the
// main window's date label and works independently of the terminal's state.

#include "frame/clock.h"
#include "frame/db_access.h"
#include "frame/message_service.h"
#include "frame/view_elements.h"
#include "reqlog/code_finder.h"
#include "reqlog/command_keys.h"
#include "reqlog/requirement_grid.h"
#include "reqlog/requirement_query.h"

#include <memory>

namespace rollterm {

namespace texts {
// The requirement log's own box when the procedure cannot be run.
inline MessageBox requirementServerError() {
    return {QStringLiteral("서버 오류"),
            QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     "),
            BoxIcon::Error, BoxButtons::Ok};
}
} // namespace texts

class FJFQ0107 final : public DataWindow {
  public:
    FJFQ0107(ConnectionProvider& provider, MessageService& messages, Clock& clock, CodeFinderPopup& popup);
    ~FJFQ0107() override;
    FJFQ0107(const FJFQ0107&) = delete;
    FJFQ0107& operator=(const FJFQ0107&) = delete;

    ViewForm& form() { return form_; }

    // Window events.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int keyCode, int shift);
    void Form_KeyPress(int& keyAscii);

    // The standard command set.
    void Data_Query();
    void Data_Find();
    void Data_Top();
    void Data_Previous();
    void Data_Next();
    void Data_Bottom();
    void Data_Insert();
    void Data_Save();
    void Data_del();
    void Data_Print();
    void Data_Exit();
    bool runCommand(const QString& name) override;

    void fnDataQuery(const QString& kind);
    void fnDataSSQuery();
    void sbForm_Default();
    BoundStatement BuildStyleCondition() const;

    // The criteria as they stand, for the requirement procedure.
    RequirementCriteria criteria() const;

    // Null once Data_Exit has released it.
    DbAccess* RequirementLogDb() const { return requirementLogDb_.get(); }
    RequirementGrid& requirementGrid() { return *grid_; }
    // Key bindings of the standard commands (shown in the window's key hint).
    CommandKeyTable keyTable = CommandKeyTable::requirementLogBindings();
    // Sees every statement the window issues, through any of its database objects.
    std::function<void(const QString&)> statementObserver;

    // View elements, named as the window's design names them.
    Element* xPanel1;
    Element* lTitle1;
    TextBox* NOWDate;
    Element* lTitle13;
    TextBox* txtCust_NAME;
    TextBox* TxtCust_CODE;
    Element* lTitle2;
    ComboBox* CBOTG_NAME;
    ComboBox* CBOTG_CODE;
    Element* lTitle9;
    TextBox* TXTBUY_NAME;
    TextBox* TXTBUY_CODE;
    Element* lTitle10;
    TextBox* txtCHIM_CNT;
    Element* lTitle4;
    ComboBox* CBOGUBUN;
    Element* lTitle3;
    TextBox* TXTSTYLE_NO;
    TextBox* TXTPO_NO;
    Element* BTNQUERY;
    Element* BTNEXIT;
    Element* BTNINIT; // the criteria reset, as F4
    Element* BTNSAVE; // the memo save, as F3
    Element* xPanel2;
    Grid* SS;
    Element* lTitle7;
    Element* lblTALLOC;
    Element* lTitle5;
    Element* lblTDCHUL;
    Element* lTitle6;
    Element* lblTTCHUL;
    Element* lTitle8;
    Element* lblTJAN;
    Element* lblKeys;
    Element* xPanel3;
    Element* lblBusy1;
    Element* lblBusy2;
    Element* picBusy;

  private:
    void buildElements();
    void wireEvents();
    void LoadCriteriaLists();
    void ClearGrid();
    void resetTotals();
    void showTotals(const QuantitySums& grand);
    void endBusy();
    void trap(const std::exception& e);
    // The window's error trap: an error ends the handler with the standard error message.
    template <class F> void guarded(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            trap(e);
        }
    }

    // Code finder fields.
    FinderRequest finderRow(char row) const;
    void lookupField(TextBox& name, TextBox& code,
                     char finderRowOnEnter); // Enter in the buyer or style field
    void customerEnter();
    void buyerKeyDown(int keyCode, int shift);
    void customerKeyDown(int keyCode, int shift);
    void styleKeyDown(int keyCode, int shift);
    bool openFinder(char row, TextBox& code, TextBox& name);
    int lookup(TextBox& code, TextBox& name, const statements::CodeNameTable& table,
               const std::optional<BoundStatement>& condition);

    ConnectionProvider& provider_;
    MessageService& messages_;
    Clock& clock_;
    CodeFinderPopup& popup_;
    ViewForm form_;
    std::unique_ptr<RequirementGrid> grid_;
    std::unique_ptr<DbAccess> requirementLogDb_;
    CodeLookups lookups_;
    BoundStatement styleCondition_; // built at every key-down of the style field
};

} // namespace rollterm
