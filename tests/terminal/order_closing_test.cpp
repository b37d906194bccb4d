// Closing a work order from the board: the follow-up rule on the server's clock, the terminal rule, the
// question, the update and the board reloaded.

#include "after_roll_fixture.h"
#include "frame/app_error.h"
#include "terminal/order_closing_rules.h"

#include <QFile>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Warning for a close refused by the follow-up rule; the tests compare whole boxes, so its
// trailing spaces and CRLF pairs must match exactly.
const QString kScheduleText = QStringLiteral(
    "추가등록된 생산스케줄이 없어 지시종료를 할 수 없습니다.     \r\n\r\nSchedule is not registered.     ");
// Warning for a terminal refused by the address rule; unlike the other texts it has a leading
// space and plain LF pairs, and the comparison keeps both.
const QString kPermissionText =
    QStringLiteral(" 권한이 없습니다.  \n\nYou don't have permissions to close this order. ");
// Question asked before an order is hidden: Yes leads to the update, No leaves the database as it
// was.
const QString kQuestionText =
    QStringLiteral("작업지시를 종료하시겠습니까?     \r\n\r\nDo you want to quit working order?     ");

// Checks scheduleAllowsClosing on its own. In these cases a "(Day)" caption allows closing from
// 18:30:00 on the shift's date. Any other caption allows it from 07:30:00 on the next calendar
// day, and second set to true allows it at any hour. For example, "(Night)" with "2026/12/31" is
// refused at "2027-01-01 07:29:00" and allowed at 07:30:00.
TEST(OrderClosingRules, FollowUpRuleOnTheServersClock) {
    // shift is the board's caption, date the shift date as yyyy/MM/dd, and server the server's
    // time as yyyy-MM-dd HH:mm:ss.
    struct Case {
        const char* shift;
        const char* date;
        const char* server;
        bool second;
        bool allowed;
    } cases[] = {
        {"(Day)", "2026/12/11", "2026-12-11 10:00:00", false, false},
        {"(Day)", "2026/12/11", "2026-12-11 18:29:59", false, false},
        {"(Day)", "2026/12/11", "2026-12-11 18:30:00", false, true},
        {"(Day)", "2026/12/11", "2026-12-11 18:45:00", false, true},
        {"(Day)", "2026/12/11", "2026-12-11 10:00:00", true, true},
        {" (Day) ", "2026/12/11", "2026-12-11 10:00:00", false, false}, // the caption is trimmed
        {"(Night)", "2026/12/11", "2026-12-11 23:00:00", false, false},
        {"(Night)", "2026/12/11", "2026-12-12 07:29:59", false, false},
        {"(Night)", "2026/12/11", "2026-12-12 07:30:00", false, true},
        {"(Night)", "2026/12/11", "2026-12-12 07:35:00", false, true},
        {"(Night)", "2026/12/11", "2026-12-11 23:00:00", true, true},
        {"(Night)", "2026/12/31", "2027-01-01 07:29:00", false,
         false}, // the shift's morning is in the new year
        {"(Night)", "2026/12/31", "2027-01-01 07:30:00", false, true},
        {"(Night)", "2026/02/28", "2026-03-01 07:30:00", false, true},
        {"(Night)", "2028/02/28", "2028-02-29 07:29:00", false,
         false}, // a leap year's night ends on the 29th
        {"(Night)", "2028/02/28", "2028-02-29 07:30:00", false, true},
        {"(주)", "2026/12/11", "2026-12-12 07:30:00", false, true}, // anything but "(Day)" is the night rule
    };
    // The streamed text names the failing case, since one test body checks them all.
    for (const Case& c : cases)
        EXPECT_EQ(scheduleAllowsClosing(QLatin1String(c.shift), QLatin1String(c.date),
                                        QLatin1String(c.server), c.second),
                  c.allowed)
            << c.shift << " " << c.date << " " << c.server << " second=" << c.second;
    // A date that cannot be read throws AppError instead of returning false.
    EXPECT_THROW(scheduleAllowsClosing(QStringLiteral("(Night)"), QStringLiteral("9999 / 99 / 99"),
                                       QStringLiteral("2026-12-12 07:35:00"), false),
                 AppError);
}

