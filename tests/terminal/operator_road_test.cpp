// The operator's road on a fixture plant: section, machines, the order board, take-up and the roll save.

#include "terminal/board_query.h"
#include "terminal/machine_layout.h"
#include "terminal_fixture.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Each test starts from the small fixture plant and drives the window as the operator would.
class OperatorRoad : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        addSmallPlant();
    }
    FrmfacView& v() { return f->view(); }
    // Takes up order slot i with its roll number; answers the question (if any) with `answer`.
    void takeUp(int i, BoxAnswer answer = BoxAnswer::Yes) {
        messages.answer({answer});
        f->BTNORD_Click(i);
        messages.answers.clear();
    }
};

const QString serverErrorText =
    QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     \r\n\r\nServer not "
                   "connected, please contact the administrator     ");

} // namespace

TEST_F(OperatorRoad, SectionFillsTheMachineButtonsInColumns) {
    // X9 is not in use and is left out by the USE_YN filter. Machine buttons come in six columns
    // of ten; names with a new first letter start a new column, so B01 lands on button 11.
    for (auto [code, name] : {std::pair{"A1", "A01"}, {"A2", "A02"}, {"B1", "B01"}, {"X9", "A03"}})
        addMachine(QLatin1String(code), QLatin1String(name), QStringLiteral("03"),
                   code == std::string_view("X9") ? QStringLiteral("N") : QStringLiteral("Y"));
    f->BTN_S_Click(3);
    EXPECT_FALSE(v().BTN_S[3]->visible) << "the pressed section shows its selected look";
    for (int k : {1, 2, 4, 5, 6, 7})
        EXPECT_TRUE(v().BTN_S[k]->visible);
    EXPECT_EQ(f->sectionCode(), QStringLiteral("03"));
    EXPECT_EQ(statements.last(),
              QStringLiteral(" SELECT \r\n MACH_CODE, MACH_NAME AS MACH_NAME \r\n From MK_MACHINE "
                             "\r\n WHERE USE_YN = 'Y' \r\n AND FT_CODE = '03' \r\n ORDER "
                             "BY MACH_NAME \r\n"));
    QStringList shown;
    for (int i = 1; i <= 60; ++i)
        if (v().BTN_HO[i]->visible)
            shown << QStringLiteral("%1:%2/%3").arg(i).arg(v().BTN_HO[i]->caption, v().BTN_HO[i]->tag);
    EXPECT_EQ(shown, (QStringList{"1:A01/A1", "2:A02/A2", "11:B01/B1"}));

    // Pressing another section shows section 3's button again; an empty section hides every
    // machine button without any box.
    f->BTN_S_Click(5); // no machine in use there
    EXPECT_TRUE(v().BTN_S[3]->visible);
    for (int i = 1; i <= 60; ++i)
        EXPECT_FALSE(v().BTN_HO[i]->visible);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OperatorRoad, MoreMachinesThanButtonsStopsWithTheErrorBox) {
    // Seven first letters need seven columns but only six exist: the box appears, and the six that
    // fit still take the first button of each column.
    for (int i = 0; i < 7; ++i)
        addMachine(QStringLiteral("K%1").arg(i), QString(QChar(u'A' + i)) + QStringLiteral("01"),
                   QStringLiteral("04"));
    f->BTN_S_Click(4);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("자료 관리"));
    EXPECT_EQ(messages.last().icon, BoxIcon::Warning);
    for (int i : {1, 11, 21, 31, 41, 51})
        EXPECT_TRUE(v().BTN_HO[i]->visible) << i;
}

