// Customer, style and buyer look-ups of the requirement log window: exact look-ups on the real engine, the
// finder popup (its choice scripted) and the customer/style interplay.
#include "reqlog_fixture.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The tables are filled with rows that the tests below count on, and then the window is loaded.
// Every expected code, row count and purchase order in this file traces back to these rows.
class Lookups : public RequirementWindow {
  protected:
    void SetUp() override {
        RequirementWindow::SetUp();
        // The O'HARA row is written with a doubled quote inside the SQL literal;
        // `QuotesInTypedNames` looks it up by the name as typed.
        exec(QStringLiteral("INSERT INTO MK_BUYER VALUES ('B01', 'NORTHWIND'), ('B02', 'NORTHWIND GOLF'), "
                            "('B03', 'KESTREL'), "
                            "('B04', 'O''HARA')"));
        // C03 alone has 'N' in its third value, so the selling condition keeps four of the five
        // customers. C01 and C05 share a name, so an exact look-up of that name has two
        // candidates.
        exec(QStringLiteral(
            "INSERT INTO TSL15 VALUES ('C01', '한빛섬유', 'Y', 'Y'), ('C02', '한빛텍스', 'Y', 'Y'), "
            "('C03', '한빛상사', 'N', 'Y'), ('C04', '대한방직', 'Y', 'Y'), ('C05', '한빛섬유', 'Y', 'Y')"));
        // ST-100 belongs both to C01 (PO-1) and to C04 (PO-3), which is what lets a style survive
        // a change between those two customers; PO-2 is not made and has no date.
        exec(QStringLiteral("INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, MAKE_DATE) VALUES "
                            "('PO-1', 'C01', 'ST-100', 'Y', '2026/03/01'), "
                            "('PO-2', 'C01', 'ST-200', 'N', NULL), ('PO-3', 'C04', 'ST-100', 'Y', NULL), "
                            "('PO-4', 'C01', 'ST-300', 'Y', '2026/04/01')"));
        // PO-1 and PO-4 get group T1 and PO-2 gets group T2; PO-3 has no worksheet row, so any
        // group filter leaves it out.
        exec(QStringLiteral("INSERT INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, TG_CODE) VALUES "
                            "('PO-1', 'C01', 1, 'T1'), ('PO-2', 'C01', 1, 'T2'), ('PO-4', 'C01', 1, 'T1')"));
        load();
    }
    FJFQ0107& w() { return *window; }
    // The operator enters a field, types and presses Enter.
    void enterText(TextBox* field, const QString& text) {
        // Focuses first because entering a field can clear it (see
        // `EnteringCustomerOrStyleClearsThemAtOnce`); typing then fills the field and Enter runs
        // the look-up.
        focus(field);
        type(field, text);
        pressEnter(field);
    }
    void chooseCustomer(const QString& name) {
        enterText(w().txtCust_NAME, name);
        // Moving on to the group list makes the window leave the customer field, as the operator
        // would after choosing.
        focus(w().CBOTG_NAME);
    }
    // Chooses a textile group by its code in the name list (the lists are kept in step).
    void selectGroup(const char* code) {
        // The code is searched in `CBOTG_CODE` and the same index is activated on `CBOTG_NAME`,
        // which relies on the two lists holding entries in the same order.
        const int i = w().CBOTG_CODE->items.indexOf(QString::fromUtf8(code));
        ASSERT_GE(i, 0) << code;
        w().CBOTG_NAME->onActivated(i);
    }
    void chooseStyle(const QString& style) {
        enterText(w().TXTSTYLE_NO, style);
        // Leaving the style field for the query button ends the style entry without running a
        // query.
        focus(w().BTNQUERY);
    }
};

// Some built conditions end with a carriage return and line feed, and the expectations compare
// them exactly.
const QString kCrLf = QStringLiteral("\r\n");

