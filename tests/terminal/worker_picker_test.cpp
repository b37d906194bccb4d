// The worker picker: the section's worker team forty to a page, team buttons, the 80-worker limit, and the
// choice written into the roll panel and the grid row it came from.

#include "after_roll_fixture.h"
#include "terminal/board_query.h"
#include "terminal/shift_list_query.h"

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Grid SS2 holds workers in column pairs: an odd column holds the code, the next holds
// "name\r\n(code)", ten rows deep. Workers fill each pair top to bottom before the next pair. One
// page is four pairs (40 workers) and two pages reach column 16 (80 workers).
class WorkerPickerScreen : public AfterRoll {
  protected:
    // Team 3011 gets workers W001.. named 작업자001.., after 김철수 (E001) in name order; `count` in all.
    void teamOf(int count) {
        // Adds count − 1 workers, because E001 is already in team 3011 and sorts first by name.
        // For example, teamOf(40) adds W001..W039, and zero padding keeps name order equal to
        // number order.
        for (int i = 1; i < count; ++i)
            addWorker(QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("작업자%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    // Messages and statements are cleared so each test sees only what the picker does.
    void takeUpOrder() {
        addOrder({});
        chooseMachine();
        takeUp();
        messages.clear();
        statements.clear();
    }
    const Grid& grid() { return *v().SS2; }
    // Returns the 1-based numbers of visible columns; `columns` is 0-based, hence c − 1.
    QStringList shownColumns() {
        QStringList shown;
        for (int c = 1; c <= grid().columnCount(); ++c)
            if (!grid().columns[c - 1].hidden) shown << QString::number(c);
        return shown;
    }
    // Counts non-empty name cells in even columns 2..16, rows 1..10, which covers both pages and
    // up to 80 workers.
    int listedWorkers() {
        int n = 0;
        for (int c = 2; c <= 16; c += 2)
            for (int r = 1; r <= 10; ++r)
                n += grid().cell(c, r).isEmpty() ? 0 : 1;
        return n;
    }
};

} // namespace

TEST_F(WorkerPickerScreen, FortyWorkersFitOnOnePage) {
    teamOf(40);
    takeUpOrder();
    f->OpenWorkerPicker();
    // Opening the picker issues exactly one query: section 1's team, 3011.
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(
        statements[0],
        QStringLiteral(" SELECT TEAM_CODE, EMP_CODE, EMP_KNAME \r\n FROM TCFUSER A \r\n WHERE USE_OX = '0' "
                       "AND TEAM_CODE = '3011' \r\n ORDER BY TEAM_CODE, EMP_KNAME "));
    EXPECT_EQ(f->workerPicker().target(), PickerTarget::BoardRow);
    EXPECT_TRUE(v().SP7->visible);
    EXPECT_FALSE(v().SP4->visible);
    EXPECT_FALSE(v().cmdWORKER_TEAM[1]->visible) << "the chosen section's team is the one listed";
    for (int i = 2; i <= 7; ++i)
        EXPECT_TRUE(v().cmdWORKER_TEAM[i]->visible);
    EXPECT_EQ(listedWorkers(), 40);
    EXPECT_EQ(grid().cell(1, 1), QStringLiteral("E001"));
    EXPECT_EQ(grid().cell(2, 1), QStringLiteral("김철수\r\n(E001)"));
    // The 40th worker is at index 39, which falls in pair 39 / 10 = 3 (columns 7–8) and row 39 %
    // 10 + 1 = 10.
    EXPECT_EQ(grid().cell(8, 10), QStringLiteral("작업자039\r\n(W039)"));
    EXPECT_EQ(v().lblEMP_PAGE->caption, QString());
    EXPECT_FALSE(v().cmdMOVE[0]->visible);
    EXPECT_FALSE(v().cmdMOVE[1]->visible);
    EXPECT_EQ(shownColumns(), (QStringList{"2", "4", "6", "8"})) << "only name cells can be chosen";
    // The cursor starts on the present worker, E001, at cell (2,1).
    EXPECT_EQ(grid().activeCol, 2) << "the present worker";
    EXPECT_EQ(grid().activeRow, 1);
}

TEST_F(WorkerPickerScreen, TheFortyFirstWorkerStartsPageTwo) {
    teamOf(41);
    takeUpOrder();
    f->OpenWorkerPicker();
    // The 41st worker, index 40, opens pair 4 in columns 9–10, which is page two.
    EXPECT_EQ(grid().cell(9, 1), QStringLiteral("W040"));
    EXPECT_EQ(grid().cell(10, 1), QStringLiteral("작업자040\r\n(W040)"));
    EXPECT_EQ(v().lblEMP_PAGE->caption, QStringLiteral("1/2"));
    EXPECT_TRUE(v().cmdMOVE[0]->visible);
    EXPECT_TRUE(v().cmdMOVE[1]->visible);
    EXPECT_TRUE(v().cmdMOVE[0]->enabled);
    // cmdMOVE[0] goes forward and cmdMOVE[1] goes back; on the first page there is nothing to go
    // back to.
    EXPECT_FALSE(v().cmdMOVE[1]->enabled);
    EXPECT_EQ(shownColumns(), (QStringList{"2", "4", "6", "8"}));

    f->view().cmdMOVE[0]->onClick();
    EXPECT_EQ(v().lblEMP_PAGE->caption, QStringLiteral("2/2"));
    // Paging moves leftColumn by eight, from 1 to 9.
    EXPECT_EQ(grid().leftColumn, 9);
    EXPECT_EQ(shownColumns(), (QStringList{"10", "12", "14", "16"}));
    EXPECT_FALSE(v().cmdMOVE[0]->enabled);
    EXPECT_TRUE(v().cmdMOVE[1]->enabled);

    // Choosing a name writes it to the roll panel and to the board row, closes SP7 and shows SP4
    // again.
    f->view().SS2->onCellClick(10, 1);
    EXPECT_EQ(v().LBLWORKER->caption, QStringLiteral("작업자040\r\n(W040)"));
    EXPECT_EQ(v().SS->cell(ss::WORK_ID, 1), QStringLiteral("W040"));
    EXPECT_FALSE(v().SP7->visible);
    EXPECT_TRUE(v().SP4->visible);

    f->OpenWorkerPicker(); // reopened for the same roll: on its worker's page
    EXPECT_EQ(v().lblEMP_PAGE->caption, QStringLiteral("2/2"));
    EXPECT_EQ(grid().activeCol, 10);
    EXPECT_EQ(grid().activeRow, 1);
    f->view().cmdMOVE[1]->onClick();
    EXPECT_EQ(v().lblEMP_PAGE->caption, QStringLiteral("1/2"));
    EXPECT_EQ(grid().leftColumn, 1);
}

TEST_F(WorkerPickerScreen, EightyFiveWorkersWarnAndOnlyEightyAreListed) {
    teamOf(85);
    takeUpOrder();
    f->OpenWorkerPicker();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{
                  QStringLiteral("Server Error"),
                  QStringLiteral("등록된 작업자가 너무 많습니다.  관리자에게 문의 하십시오.     \r\n\r\nToo "
                                 "many registered workers, please contact the administrator     "),
                  BoxIcon::Error, BoxButtons::Ok}));
    // Only 80 of the 85 are listed; the last one, index 79, lands at (16,10).
    EXPECT_EQ(listedWorkers(), 80);
    EXPECT_EQ(grid().cell(16, 10), QStringLiteral("작업자079\r\n(W079)"));
    EXPECT_EQ(v().lblEMP_PAGE->caption, QStringLiteral("1/2"));
    EXPECT_TRUE(v().SP7->visible);
}