TEST_F(OperatorRoad, MachineQueryFailureShowsTheServerErrorBox) {
    sql(QStringLiteral("DROP TABLE MK_MACHINE"));
    f->BTN_S_Click(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Server Error"), serverErrorText, BoxIcon::Error, BoxButtons::Ok}));
}

TEST_F(OperatorRoad, MachineChoiceShowsTheBoardWithOneOrder) {
    addOrder({});
    chooseMachine();
    EXPECT_TRUE(v().SP3->visible);
    EXPECT_FALSE(v().SP1->visible);
    // Only the chosen machine's button turns grey.
    int grey = 0;
    for (int i = 1; i <= 60; ++i)
        grey += v().BTN_HO[i]->background == (Rgb{192, 192, 192}) ? 1 : 0;
    EXPECT_EQ(grey, 1);
    // The board of the chosen machine, section, production date and shift.
    EXPECT_TRUE(statements.last().startsWith(QStringLiteral(" SELECT A.NAME_NO, ")));
    EXPECT_TRUE(statements.last().contains(
        QStringLiteral(" AND B.ORDER_DATE = '2026/12/11'  AND B.DAY_GUBUN = 'D' \r\n")));
    EXPECT_TRUE(statements.last().endsWith(
        QStringLiteral(" WHERE E.FT_CODE = '01' AND A.MACH_CODE =  'M12'  AND (A.HIDE_YN IS NULL OR "
                       "A.HIDE_YN = 'N' OR A.HIDE_YN <> 'Y')  ORDER BY A.INS_DATE \r\n")));
    EXPECT_TRUE(v().SPORD[1]->visible);
    for (int i = 2; i <= 5; ++i)
        EXPECT_FALSE(v().SPORD[i]->visible);
    // The target is 500 with nothing made, so the single open order has no close button.
    EXPECT_FALSE(v().BTNEND[1]->visible) << "the only open order cannot be closed before its target";
    EXPECT_EQ(v().BTNORD[1]->background, (Rgb{217, 217, 230}));
    EXPECT_TRUE(v().BTNORD[1]->caption.startsWith(
        QStringLiteral("[ST-100] 싱글 저지 30수 - 네이비\r\n     LOT NO : L-01   ")));
    EXPECT_EQ(v().LBLORD_TARGETS[1]->caption, QStringLiteral("500.00"));
    EXPECT_EQ(v().LBLORD_MAKE[1]->caption, QStringLiteral("0.00"));
    EXPECT_EQ(v().LBLORD_MAKE[1]->foreground, (Rgb{128, 128, 128}));
    EXPECT_EQ(v().LBLMI[1]->caption, QStringLiteral("500.00"));
    EXPECT_EQ(v().LBLMI[1]->foreground, (Rgb{192, 0, 0}));
    EXPECT_EQ(v().LBLORD_WORKER[1]->caption, QStringLiteral("김철수"));
    EXPECT_EQ(v().LBLORD_WORKER[1]->geometry.top, 810) << "a short name stays on the line of the figures";
    // The hidden grid holds the order's 37 columns.
    const Grid* SS = v().SS;
    EXPECT_EQ(SS->rowCount(), 1);
    EXPECT_EQ(SS->cell(ss::MACH_CODE, 1), QStringLiteral("M12"));
    EXPECT_EQ(SS->cell(ss::COM_CODE, 1), QStringLiteral("0001"));
    EXPECT_EQ(SS->cell(ss::ORDER_DATE, 1), QStringLiteral("2026/12/11"));
    EXPECT_EQ(SS->cell(ss::WORK_ID, 1), QStringLiteral("E001"));
    EXPECT_EQ(SS->cell(ss::MACH_NAME, 1), QStringLiteral("12"));
    EXPECT_EQ(SS->cell(ss::CUSTOMER_SNAME, 1), QStringLiteral("한빛섬유"));
    EXPECT_EQ(SS->cell(ss::PO_NO, 1), QStringLiteral("PO-1"));
}

TEST_F(OperatorRoad, SevenOrdersFillFiveSlotsInOrderAndSevenGridRows) {
    for (int n = 1; n <= 7; ++n) {
        Order o;
        o.serl = n;
        o.nameNo = n;
        o.combo = QStringLiteral("C%1").arg(n);
        // n = 1 gets the latest date, 2026-12-07, and n = 7 the earliest, 2026-12-01; the board is
        // ordered by INS_DATE, so slot i shows combo C(8 - i), slot 1 showing C7.
        o.insDate = QStringLiteral("2026-12-0%1 08:00:00").arg(8 - n); // placed in reverse order
        addOrder(o);
    }
    chooseMachine();
    EXPECT_EQ(v().SS->rowCount(), 7);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(v().SPORD[i]->visible);
        EXPECT_TRUE(v().BTNEND[i]->visible) << "several orders: each can be closed";
        EXPECT_TRUE(v().BTNORD[i]->caption.contains(QStringLiteral(" - C%1\r\n").arg(8 - i))) << i;
    }
    // All seven orders reach the hidden grid, the last row being order 1 with the latest INS_DATE,
    // though only five slots show.
    EXPECT_EQ(v().SS->cell(ss::NAME_NO, 7), QStringLiteral("1"));
}