TEST_F(Lookups, FinderSettingsOfRowsAToF) {
    const QString selling = QStringLiteral("SELL_COM = 'Y' AND TRANS_GUBUN = 'Y'");
    // A: buyer button; B: buyer Enter without an exact match.
    w().TXTBUY_NAME->onLookup();
    // The padding spaces are trimmed before the LIKE is built, giving 'NO%' in row B.
    enterText(w().TXTBUY_NAME, QStringLiteral(" NO "));
    // C: customer button; D: customer Enter without an exact match.
    w().txtCust_NAME->onLookup();
    // Under the selling condition, 한빛 prefixes C01, C02 and C05, so row D lists three customers.
    enterText(w().txtCust_NAME, QStringLiteral("한빛"));
    // E: style button; F: style Enter (no customer chosen, so nothing matches).
    w().TXTSTYLE_NO->onLookup();
    enterText(w().TXTSTYLE_NO, QStringLiteral("ST"));
    ASSERT_EQ(popup.calls.size(), 6u);

    // The settings but the condition, and the condition's text.
    auto expected = [](const char* title, const char* table, const char* code, const char* name,
                       QString condition, const char* codeHeader, double codeWidth, const char* nameHeader,
                       double nameWidth, const char* mode) {
        // The key, scope and mode number are the same for every row; only the title, table,
        // fields, columns, condition and mode letter vary.
        CodeFinderSettings s;
        s.title = QString::fromUtf8(title);
        s.tableName = QString::fromUtf8(table);
        s.codeField = QString::fromUtf8(code);
        s.nameField = QString::fromUtf8(name);
        s.keyLetter = QStringLiteral("N");
        s.modeLetter = QString::fromUtf8(mode);
        s.scopeLetter = QStringLiteral("A");
        s.modeNumber = 1;
        s.codeColumn = {QString::fromUtf8(codeHeader), codeWidth};
        s.nameColumn = {QString::fromUtf8(nameHeader), nameWidth};
        return std::pair(s, condition);
    };
    // With no customer chosen, the style condition compares COM_CODE with an empty code, which no
    // style row has, so rows E and F list nothing.
    const QString noCustomer = QStringLiteral("COM_CODE = '' ");
    // Titles, table and field letter case, header spacing and trailing spaces differ between the
    // button row and the Enter row of a field. For example, rows C and D use TSL15 and tsl15 with
    // modes E and H, and all of these are compared exactly.
    const std::pair<CodeFinderSettings, QString> rows[] = {
        expected("바이어 찾기", "MK_BUYER", "BUY_CODE", "BUY_NAME", {}, "바이어 코드", 10, "바이어명", 27,
                 "E"),
        expected("바이어 찾기 ", "MK_BUYER", "BUY_CODE", "BUY_NAME", QStringLiteral("BUY_NAME LIKE 'NO%'"),
                 "바이어 코드", 10, "바이어 명", 27, "E"),
        expected("거래처 찾기 ", "TSL15", "CODE", "sname", selling, "거래처코드", 10, "거래처명", 27, "E"),
        expected("거래처 찾기 ", "tsl15", "code", "sname",
                 selling + QStringLiteral(" AND SNAME LIKE '한빛%'"), "거래처코드", 10, "거래처명", 27, "H"),
        expected("STYLE 코드 찾기", "MK_JSTYLE", "PO_NO", "STYLE_NO", noCustomer, "PO 코드 ", 0, "STYLE 코드",
                 30, "E"),
        expected("STYLE 코드 찾기", "MK_JSTYLE", "PO_NO", "STYLE_NO",
                 noCustomer + QStringLiteral(" AND STYLE_NO LIKE 'ST%' ") + kCrLf, "PO 코드 ", 0,
                 "STYLE 코드", 30, "E"),
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(popup.calls[i].conditionText(), rows[i].second) << "row " << char('A' + i);
        CodeFinderSettings call = popup.calls[i];
        // The condition has already been compared as text; clearing it lets the equality check the
        // remaining settings alone.
        call.condition.reset();
        EXPECT_EQ(call, rows[i].first) << "row " << char('A' + i);
    }
    // The popup lists what its settings select on the real tables.
    EXPECT_EQ(popup.listed[1],
              (std::vector<CodeFinderRow>{{QStringLiteral("B01"), QStringLiteral("NORTHWIND")},
                                          {QStringLiteral("B02"), QStringLiteral("NORTHWIND GOLF")}}));
    EXPECT_EQ(popup.listed[2].size(), 4u) << "selling customers only";
    EXPECT_EQ(popup.listed[3].size(), 3u);
    EXPECT_TRUE(popup.listed[4].empty()) << "no styles before a customer is chosen";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Lookups, ExactBuyerNameFillsTheCodeWithoutPopup) {
    // Padding is trimmed both in the statement sent and in the name left in the field.
    enterText(w().TXTBUY_NAME, QStringLiteral(" NORTHWIND "));
    EXPECT_TRUE(popup.calls.empty());
    EXPECT_EQ(w().TXTBUY_CODE->text(), QStringLiteral("B01"));
    EXPECT_EQ(w().TXTBUY_NAME->text(), QStringLiteral("NORTHWIND"));
    EXPECT_EQ(statementsLike(QStringLiteral("from MK_BUYER")).value(0),
              QStringLiteral("select BUY_CODE, BUY_NAME from MK_BUYER\n where BUY_NAME = 'NORTHWIND'\n"));
    EXPECT_EQ(w().form().focused(), w().txtCHIM_CNT) << "Enter moved on to the next field in tab order";
}