TEST(OrderClosingRules, OnlyAddressesBelow160MayClose) {
    struct Case {
        const char* ip;
        bool allowed;
    } cases[] = {{"10.1.1.150", true},  {"10.1.1.99", true},   {"10.1.1.5", true},    {"10.1.1.159", true},
                 {"10.1.1.160", false}, {"10.1.1.161", false}, {"10.1.1.200", false}, {"10.1.1.255", false}};
    for (const Case& c : cases)
        EXPECT_EQ(terminalMayCloseOrders(QLatin1String(c.ip)), c.allowed) << c.ip;
}

// Only a dash-separated date with a full HH:mm:ss time counts; an empty string, slashes or a bare
// time are rejected.
TEST(OrderClosingRules, ServerTimeShape) {
    EXPECT_TRUE(isServerTimeText(QStringLiteral("2026-12-11 18:30:00")));
    EXPECT_FALSE(isServerTimeText(QString()));
    EXPECT_FALSE(isServerTimeText(QStringLiteral("2026/12/11 18:30:00")));
    EXPECT_FALSE(isServerTimeText(QStringLiteral("12:30")));
}

// Board fixture whose server clock each test sets before a press, so the follow-up rule sees a
// chosen time.
class OrderClosing : public AfterRoll {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        // The lambda reads serverTime when called, not when installed, so each assignment in
        // close() changes what the time query returns.
        provider->setServerClock([this] { return serverTime; });
    }
    // A second open order on the machine, placed after the first.
    void addSecondOrder(const QString& shift = QStringLiteral("D"),
                        const QString& date = QStringLiteral("2026/12/11")) {
        Order o;
        // This serl is the key that hidden(2) reads back.
        o.serl = 2;
        o.nameNo = 2;
        o.combo = QStringLiteral("그레이");
        o.shift = shift;
        o.date = date;
        o.insDate = QStringLiteral("2026-12-02 08:00:00");
        addOrder(o);
    }
    // ISNULL turns an unwritten HIDE_YN into the text NULL, so an untouched order can be told from
    // one that was set.
    QString hidden(int serl) {
        return scalar(
            QStringLiteral("SELECT ISNULL(HIDE_YN, 'NULL') FROM MK_ROLL_ORDER WHERE SERL = %1").arg(serl));
    }
    // Presses BTNEND(i) on the board with the server at `at`, answering the question (if asked) with
    // `answer`.
    void close(int i, const QDateTime& at, BoxAnswer answer = BoxAnswer::Yes) {
        // Set before the click, since the press asks the server for its time before deciding.
        serverTime = at;
        // Cleared so the assertions see only this press's boxes and statements.
        messages.clear();
        statements.clear();
        messages.answer({answer});
        f->BTNEND_Click(i);
        // An answer left unused because no question came is dropped, so it cannot answer a later
        // press.
        messages.answers.clear();
    }
    QDateTime serverTime;
};

} // namespace