TEST_F(OperatorRoad, OutputAboveTargetAndLongWorkerName) {
    Order o;
    o.orderKg = 100;
    o.made = 112.5;
    addWorker(QStringLiteral("E777"), QStringLiteral("남궁 알렉산드라 마리아 엘리자베스"));
    o.worker = QStringLiteral("E777");
    addOrder(o);
    chooseMachine();
    // Remaining is the target minus what was made: 100 - 112.5 = -12.50, shown in orange.
    EXPECT_EQ(v().LBLMI[1]->caption, QStringLiteral("-12.50"));
    EXPECT_EQ(v().LBLMI[1]->foreground, (Rgb{255, 128, 0}));
    EXPECT_EQ(v().BTNEND[1]->background, (Rgb{255, 128, 128}));
    EXPECT_TRUE(v().BTNEND[1]->visible) << "a reached target can always be closed";
    EXPECT_EQ(v().LBLORD_MAKE[1]->caption, QStringLiteral("112.50"));
    EXPECT_EQ(v().LBLORD_MAKE[1]->foreground, std::nullopt);
    EXPECT_EQ(v().LBLORD_WORKER[1]->geometry.top, 690) << "a name wider than its label takes two lines";
}

TEST_F(OperatorRoad, OrderButtonFontFollowsTheCaptionLength) {
    // The caption before the remaining-quantity text is the display name, CR LF, "     LOT NO : " and the
    // lot.
    struct Case {
        int nameLength;
        double size;
    } cases[] = {{40, 12}, {48, 12}, {49, 11}, {57, 11}, {58, 10},
                 {60, 10}, {66, 10}, {67, 9},  {75, 9},  {76, 8}};
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        Order o;
        o.serl = n;
        o.nameNo = n;
        // Each order gets its own machine, so each board holds one order in slot 1, and the
        // buttons are found by tag.
        o.mach = QStringLiteral("M%1").arg(20 + n);
        o.lot = QStringLiteral("L-01");
        // "[ST-100] " + ws + " - " + combo: 9 + ws + 3 + 1 characters.
        o.combo = QStringLiteral("X");
        o.wsName = QString(c.nameLength - 13, u'가');
        o.po = QStringLiteral("PO-F%1").arg(n);
        addMachine(o.mach, QStringLiteral("F%1").arg(n), QStringLiteral("02"));
        addOrder(o);
    }
    f->BTN_S_Click(2);
    n = 0;
    for (const Case& c : cases) {
        ++n;
        int button = 0;
        for (int i = 1; i <= 60; ++i)
            if (v().BTN_HO[i]->visible && v().BTN_HO[i]->tag == QStringLiteral("M%1").arg(20 + n)) button = i;
        ASSERT_NE(button, 0);
        f->BTN_HO_Click(button);
        // The caption adds 2 for CR LF, 14 for the lot prefix and 4 for "L-01" to the name. Name
        // length 48 gives 68 characters at size 12; 49 gives 69 at size 11; 58 gives 78 at 10; 67
        // gives 87 at 9; 76 gives 96 at 8.
        const int length = c.nameLength + 2 + 14 + 4;
        EXPECT_EQ(v().BTNORD[1]->fontSize, c.size) << "caption length " << length;
    }
}

TEST_F(OperatorRoad, NoOrderShowsTheScheduleWarning) {
    Order closed;
    closed.hide = QStringLiteral("Y");
    addOrder(closed);
    chooseMachine();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Warning"),
                          QStringLiteral(
                              "등록된 생산스케줄이 없습니다.     \r\n\r\nSchedule is not registered.     "),
                          BoxIcon::Warning, BoxButtons::Ok}));
    // The board stays open with no order slot shown.
    EXPECT_TRUE(v().SP3->visible);
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(v().SPORD[i]->visible);
}