TEST_F(Lookups, PartialBuyerNameOpensThePopupAndTheChoiceFillsBothFields) {
    // Index 1 picks the second listed row; 'NOR%' lists B01 and then B02, so B02 fills the fields.
    popup.choices = {1};
    enterText(w().TXTBUY_NAME, QStringLiteral("NOR"));
    ASSERT_EQ(popup.calls.size(), 1u);
    EXPECT_EQ(popup.calls[0].title, QStringLiteral("바이어 찾기 "));
    EXPECT_EQ(w().TXTBUY_CODE->text(), QStringLiteral("B02"));
    EXPECT_EQ(w().TXTBUY_NAME->text(), QStringLiteral("NORTHWIND GOLF"));
}

TEST_F(Lookups, CancelledPopupClearsTheNameAndKeepsTheFocus) {
    w().TXTBUY_CODE->setText(QStringLiteral("B03"));
    // `std::nullopt` scripts an operator who closes the popup without choosing.
    popup.choices = {std::nullopt};
    focus(w().TXTBUY_NAME);
    EXPECT_EQ(w().TXTBUY_CODE->text(), QStringLiteral("B03")) << "entering the buyer field clears nothing";
    type(w().TXTBUY_NAME, QStringLiteral("TIDEWATER"));
    // Key code 13 is Enter; the unmatched name opens the popup, whose cancel clears both fields
    // and leaves the focus in place.
    keyDown(w().TXTBUY_NAME, 13);
    EXPECT_EQ(popup.calls.size(), 1u);
    EXPECT_TRUE(w().TXTBUY_NAME->text().isEmpty());
    EXPECT_TRUE(w().TXTBUY_CODE->text().isEmpty());
    EXPECT_EQ(w().form().focused(), w().TXTBUY_NAME);
}

TEST_F(Lookups, QuotesInTypedNamesAreDoubled) {
    enterText(w().TXTBUY_NAME, QStringLiteral("O'HARA"));
    EXPECT_EQ(w().TXTBUY_CODE->text(), QStringLiteral("B04"));
    popup.choices = {0};
    enterText(w().TXTBUY_NAME, QStringLiteral("O'H"));
    ASSERT_EQ(popup.calls.size(), 1u);
    // The typed quote is doubled inside the LIKE literal; choice 0 then picks B04, the only name
    // starting with O'H.
    EXPECT_EQ(popup.calls[0].conditionText(), QStringLiteral("BUY_NAME LIKE 'O''H%'"));
    EXPECT_EQ(w().TXTBUY_NAME->text(), QStringLiteral("O'HARA"));
    EXPECT_TRUE(messages.shown.empty());
}

