// The label reprint: a roll number scanned or typed into TxtBarcode, looked up, confirmed and printed.

#include "after_roll_fixture.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The expected lookup text must match the sent statement exactly, blanks and line breaks included.
// The roll number goes between the quotes as passed, so callers pass it already escaped. Left
// outer joins from mk_daymake still return the roll's row when the joined tables have no match.
QString reprintQuery(const QString& rollNumber) {
    return QStringLiteral("select  f.sname, c.STYLE_NO, d.WS_NAME, e.GUBUN_NAME, a.LOT_NO, a.JOB_DATE, "
                          "g.MACH_NAME, a.WEIGHT, b.CHIM_SU\n"
                          " from mk_daymake a \n"
                          "  left outer join mk_day_order b\n"
                          "  on a.JOB_DATE = b.ORDER_DATE and a.MACH_CODE = b.MACH_CODE        and "
                          "a.ORD_SERL = b.ORD_SERL and "
                          "a.DAY_GUBUN = b.DAY_GUBUN\n"
                          "  left outer join mk_jstyle c on b.COM_CODE = c.COM_CODE and b.PO_NO = c.PO_NO\n"
                          "  left outer join MK_WORKSHEET d on b.COM_CODE = d.COM_CODE and b.PO_NO = d.PO_NO "
                          "       and b.WS_SERL = "
                          "d.WS_SERL\n"
                          "  left outer join MK_WS_PATTERN e on b.COM_CODE = e.COM_CODE and b.PO_NO = "
                          "e.PO_NO        and b.WS_SERL = "
                          "e.WS_SERL and b.NAME_NO = e.NAME_NO\n"
                          "  left outer join tsl15 f on b.COM_CODE = f.CODE\n"
                          "  left outer join MK_MACHINE g on a.MACH_CODE = g.MACH_CODE\n"
                          "  where a.ROLL_NUM = '%1' ")
        .arg(rollNumber);
}

// Both boxes have no title, no icon and only an Ok button; the blank at the start of the empty-box
// text is part of the expected message, so trimming it would fail the comparison.
const MessageBox kEmptyBox{QString(), QStringLiteral(" 단번을 입력하세요!"), BoxIcon::None, BoxButtons::Ok};
const MessageBox kNotFoundBox{QString(), QStringLiteral("단번이 존재하지 않습니다!"), BoxIcon::None,
                              BoxButtons::Ok};

// SetUp seeds one order and one roll, uses the file label window and opens the barcode dialog. It
// then clears the recorded statements so each test counts only the statements its own presses
// cause.
class LabelReprint : public AfterRoll {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        addOrder({});
        addRoll({});
        useFileLabelWindow();
        f->Btn_Barcode_Click();
        // Without this, statements sent while the dialog opened would break
        // ASSERT_EQ(statements.size(), 1) in the tests below.
        statements.clear();
    }
    // A barcode scanner types like a keyboard.
    void scan(const QString& text) { f->TxtBarcode_Change(text); }
    // Queues one answer for the next question box, presses OK, then drops any answer left unused
    // so a later press cannot consume it.
    void ok(BoxAnswer answer = BoxAnswer::Yes) {
        messages.answer({answer});
        f->CmdBarCode_Ok_Click();
        messages.answers.clear();
    }
};

} // namespace

// A known roll yields one lookup, one Yes/No question listing the roll's details, one label file
// holding the same fields, an emptied box and a closed dialog.
TEST_F(LabelReprint, AScannedRollIsConfirmedAndPrinted) {
    EXPECT_TRUE(v().SPBarcode->visible);
    EXPECT_TRUE(v().SP1->visible) << "the dialog lies above the panel shown";
    scan(QStringLiteral("12-26121101"));
    ok();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0], reprintQuery(QStringLiteral("12-26121101")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(
        messages.last(),
        (MessageBox{
            QStringLiteral("바코드 재출력"),
            QStringLiteral(
                "한빛섬유, ST-100, \r\n싱글 저지 30수 네이비\r\nLot: L-01\r\n생산일: 2026/12/11, 호기: 12,  "
                "중량: 12.4 kg\r\n으로 출력하시겠습니까?    "),
            BoxIcon::Question, BoxButtons::YesNo}));
    EXPECT_EQ(labels,
              (RollLabelFields{QStringLiteral("2026/12/11"), QStringLiteral("12-26121101"),
                               QStringLiteral("ST-100"), QStringLiteral("한빛섬유"), QStringLiteral("L-01"),
                               QStringLiteral("싱글 저지 30수"), QStringLiteral("네이비"),
                               QStringLiteral("12.4"), QStringLiteral("2112")}));
    EXPECT_EQ(labelFiles(), 1);
    EXPECT_EQ(v().TxtBarcode->text(), QString());
    EXPECT_FALSE(v().SPBarcode->visible);
    // The reprint only reads, so the database must see no writes.
    EXPECT_TRUE(writes().isEmpty());
}

// Pressing OK on an empty box warns without querying and returns focus to TxtBarcode, with
// SPBARCODE as the active input field.
TEST_F(LabelReprint, AnEmptyBoxAsksForTheRollNumber) {
    ok();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), kEmptyBox);
    EXPECT_TRUE(statements.isEmpty());
    EXPECT_EQ(v().form.focused(), v().TxtBarcode);
    EXPECT_EQ(f->activeInputField(), QStringLiteral("SPBARCODE"));
    EXPECT_TRUE(v().SPBarcode->visible);
}