TEST_F(WorkerPickerScreen, EmptyAndCodeCellsChooseNobody) {
    teamOf(3);
    takeUpOrder();
    // Cell (2,5) is empty with three workers, columns 1 and 3 hold codes, and row 0 is outside the
    // name rows. Each click still closes the picker.
    for (auto [col, row] : {std::pair{2, 5}, {1, 2}, {3, 1}, {2, 0}}) {
        f->OpenWorkerPicker();
        f->view().SS2->onCellClick(col, row);
        EXPECT_EQ(v().LBLWORKER->caption, QStringLiteral("김철수\r\n(E001)")) << col << "," << row;
        EXPECT_EQ(v().SS->cell(ss::WORK_ID, 1), QStringLiteral("E001"));
        EXPECT_FALSE(v().SP7->visible);
        EXPECT_TRUE(v().SP4->visible);
    }
    f->OpenWorkerPicker();
    f->BTNCLOSE_Click();
    EXPECT_EQ(v().LBLWORKER->caption, QStringLiteral("김철수\r\n(E001)"));
    EXPECT_TRUE(v().SP4->visible);
}

TEST_F(WorkerPickerScreen, TeamButtonsSwitchTheListedTeam) {
    addWorker(QStringLiteral("G001"), QStringLiteral("박지민"), QStringLiteral("3031"));
    teamOf(45);
    takeUpOrder();
    f->OpenWorkerPicker();
    f->view().cmdMOVE[0]->onClick();
    // Cleared after paging so only the team switch's query is counted.
    statements.clear();
    f->view().cmdWORKER_TEAM[7]->onClick();
    EXPECT_FALSE(v().cmdWORKER_TEAM[7]->visible);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(v().cmdWORKER_TEAM[i]->visible) << i;
    EXPECT_EQ(v().form.focused(), v().Picture1);
    ASSERT_EQ(statements.size(), 1);
    EXPECT_TRUE(statements[0].contains(QStringLiteral("TEAM_CODE = '3031' ")));
    EXPECT_EQ(listedWorkers(), 1);
    EXPECT_EQ(grid().cell(2, 1), QStringLiteral("박지민\r\n(G001)"));
    // A team of one fits on one page: there is no page caption, and the view returns to columns
    // 2..8.
    EXPECT_EQ(v().lblEMP_PAGE->caption, QString());
    EXPECT_EQ(shownColumns(), (QStringList{"2", "4", "6", "8"}));
    // Column 0 means no cell is active, because E001 is not in team 3031.
    EXPECT_EQ(grid().activeCol, 0) << "the present worker is not in this team";

    f->view().cmdWORKER_TEAM[4]->onClick(); // nobody in team 3021
    EXPECT_EQ(listedWorkers(), 0);
    // An empty team shows an empty list and no message.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(v().cmdWORKER_TEAM[7]->visible);
    EXPECT_FALSE(v().cmdWORKER_TEAM[4]->visible);
}