// A typed name the database cannot take as written is never sent; the operator is told, and the field is
// cleared as when nothing is found.
TEST_F(Lookups, ANameTheDatabaseCannotTakeIsNeverSent) {
    popup.choices = {0};
    // The trailing NUL character makes the name one the test expects the window to refuse before
    // any statement is sent.
    enterText(w().TXTBUY_NAME, QStringLiteral("NORTH") + QChar(0));
    EXPECT_TRUE(statementsLike(QStringLiteral("MK_BUYER")).isEmpty());
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front(), texts::badValue(QStringLiteral("자료 관리")));
    // The popup was still opened, so `listed` has an entry for it, but that entry is empty because
    // the list was refused.
    EXPECT_TRUE(popup.listed.at(0).empty()) << "the finder's list was refused too";
    EXPECT_TRUE(w().TXTBUY_CODE->text().isEmpty());
    EXPECT_TRUE(w().TXTBUY_NAME->text().isEmpty());
}

TEST_F(Lookups, LeavingTheBuyerFieldRunsTheLookUpAndLeavingItEmptyClearsTheCode) {
    focus(w().TXTBUY_NAME);
    type(w().TXTBUY_NAME, QStringLiteral("KESTREL"));
    // Leaving the field without Enter runs the same exact look-up.
    focus(w().txtCHIM_CNT); // with the mouse
    EXPECT_EQ(w().TXTBUY_CODE->text(), QStringLiteral("B03"));
    EXPECT_EQ(w().form().focused(), w().txtCHIM_CNT);
    focus(w().TXTBUY_NAME);
    // A name of only spaces counts as empty, so leaving the field clears the code instead of
    // searching.
    type(w().TXTBUY_NAME, QStringLiteral("  "));
    focus(w().txtCHIM_CNT);
    EXPECT_TRUE(w().TXTBUY_CODE->text().isEmpty());
}

TEST_F(Lookups, CustomerLookUpSkipsNonSellingAndTakesTheFirstOfTwoEqualNames) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    // C01 and C05 both match the name; the first, C01, is taken without a popup.
    EXPECT_EQ(w().TxtCust_CODE->text(), QStringLiteral("C01"));
    EXPECT_TRUE(popup.calls.empty());
    EXPECT_EQ(
        statementsLike(QStringLiteral("from tsl15")).value(0),
        QStringLiteral("select code, sname from tsl15\n where sname = '한빛섬유'\n  and SELL_COM = 'Y' AND "
                       "TRANS_GUBUN = 'Y'"));
    popup.choices = {std::nullopt};
    chooseCustomer(QStringLiteral("한빛상사"));
    // C03 does not sell, so the exact look-up misses, the popup opens and the cancel clears the
    // name.
    EXPECT_EQ(popup.calls.size(), 1u) << "a customer that does not sell is not found exactly";
    EXPECT_TRUE(w().txtCust_NAME->text().isEmpty());
}

TEST_F(Lookups, EnteringCustomerOrStyleClearsThemAtOnce) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    chooseStyle(QStringLiteral("ST-100"));
    ASSERT_EQ(w().TXTPO_NO->text(), QStringLiteral("PO-1"));
    focus(w().TXTSTYLE_NO);
    EXPECT_TRUE(w().TXTSTYLE_NO->text().isEmpty());
    EXPECT_TRUE(w().TXTPO_NO->text().isEmpty());
    focus(w().txtCust_NAME);
    EXPECT_TRUE(w().txtCust_NAME->text().isEmpty());
    EXPECT_TRUE(w().TxtCust_CODE->text().isEmpty());
}

TEST_F(Lookups, TabbingThroughTheCustomerClearsTheChosenStyle) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    chooseStyle(QStringLiteral("ST-100"));
    focus(w().NOWDate);
    focus(w().txtCust_NAME); // Tab arrives: the customer is cleared
    w().form().focusNext();  // Tab leaves the empty field: the style goes too
    EXPECT_TRUE(w().TxtCust_CODE->text().isEmpty());
    EXPECT_TRUE(w().TXTSTYLE_NO->text().isEmpty());
    EXPECT_TRUE(w().TXTPO_NO->text().isEmpty());
    // The focus ends on the group list, the next field after the customer.
    EXPECT_EQ(w().form().focused(), w().CBOTG_NAME);
}