TEST_F(OrderClosing, MidShiftWithASingleOrderGetsTheScheduleMessage) {
    addOrder({});
    chooseMachine();
    idleFor(4000);
    // Precondition, so the zero checked below is known to come from the press.
    ASSERT_EQ(f->idleMilliseconds(), 4000);
    close(1, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    // A press counts as activity and resets the idle time, even when refused.
    EXPECT_EQ(f->idleMilliseconds(), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Warning"), kScheduleText, BoxIcon::Warning, BoxButtons::Ok}));
    // The only statement is the server's time query: the refusal comes before any update or
    // reload.
    EXPECT_EQ(statements, QStringList{QStringLiteral("SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ")});
    EXPECT_EQ(hidden(1), QStringLiteral("NULL"));
}

TEST_F(OrderClosing, FromHalfPastSixTheLastOrderCloses) {
    Order o;
    o.made = 510; // target reached: its close button shows although it is the only order
    addOrder(o);
    chooseMachine();
    ASSERT_TRUE(v().BTNEND[1]->visible);
    // One second before 18:30 on the shift's date, the rule still refuses.
    close(1, QDateTime(QDate(2026, 12, 11), QTime(18, 29, 59)));
    EXPECT_EQ(messages.last().text, kScheduleText);

    // At exactly 18:30:00 the question follows, answered Yes by default.
    close(1, QDateTime(QDate(2026, 12, 11), QTime(18, 30)));
    ASSERT_GE(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              (MessageBox{QStringLiteral("Question"), kQuestionText, BoxIcon::Question, BoxButtons::YesNo}));
    // statements[0] is the time query, so the update is the second.
    ASSERT_GE(statements.size(), 2);
    // The order is keyed by machine, PO, company, WS_SERL and NAME_NO, and the empty SMP_NO and
    // BODY_GUBUN keys are written as '' rather than left out.
    EXPECT_EQ(
        statements[1],
        QStringLiteral(" UPDATE MK_ROLL_ORDER SET \r\n HIDE_YN = 'Y' \r\n WHERE \r\n MACH_CODE = 'M12' \r\n"
                       " AND PO_NO = 'PO-1' \r\n AND COM_CODE = '0001' \r\n AND WS_SERL = 1 \r\n AND "
                       "NAME_NO = 1 \r\n AND SMP_NO = '' \r\n AND BODY_GUBUN = '' \r\n"));
    EXPECT_EQ(hidden(1), QStringLiteral("Y"));
    // The board is reloaded: the machine has no open order left.
    EXPECT_TRUE(v().SP3->visible);
    // This last box comes from the reload, not from the closing rule, and its text differs from
    // kScheduleText.
    EXPECT_EQ(messages.last().text,
              QStringLiteral("등록된 생산스케줄이 없습니다.     \r\n\r\nSchedule is not registered.     "));
    EXPECT_FALSE(v().SPORD[1]->visible);
}

// With a second open order, the follow-up rule allows closing at 10:00, so only the question
// appears.
TEST_F(OrderClosing, WithASecondOrderTheBoardIsRebuiltWithoutTheClosedOne) {
    addOrder({});
    addSecondOrder();
    chooseMachine();
    ASSERT_TRUE(v().SPORD[2]->visible);
    close(1, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    ASSERT_EQ(messages.shown.size(), 1u) << "only the question";
    EXPECT_EQ(hidden(1), QStringLiteral("Y"));
    EXPECT_EQ(hidden(2), QStringLiteral("NULL"));
    // Only the second order remains, and its caption moves to slot 1.
    EXPECT_EQ(v().SS->rowCount(), 1);
    EXPECT_TRUE(v().BTNORD[1]->caption.contains(QStringLiteral(" - 그레이\r\n")));
    EXPECT_FALSE(v().SPORD[2]->visible);
    EXPECT_EQ(v().BTN_HO[f->selectedMachineButton()]->background, (Rgb{192, 192, 192}));
}

TEST_F(OrderClosing, NoToTheQuestionWritesNothing) {
    addOrder({});
    addSecondOrder();
    chooseMachine();
    close(2, QDateTime(QDate(2026, 12, 11), QTime(10, 0)), BoxAnswer::No);
    EXPECT_EQ(messages.shown.size(), 1u);
    // The single statement is the time query; a No stops before any update or reload.
    EXPECT_EQ(statements.size(), 1);
    EXPECT_EQ(hidden(2), QStringLiteral("NULL"));
    EXPECT_EQ(v().SS->rowCount(), 2);
}

TEST_F(OrderClosing, TerminalsFrom160AreRefusedAfterTheFollowUpRule) {
    addOrder({});
    // Set before startWindow(), so the restarted window runs with an address whose last octet is
    // 160.
    address = QStringLiteral("192.168.10.160");
    startWindow();
    chooseMachine();
    // With one order at 10:00, the follow-up rule refuses before the address is looked at.
    close(1, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    EXPECT_EQ(messages.last().text, kScheduleText) << "a single order mid-shift: the schedule comes first";

    // With a second order the follow-up rule passes, so the address rule decides.
    addSecondOrder();
    chooseMachine();
    close(1, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    // The permission warning comes instead of the question.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Warning"), kPermissionText, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(hidden(1), QStringLiteral("NULL"));
}

TEST_F(OrderClosing, NightShiftClosesFromHalfPastSevenNextMorning) {
    Order o;
    o.shift = QStringLiteral("N");
    addOrder(o);
    // The terminal clock at 20:00 makes the board show the night caption; the rule itself runs on
    // the server's time.
    clock.set(2026, 12, 11, 20, 0);
    chooseMachine();
    ASSERT_EQ(v().LBLDN->caption, QStringLiteral("(Night)"));
    // 23:00 on the shift's date is before 07:30 the next morning, so the close is refused.
    close(1, QDateTime(QDate(2026, 12, 11), QTime(23, 0)));
    EXPECT_EQ(messages.last().text, kScheduleText);
    // 07:35 the next morning passes the rule; No keeps the order open for later tests of the same
    // state.
    close(1, QDateTime(QDate(2026, 12, 12), QTime(7, 35)), BoxAnswer::No);
    EXPECT_EQ(messages.last().text, kQuestionText);
}

TEST_F(OrderClosing, WithoutTheServersTimeNothingIsClosed) {
    addOrder({});
    addSecondOrder();
    chooseMachine();
    // The link to the server is gone and cannot be made again.
    provider->Connection().close();
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    ASSERT_TRUE(QFile::rename(file, file + u".away"));
    close(1, QDateTime(QDate(2026, 12, 11), QTime(18, 45)));
    // Restored before the assertions, so hidden() can query again.
    ASSERT_TRUE(QFile::rename(file + u".away", file));
    ASSERT_TRUE(provider->Open());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Server Error"), kServerErrorText, BoxIcon::Error, BoxButtons::Ok}));
    // The attempted time query is still recorded; nothing runs after it.
    EXPECT_EQ(statements.size(), 1);
    EXPECT_EQ(hidden(1), QStringLiteral("NULL"));
}

TEST_F(OrderClosing, ARefusedUpdateIsRolledBackAndTheBoardStays) {
    addOrder({});
    addSecondOrder();
    chooseMachine();
    refuseChangesOf(QStringLiteral("MK_ROLL_ORDER"));
    close(1, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    // Two boxes appear, the question and then the failure warning, and the grid keeps both rows.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(
        messages.last(),
        (MessageBox{QStringLiteral("Warning"),
                    QStringLiteral("작업지시 종료가 실행되지 않았습니다.     \r\n\r\nCan not complete.     "),
                    BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(hidden(1), QStringLiteral("NULL"));
    EXPECT_EQ(v().SS->rowCount(), 2);
    EXPECT_TRUE(v().SPORD[2]->visible);
}

TEST_F(OrderClosing, KeysWithQuotesAreDoubled) {
    Order o;
    o.po = QStringLiteral("PO''9"); // stored as PO'9
    addOrder(o);
    addSecondOrder();
    chooseMachine();
    close(1, QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    // The quote is doubled in the statement text, and the WHERE still matches the stored row.
    EXPECT_TRUE(statements[1].contains(QStringLiteral(" AND PO_NO = 'PO''9' ")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HIDE_YN FROM MK_ROLL_ORDER WHERE PO_NO = 'PO''9'")),
              QStringLiteral("Y"));
}