TEST_F(OperatorRoad, OpenMeansAnythingButY) {
    int n = 0;
    // Only "Y" closes an order; "N", the empty string, "X" and the NULL row below all stay open,
    // giving four board rows.
    for (const char* hide : {"N", "", "X", "Y"}) {
        Order o;
        o.serl = ++n;
        o.nameNo = n;
        o.hide = QLatin1String(hide);
        addOrder(o);
    }
    Order nullHide;
    nullHide.serl = nullHide.nameNo = 9;
    addOrder(nullHide);
    chooseMachine();
    EXPECT_EQ(v().SS->rowCount(), 4);
}

TEST_F(OperatorRoad, NightShiftBoardAsksForTheNightDayOrders) {
    // At 02:00 on 12/12 the board asks for the night shift of 12/11.
    clock.set(2026, 12, 12, 2, 0);
    Order night;
    night.shift = QStringLiteral("N");
    addOrder(night);
    chooseMachine();
    EXPECT_TRUE(statements.last().contains(
        QStringLiteral(" AND B.ORDER_DATE = '2026/12/11'  AND B.DAY_GUBUN = 'N' ")));
    EXPECT_EQ(v().SS->cell(ss::DAY_GUBUN, 1), QStringLiteral("N"));
}

TEST_F(OperatorRoad, TakeUpFillsTheRollPanel) {
    addOrder({});
    address = QStringLiteral("10.20.30.166");
    startWindow();
    chooseMachine();
    f->BTNORD_Click(1);
    // The terminal address ends in 166, which selects inspection room 3 below.
    EXPECT_TRUE(messages.shown.empty()) << "a short order in the present shift asks nothing";
    EXPECT_TRUE(v().SP4->visible);
    EXPECT_FALSE(v().SP3->visible);
    EXPECT_TRUE(v().SPINS->visible);
    EXPECT_FALSE(v().SPUP->visible);
    EXPECT_EQ(f->workInProgress(), 1);
    EXPECT_EQ(f->selectedOrderRow(), 1);
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121101"));
    EXPECT_EQ(v().LBLMAKEDATE->caption, QStringLiteral("2026 / 12 / 11 (Day)"));
    EXPECT_EQ(v().LBLWORKER->caption, QStringLiteral("김철수\r\n(E001)"));
    EXPECT_EQ(v().LBLRPM->caption, QStringLiteral("24.5"));
    EXPECT_EQ(v().LBLLOT_NO->caption, QStringLiteral("L-01"));
    EXPECT_EQ(v().LBLROLL_COUNT->caption, QStringLiteral("1500"));
    EXPECT_EQ(v().SSPanel23->background, (Rgb{192, 255, 255}));
    EXPECT_TRUE(
        v().LBLSNAME->caption.startsWith(QStringLiteral("[ST-100] 싱글 저지 30수 - 네이비\r\n[생산잔량 : ")));
    EXPECT_EQ(labels.LabelNeedles, QStringLiteral("2112"));
    EXPECT_TRUE(v().OPTIPT[3]->checked);
    // The roll number comes from the largest ROLL_NUM stored for this machine and job date; with
    // none stored the sequence starts at 01.
    EXPECT_EQ(statements.last(), QStringLiteral(" SELECT MAX(ROLL_NUM) \r\n FROM MK_DAYMAKE \r\n WHERE "
                                                "MACH_CODE = 'M12' \r\n AND JOB_DATE = '2026/12/11' \r\n"));
}

TEST_F(OperatorRoad, InspectionRoomFromTheTerminalAddress) {
    addOrder({});
    struct Case {
        const char* ip;
        int room;
    } cases[] = {{"10.0.0.160", 4}, {"10.0.0.161", 1}, {"10.0.0.162", 1}, {"10.0.0.164", 2},
                 {"10.0.0.166", 3}, {"10.0.0.167", 4}, {"10.0.0.5", 4}};
    for (const Case& c : cases) {
        address = QLatin1String(c.ip);
        startWindow();
        chooseMachine();
        f->BTNORD_Click(1);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(v().OPTIPT[i]->checked, i == c.room) << c.ip << " option " << i;
    }
}