TEST_F(LabelReprint, AnUnknownRollNumberIsReported) {
    scan(QStringLiteral("12-26121199"));
    ok();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), kNotFoundBox);
    EXPECT_EQ(v().form.focused(), v().TxtBarcode);
    EXPECT_TRUE(v().SPBarcode->visible);
    EXPECT_EQ(v().TxtBarcode->text(), QStringLiteral("12-26121199"));
    EXPECT_EQ(labelFiles(), 0);
}

// For the scanned 12-2612'1101, the expected statement holds 12-2612''1101. The quote is doubled,
// so it is matched as text, no row is found and the not-found box follows.
TEST_F(LabelReprint, AQuoteInTheScannedTextIsLookedUpAsText) {
    scan(QStringLiteral("12-2612'1101"));
    ok();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0], reprintQuery(QStringLiteral("12-2612''1101")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(), kNotFoundBox);
}

// Answering No keeps the dialog, number and focus, and prints nothing. The next press asks again,
// which makes two boxes in all, and then prints.
TEST_F(LabelReprint, NoKeepsTheNumberAndYesPrintsOnTheNextPress) {
    const RollLabelFields before = labels;
    scan(QStringLiteral("12-26121101"));
    ok(BoxAnswer::No);
    EXPECT_TRUE(v().SPBarcode->visible);
    EXPECT_EQ(v().TxtBarcode->text(), QStringLiteral("12-26121101"));
    EXPECT_EQ(v().form.focused(), v().TxtBarcode);
    EXPECT_EQ(labels, before);
    EXPECT_EQ(labelFiles(), 0);

    ok(BoxAnswer::Yes);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(labels.LabelRollNo, QStringLiteral("12-26121101"));
    EXPECT_EQ(labelFiles(), 1);
    EXPECT_FALSE(v().SPBarcode->visible);
}

// "12-26121101  " is looked up and labelled without its trailing blanks. " 12-26121101" keeps its
// leading blank, so it matches no roll. Btn_Barcode_Click reopens the dialog between the two
// scans.
TEST_F(LabelReprint, TrailingBlanksAreDroppedAndLeadingOnesKept) {
    scan(QStringLiteral("12-26121101  "));
    ok();
    EXPECT_EQ(statements.last(), reprintQuery(QStringLiteral("12-26121101")));
    EXPECT_EQ(labels.LabelRollNo, QStringLiteral("12-26121101"));

    f->Btn_Barcode_Click();
    messages.clear();
    scan(QStringLiteral(" 12-26121101"));
    ok();
    EXPECT_EQ(statements.last(), reprintQuery(QStringLiteral(" 12-26121101")));
    EXPECT_EQ(messages.last(), kNotFoundBox);
}

// Fourteen scanned characters keep only the first 13. After clearing and focusing the box, keypad
// 1, 2 and then 10 give "12-".
TEST_F(LabelReprint, TheBoxHoldsThirteenCharacters) {
    scan(QStringLiteral("12-2612110199X"));
    EXPECT_EQ(v().TxtBarcode->text(), QStringLiteral("12-2612110199"));
    v().TxtBarcode->setText({});
    v().form.setFocus(v().TxtBarcode);
    for (int d : {1, 2})
        f->BTN_NUM_Click(d);
    f->BTN_NUM_Click(10);
    EXPECT_EQ(v().TxtBarcode->text(), QStringLiteral("12-"));
}

// With the day order deleted, the left joins leave every field taken from it or from the tables
// joined through it empty. Only the date, roll number, lot, machine and weight from mk_daymake and
// MK_MACHINE remain, and the label still prints.
TEST_F(LabelReprint, ARollWhoseDayOrderIsGoneStillPrints) {
    sql(QStringLiteral("DELETE FROM MK_DAY_ORDER"));
    scan(QStringLiteral("12-26121101"));
    ok();
    EXPECT_EQ(messages.last().text,
              QStringLiteral(", , \r\n \r\nLot: L-01\r\n생산일: 2026/12/11, 호기: 12,  중량: 12.4 kg\r\n"
                             "으로 출력하시겠습니까?    "));
    EXPECT_EQ(labels, (RollLabelFields{QStringLiteral("2026/12/11"), QStringLiteral("12-26121101"), QString(),
                                       QString(), QStringLiteral("L-01"), QString(), QString(),
                                       QStringLiteral("12.4"), QString()}));
    EXPECT_EQ(labelFiles(), 1);
}

// Dropping MK_MACHINE makes the lookup fail on the server, so the Server Error box shows while the
// dialog and the scanned number stay.
TEST_F(LabelReprint, ServerFailureKeepsTheDialogOpen) {
    sql(QStringLiteral("DROP TABLE MK_MACHINE"));
    scan(QStringLiteral("12-26121101"));
    ok();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Server Error"), kServerErrorText, BoxIcon::Error, BoxButtons::Ok}));
    EXPECT_TRUE(v().SPBarcode->visible);
    EXPECT_EQ(v().TxtBarcode->text(), QStringLiteral("12-26121101"));
}

// Cancel empties the box and closes the dialog without sending any statement.
TEST_F(LabelReprint, CancelClearsAndCloses) {
    scan(QStringLiteral("12-26121101"));
    f->CmdBarCode_Cancel_Click();
    EXPECT_EQ(v().TxtBarcode->text(), QString());
    EXPECT_FALSE(v().SPBarcode->visible);
    EXPECT_TRUE(statements.isEmpty());
}