TEST_F(Lookups, ChangingTheCustomerKeepsTheStyleOnlyWhereItBelongs) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    chooseStyle(QStringLiteral("ST-100"));
    // 대한방직 has a style ST-100 too: kept, with that customer's purchase order.
    chooseCustomer(QStringLiteral("대한방직"));
    // Re-choosing the customer checks the current style against that customer and swaps in its own
    // purchase order.
    EXPECT_EQ(w().TXTSTYLE_NO->text(), QStringLiteral("ST-100"));
    EXPECT_EQ(w().TXTPO_NO->text(), QStringLiteral("PO-3"));
    // 한빛텍스 has no such style: both style fields are cleared.
    chooseCustomer(QStringLiteral("한빛텍스"));
    EXPECT_TRUE(w().TXTSTYLE_NO->text().isEmpty());
    EXPECT_TRUE(w().TXTPO_NO->text().isEmpty());
}

TEST_F(Lookups, StyleKeptOnlyUnderTheTextileGroupAndProgressState) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    chooseStyle(QStringLiteral("ST-100")); // PO-1, group T1, made 2026/03/01
    // PO-1's worksheet group is T1, so the style check under T2 finds nothing and the purchase
    // order is cleared.
    selectGroup("T2");
    chooseCustomer(QStringLiteral("한빛섬유"));
    EXPECT_TRUE(w().TXTPO_NO->text().isEmpty()) << "PO-1 is not of group T2";

    selectGroup("T1");
    chooseStyle(QStringLiteral("ST-300")); // PO-4, made after the date: not yet in progress
    ASSERT_EQ(w().TXTPO_NO->text(), QStringLiteral("PO-4"));
    // Index 1 requires IS_MAKE 'Y' and a make date no later than the date in the condition (see
    // `StyleCondition`); PO-4's date is later, so the style is cleared.
    w().CBOGUBUN->onActivated(1); // 진행
    chooseCustomer(QStringLiteral("한빛섬유"));
    EXPECT_TRUE(w().TXTPO_NO->text().isEmpty());
}

TEST_F(Lookups, FailedStyleCheckKeepsTheStyle) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    chooseStyle(QStringLiteral("ST-200"));
    ASSERT_EQ(w().TXTPO_NO->text(), QStringLiteral("PO-2"));
    // Renaming the table makes the style check's statement fail; the expectations below show that
    // the style and purchase order stay.
    exec(QStringLiteral("ALTER TABLE MK_JSTYLE RENAME TO MK_JSTYLE_GONE"));
    chooseCustomer(QStringLiteral("대한방직"));
    EXPECT_EQ(w().TxtCust_CODE->text(), QStringLiteral("C04"));
    EXPECT_EQ(w().TXTPO_NO->text(), QStringLiteral("PO-2")) << "a failed check (-1) keeps the style";
    EXPECT_TRUE(messages.shown.empty()) << "a failed look-up shows no message";
}

TEST_F(Lookups, StylePopupOfferstheCustomersStylesAndTheChoiceFillsThePurchaseOrder) {
    chooseCustomer(QStringLiteral("한빛섬유"));
    focus(w().TXTSTYLE_NO);
    popup.choices = {0};
    w().TXTSTYLE_NO->onLookup();
    ASSERT_EQ(popup.calls.size(), 1u);
    // C01 has three styles: PO-1, PO-2 and PO-4.
    EXPECT_EQ(popup.listed[0].size(), 3u);
    EXPECT_EQ(w().TXTSTYLE_NO->text(), QStringLiteral("ST-100"));
    EXPECT_EQ(w().TXTPO_NO->text(), QStringLiteral("PO-1"));
}