TEST_F(OperatorRoad, RollNumbersCountTheMachinesRollsOfTheDate) {
    addOrder({});
    chooseMachine();
    struct Case {
        const char* stored;
        const char* next;
    } cases[] = {{"12-26121109", "12-26121110"}, {"12-26121110", "12-26121111"}};
    for (const Case& c : cases) {
        // Stored rolls of the night shift still count toward the day shift's next number, since
        // the query filters only by machine and date.
        sql(QStringLiteral(
                "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM) VALUES "
                "('2026/12/11', 'M12', 7, 'N', '%1')")
                .arg(QLatin1String(c.stored)));
        f->BTNORD_Click(1);
        EXPECT_EQ(v().LBLROLL_NO->caption, QLatin1String(c.next));
    }
    // Rolls of another date or machine do not count.
    sql(QStringLiteral(
        "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM) VALUES "
        "('2026/12/10', 'M12', 7, 'D', '12-26121050'), ('2026/12/11', 'M99', 7, 'D', '99-26121180')"));
    f->BTNORD_Click(1);
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121111"));
}

TEST_F(OperatorRoad, TheHundredthRollOfADateIsRefused) {
    addOrder({});
    // With sequence 99 already stored no next number fits, so the take-up is refused and the roll
    // number stays empty.
    sql(QStringLiteral("INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM) VALUES "
                       "('2026/12/11', 'M12', 1, 'D', '12-26121199')"));
    chooseMachine();
    f->BTNORD_Click(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("Warning"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(v().SP3->visible) << "back to the board";
    EXPECT_FALSE(v().SP4->visible);
    EXPECT_EQ(v().LBLROLL_NO->caption, QString());
}

TEST_F(OperatorRoad, ReachedTargetAsksAndNoReturnsToTheBoard) {
    Order o;
    o.orderKg = 100;
    o.made = 100;
    addOrder(o);
    chooseMachine();
    // Made equals the target, so taking up asks first; answering No keeps the board and the work
    // in progress.
    takeUp(1, BoxAnswer::No);
    ASSERT_EQ(messages.shown.size(), 1u);
    const MessageBox& q = messages.last();
    EXPECT_EQ(q.title, QStringLiteral("Message"));
    EXPECT_EQ(q.buttons, BoxButtons::YesNo);
    EXPECT_EQ(q.icon, BoxIcon::Question);
    EXPECT_TRUE(q.text.startsWith(QStringLiteral(
        "선택하신 작지정보는 \r\n작지정보 : 2026/12/11 (Day)\r\n원단명 : [ST-100] 싱글 저지 30수 - "
        "네이비\r\n작업자 : 김철수 입니다. \r\n미달량 : 0\r\n이작지정보로 작업하시겠습니까?")))
        << q.text.toStdString();
    EXPECT_TRUE(v().SP3->visible);
    EXPECT_FALSE(v().SP4->visible);
    EXPECT_EQ(f->workInProgress(), 1);

    messages.clear();
    takeUp(1, BoxAnswer::Yes);
    EXPECT_TRUE(v().SP4->visible);
    EXPECT_EQ(v().LBLROLL_NO->caption, QStringLiteral("12-26121101"));
}

TEST_F(OperatorRoad, StaleShiftAsksBeforeTakingUp) {
    addOrder({});
    chooseMachine();
    // The shift changed after the board was read, so the take-up asks even though 500 kg remain.
    clock.set(2026, 12, 11, 18, 45); // the night shift began while the board stood open
    takeUp(1, BoxAnswer::No);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("미달량 : 500\r\n")));
    EXPECT_TRUE(v().SP3->visible);
}

TEST_F(OperatorRoad, CustomerCode0002GetsTheYellowFrameAndLongNamesOneLine) {
    Order o;
    o.com = QStringLiteral("0002");
    o.wsName = QString(38, u'나'); // display name of 9 + 38 + 3 + 3 = 53 characters
    addOrder(o);
    chooseMachine();
    f->BTNORD_Click(1);
    // Customer code 0002 gets the yellow frame in place of the cyan one.
    EXPECT_EQ(v().SSPanel23->background, (Rgb{255, 255, 192}));
    EXPECT_FALSE(v().LBLSNAME->caption.contains(QStringLiteral("\r\n"))) << "51 characters or more: one line";
}