TEST_F(WorkerPickerScreen, ServerFailureKeepsTheListShown) {
    teamOf(5);
    takeUpOrder();
    f->OpenWorkerPicker();
    // Dropping the table makes the next team query fail.
    sql(QStringLiteral("DROP TABLE TCFUSER"));
    f->view().cmdWORKER_TEAM[2]->onClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.last(),
              (MessageBox{QStringLiteral("Server Error"), kServerErrorText, BoxIcon::Error, BoxButtons::Ok}));
    // The five workers listed before the failure stay on screen.
    EXPECT_EQ(listedWorkers(), 5);
}

TEST_F(WorkerPickerScreen, ForAListedRollTheChoiceGoesIntoTheListRow) {
    teamOf(3);
    addOrder({});
    addRoll({});
    listCurrentShift();
    f->SS1_Click(1, 1);
    f->OpenWorkerPicker();
    EXPECT_EQ(f->workerPicker().target(), PickerTarget::ListRow);
    // Cell (2,3) is the third worker in name order after E001 and W001, which is W002.
    f->view().SS2->onCellClick(2, 3);
    EXPECT_EQ(v().SS1->cell(ss1::INS_SCODE, 1), QStringLiteral("W002"));
    EXPECT_EQ(v().LBLWORKER->caption, QStringLiteral("작업자002\r\n(W002)"));
    EXPECT_EQ(v().SS->cell(ss::WORK_ID, 1), QStringLiteral("E001")) << "the board's row is left alone";
}