struct ConditionCase {
    int progress;      // CBOGUBUN index
    const char* group; // textile group code, "" for the blank entry, nullptr for no selection
    const char* expected;
};
class StyleCondition : public Lookups, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(StyleCondition, IsBuiltFromCustomerGroupAndProgress) {
    // The padded code is trimmed, so every expected condition reads 'C01'.
    w().TxtCust_CODE->setText(QStringLiteral(" C01 "));
    w().CBOGUBUN->onActivated(GetParam().progress);
    if (GetParam().group) selectGroup(GetParam().group);
    EXPECT_EQ(w().BuildStyleCondition().text(), QString::fromUtf8(GetParam().expected));
}

// Progress indexes -1, 0 and 3, and the blank group entry, add nothing to the customer clause.
// Index 1 adds the made-by-date clause, and index 2 with T1 adds the worksheet subquery and the
// not-yet-made clause. Double spaces and line ends are compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Combinations, StyleCondition,
    ::testing::Values(
        ConditionCase{-1, nullptr, "COM_CODE = 'C01' "}, ConditionCase{0, "", "COM_CODE = 'C01' "},
        ConditionCase{3, nullptr, "COM_CODE = 'C01' "},
        ConditionCase{
            1, nullptr,
            "COM_CODE = 'C01'  AND IS_MAKE = 'Y' AND (MAKE_DATE <= '2026/03/14' OR MAKE_DATE IS NULL) \r\n"},
        ConditionCase{
            2, "T1",
            "COM_CODE = 'C01'  AND PO_NO IN (SELECT PO_NO FROM MK_WORKSHEET WHERE \r\n TG_CODE = 'T1') \r\n"
            " AND (IS_MAKE = 'N' OR ( IS_MAKE = 'Y' AND MAKE_DATE > '2026/03/14')) \r\n"}));

TEST_F(Lookups, F9OpensThePopupOfEachFieldAndNeverRunsACommand) {
    // 120 is the F9 key code; the binding is there to show that F9 in these fields still opens the
    // finder.
    w().keyTable.bind(0, 120); // even a table that binds F9 to the query
    for (TextBox* field : {w().TXTBUY_NAME, w().txtCust_NAME, w().TXTSTYLE_NO}) {
        focus(field);
        keyDown(field, 120);
    }
    ASSERT_EQ(popup.calls.size(), 3u);
    EXPECT_EQ(popup.calls[0].title, QStringLiteral("바이어 찾기"));
    EXPECT_EQ(popup.calls[1].tableName, QStringLiteral("TSL15"));
    EXPECT_EQ(popup.calls[2].tableName, QStringLiteral("MK_JSTYLE"));
    // No statement naming FJFQ0107_4 was issued.
    EXPECT_TRUE(statementsLike(QStringLiteral("FJFQ0107_4")).isEmpty());
}

TEST_F(Lookups, FinderListNarrowsBySearchTextAnywhere) {
    CodeFinderSettings s = CodeLookups::settingsFor({});
    s.tableName = QStringLiteral("MK_BUYER");
    s.codeField = QStringLiteral("BUY_CODE");
    s.nameField = QStringLiteral("BUY_NAME");
    s.scopeLetter = QStringLiteral("A");
    s.keyLetter = QStringLiteral("N");
    CodeFinderList list(*provider, s);
    // "golf" finds NORTHWIND GOLF, so the search matches anywhere in the name and ignores letter
    // case.
    auto rows = list.rows(QStringLiteral("golf"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<CodeFinderRow>{{QStringLiteral("B02"), QStringLiteral("NORTHWIND GOLF")}}));
    // A bare quote finds O'HARA and returns rows, not an error.
    rows = list.rows(QStringLiteral("'"));
    ASSERT_TRUE(rows) << rows.error().reason.toStdString();
    EXPECT_EQ(rows->size(), 1u);
    rows = list.rows({});
    ASSERT_TRUE(rows);
    // With no search text all four buyers are listed, and KESTREL sorts first by name.
    EXPECT_EQ(rows->front().name, QStringLiteral("KESTREL")) << "ordered by name";
    s.tableName = QStringLiteral("NO_SUCH_TABLE");
    CodeFinderList broken(*provider, s);
    // A missing table makes `rows` return an error rather than an empty list.
    EXPECT_FALSE(broken.rows({}));
}

} // namespace
