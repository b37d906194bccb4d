// The touch keypad on its own: what each key does to each entry field, the gate of the start screen and the
// highlighting of a chosen field.

#include "terminal/keypad.h"

#include <gtest/gtest.h>

using namespace rollterm;

namespace {

// Each test gets a fresh view and a keypad bound to it, with the work panel SP4 as the only
// visible panel.
class KeypadTest : public ::testing::Test {
  protected:
    // A work panel is shown: the keypad types.
    void SetUp() override { showOnly(v.SP4); }
    // Exactly one panel of v.panels() stays visible, and the reprint dialog is hidden so that only
    // the panel decides whether the keypad types.
    void showOnly(Element* panel) {
        for (Element* p : v.panels())
            p->visible = p == panel;
        v.SPBarcode->visible = false;
    }
    // Each pair picks the key row by its flag: {{true, 1}, {false, 0}} presses digit key 1, then
    // letter key 0.
    void press(const std::vector<std::pair<bool, int>>& keys) {
        for (auto [digit, i] : keys)
            digit ? k.pressDigit(i) : k.pressLetter(i);
    }
    // The view is declared before the keypad because members are built in declaration order;
    // swapping them would hand k{v} a view not yet constructed.
    FrmfacView v;
    Keypad k{v};
};

TEST_F(KeypadTest, KeysTypeIntoTheActiveFieldByItsRules) {
    // On the digit row, 0 to 9 are the digits, 10 is minus and 11 the point; on the letter row, 0
    // to 25 run A to Z and 26 clears.
    const int digit1 = 1, minus = 10, point = 11, letterA = 0, clear = 26;
    struct Case {
        const char* field;
        Element* target;
        const char* start;
        std::vector<std::pair<bool, int>> keys; // (digit key?, index)
        const char* result;
    } cases[] = {
        {"SPROLL_COUNT", v.LBLROLL_COUNT, " 7 ", {{true, digit1}, {true, 2}}, "712"},
        {"SPROLL_COUNT", v.LBLROLL_COUNT, "12", {{false, letterA}}, "12"},
        {"SPROLL_COUNT", v.LBLROLL_COUNT, "1", {{true, 0}}, "10"},
        {"SPROLL_COUNT", v.LBLROLL_COUNT, "12", {{true, minus}, {true, point}}, "12-."},
        {"SPROLL_COUNT", v.LBLROLL_COUNT, "12", {{false, clear}}, ""},
        {"SPLOT_NO", v.LBLLOT_NO, "L", {{false, letterA}, {true, digit1}}, "LA1"},
        {"SPLOT_NO", v.LBLLOT_NO, "L", {{false, 25}, {true, 9}}, "LZ9"},
        {"SPLOT_NO", v.LBLLOT_NO, "L1", {{false, clear}}, ""},
        {"SPLOT_NO", v.LBLLOT_NO, "L1", {{false, 30}}, ""}, // keys outside the alphabet clear too
        {"SPWEIGHT", v.LBLWEIGHT, "12.5kg", {{true, digit1}, {false, letterA}}, "12.5kg"},
        {"SPWEIGHT", v.LBLWEIGHT, "12.5kg", {{false, clear}}, ""},
        {"SPRPM", v.LBLRPM, "24", {{true, digit1}, {false, clear}}, "24"},
        {"", v.LBLROLL_COUNT, "5", {{true, digit1}, {false, clear}}, "5"},
        {"SPBARCODE", v.TxtBarcode, "A01-", {{true, 2}, {false, 1}, {true, minus}}, "A01-2B-"},
        {"TXTPW", v.TXTPW, "46", {{true, digit1}, {true, 9}}, "4619"},
    };
    // All cases share one keypad, so each case sets its own field first; with the empty field name
    // no field is active and the caption keeps its start text.
    for (const Case& c : cases) {
        k.setActiveField(QLatin1String(c.field));
        c.target->caption = QLatin1String(c.start);
        press(c.keys);
        EXPECT_EQ(c.target->caption, QLatin1String(c.result)) << c.field << " " << c.start;
    }
}

// Fourteen presses of i % 10 type 0 to 9 and then 0, 1, 2, 3; the expected text stops at 13
// characters, so the final 3 is dropped.
TEST_F(KeypadTest, TheReprintBoxHoldsThirteenCharacters) {
    k.setActiveField(QStringLiteral("SPBARCODE"));
    for (int i = 0; i < 14; ++i)
        k.pressDigit(i % 10);
    EXPECT_EQ(v.TxtBarcode->text(), QStringLiteral("0123456789012"));
}

// Only the start panel SP1 is shown, so neither the digit nor the clear key changes "5"; once
// SPBarcode is visible, the same active field takes the 1 and reads "51".
TEST_F(KeypadTest, NothingIsTypedOnTheStartScreen) {
    showOnly(v.SP1);
    k.setActiveField(QStringLiteral("SPROLL_COUNT"));
    v.LBLROLL_COUNT->caption = QStringLiteral("5");
    k.pressDigit(1);
    k.pressLetter(26);
    EXPECT_EQ(v.LBLROLL_COUNT->caption, QStringLiteral("5"));
    // The reprint dialog over the start panel opens the gate.
    v.SPBarcode->visible = true;
    k.pressDigit(1);
    EXPECT_EQ(v.LBLROLL_COUNT->caption, QStringLiteral("51"));
}

// choose colours its panel (199, 200, 155) and empties that field's caption only; highlight({})
// whitens every field panel but leaves each caption alone.
TEST_F(KeypadTest, ChoosingAFieldColoursAndEmptiesItAlone) {
    v.LBLROLL_COUNT->caption = QStringLiteral("1500");
    v.LBLLOT_NO->caption = QStringLiteral("L1");
    k.choose(QStringLiteral("SPROLL_COUNT"));
    EXPECT_EQ(k.activeField(), QStringLiteral("SPROLL_COUNT"));
    EXPECT_EQ(v.SPROLL_COUNT->background, (Rgb{199, 200, 155}));
    EXPECT_EQ(v.LBLROLL_COUNT->caption, QString());
    EXPECT_EQ(v.SPLOT_NO->background, (Rgb{255, 255, 255}));
    EXPECT_EQ(v.LBLLOT_NO->caption, QStringLiteral("L1"));

    k.choose(QStringLiteral("SPLOT_NO"));
    EXPECT_EQ(v.SPLOT_NO->background, (Rgb{199, 200, 155}));
    EXPECT_EQ(v.SPROLL_COUNT->background, (Rgb{255, 255, 255}));
    EXPECT_EQ(v.LBLLOT_NO->caption, QString());

    v.LBLLOT_NO->caption = QStringLiteral("L7");
    k.highlight({});
    for (Element* p : v.fieldPanels())
        EXPECT_EQ(p->background, (Rgb{255, 255, 255})) << p->name.toStdString();
    EXPECT_EQ(v.LBLLOT_NO->caption, QStringLiteral("L7")) << "whitening clears nothing";
}

} // namespace
