// A correction, a deletion or an order closing whose commit lost its answer: never sent again; the rows it
// touched, read back on a reopened connection, decide what the operator is told: stored as this terminal
// wrote it, not stored, changed by someone else, or cannot be checked now. The log keeps the values.

#include "after_roll_fixture.h"
#include "support/log_capture.h"

#include <QFile>
#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

enum class Way { Committed, NotCommitted, ChangedElsewhere, CannotCheck };

struct Action {
    const char* name;
    std::function<void()> act;
    int writes;                       // statements the write sends
    QString state;                    // what the plant holds of the write, as text
    QString written, before, changed; // the state when stored, not stored, changed elsewhere
    QString otherChange;              // what another terminal does meanwhile
    QString title;                    // the window's box title
    QString told[4];                  // the operator's text for each way
    QString loggedWritten;            // a written value the log keeps when it cannot be checked
    QString loggedDifference[2];      // what the log names when not stored, when changed elsewhere
};

QString both(const char* korean, const char* english) {
    return texts::bilingual(QString::fromUtf8(korean), QString::fromUtf8(english));
}

class LostCommit : public AfterRoll, public ::testing::WithParamInterface<std::tuple<int, Way>> {
  protected:
    void SetUp() override {
        AfterRoll::SetUp();
        useFileLabelWindow();
        addOrder({});
        Order second;
        second.po = QStringLiteral("PO-2");
        second.serl = 2;
        addOrder(second); // a second order on the board lets the first be closed at any hour
        addRoll({});
    }
    // Plain SQLite on the plant file, on a connection of its own: only committed rows.
    QString committed(const QString& query) {
        ConnectionProvider other(provider->options());
        EXPECT_TRUE(other.Open());
        QSqlQuery q(other.Connection());
        EXPECT_TRUE(q.exec(query) && q.next()) << query.toStdString();
        return q.value(0).toString();
    }
};

TEST_P(LostCommit, TheStoredRowsDecideWhatTheOperatorIsTold) {
    const Action actions[] = {
        {"correction",
         [&] {
             listCurrentShift();
             f->SS1_Click(3, 1);
             v().LBLLOT_NO->caption = QStringLiteral("L-09");
             messages.answer({BoxAnswer::Yes});
             f->BTNMOD_Click();
         },
         2,
         QStringLiteral("SELECT (SELECT LOT_NO FROM MK_DAYMAKE) || '/' || (SELECT LOT_NO FROM MK_ROLL_ORDER "
                        "WHERE PO_NO = 'PO-1')"),
         QStringLiteral("L-09/L-09"),
         QStringLiteral("L-01/L-01"),
         QStringLiteral("L-77/L-01"),
         QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-77'"),
         QStringLiteral("Update"),
         {both("서버 연결이 끊어졌으나 단번 12-26121101 의 수정은 저장되었습니다.     ",
               "The server connection was lost, but the update of roll 12-26121101 was saved.     "),
          both("서버 연결이 끊어져 단번 12-26121101 은(는) 수정되지 않았습니다. 다시 수정하여주십시오.     ",
               "The server connection was lost: roll 12-26121101 was not updated. Please update it again.    "
               " "),
          both(
              "서버 연결이 끊어진 사이 단번 12-26121101 이(가) 다른 곳에서 변경되어 이 수정은 저장되지 "
              "않았습니다.  생산 목록을 확인하여 주십시오.     ",
              "The server connection was lost: roll 12-26121101 was changed elsewhere and does not hold this "
              "update. Please check the shift list.     "),
          both("서버 연결이 끊어져 단번 12-26121101 의 수정 여부를 확인할 수 없습니다.  연결이 돌아오면 생산 "
               "목록에서 확인하여 주십시오.     ",
               "The server connection was lost: could not check whether roll 12-26121101 was updated. Once "
               "the "
               "connection is back, check the roll in the shift list.     ")},
         QStringLiteral("LOT_NO 'L-09'"),
         {QStringLiteral("roll 12-26121101 LOT_NO 'L-01' (written 'L-09', before 'L-01')"),
          QStringLiteral("roll 12-26121101 LOT_NO 'L-77' (written 'L-09', before 'L-01')")}},
        {"deletion",
         [&] {
             listCurrentShift();
             f->SS1_Click(3, 1);
             messages.answer({BoxAnswer::Yes});
             f->BTNDEL_Click();
         },
         1,
         QStringLiteral("SELECT COALESCE((SELECT LOT_NO FROM MK_DAYMAKE), 'gone')"),
         QStringLiteral("gone"),
         QStringLiteral("L-01"),
         QStringLiteral("L-77"),
         QStringLiteral("UPDATE MK_DAYMAKE SET LOT_NO = 'L-77'"),
         QStringLiteral("Delete"),
         {both("서버 연결이 끊어졌으나 단번 12-26121101 은(는) 삭제되었습니다.     ",
               "The server connection was lost, but roll 12-26121101 was deleted.     "),
          both("서버 연결이 끊어져 단번 12-26121101 은(는) 삭제되지 않았습니다. 다시 삭제하여주십시오.     ",
               "The server connection was lost: roll 12-26121101 was not deleted. Please delete it again.    "
               " "),
          both("서버 연결이 끊어진 사이 단번 12-26121101 이(가) 다른 곳에서 변경되었습니다.  생산 목록을 "
               "확인하여 주십시오.     ",
               "The server connection was lost: roll 12-26121101 is stored with other values than listed "
               "(changed elsewhere). Please check the shift list.     "),
          both("서버 연결이 끊어져 단번 12-26121101 의 삭제 여부를 확인할 수 없습니다.  연결이 돌아오면 생산 "
               "목록에서 확인하여 주십시오.     ",
               "The server connection was lost: could not check whether roll 12-26121101 was deleted. Once "
               "the "
               "connection is back, check the shift list.     ")},
         QStringLiteral("deleted (JOB_DATE '2026/12/11'"),
         {QStringLiteral("roll 12-26121101 is still stored"),
          QStringLiteral("roll 12-26121101 LOT_NO 'L-77' (before 'L-01')")}},
        {"order closing",
         [&] {
             chooseMachine();
             messages.clear();
             statements.clear();
             messages.answer({BoxAnswer::Yes});
             f->BTNEND_Click(1);
         },
         1,
         QStringLiteral("SELECT COALESCE((SELECT COALESCE(HIDE_YN, '-') FROM MK_ROLL_ORDER WHERE PO_NO = "
                        "'PO-1'), 'gone')"),
         QStringLiteral("Y"),
         QStringLiteral("-"),
         QStringLiteral("gone"),
         QStringLiteral("DELETE FROM MK_ROLL_ORDER WHERE PO_NO = 'PO-1'"),
         QStringLiteral("Warning"),
         {both("서버 연결이 끊어졌으나 작업지시는 종료되었습니다.     ",
               "The server connection was lost, but the work order was closed.     "),
          both("서버 연결이 끊어져 작업지시가 종료되지 않았습니다. 다시 종료하여주십시오.     ",
               "The server connection was lost: the work order was not closed. Please close it again.     "),
          both("서버 연결이 끊어진 사이 작업지시가 다른 곳에서 변경되었습니다.  호기의 작업지시를 확인하여 "
               "주십시오.     ",
               "The server connection was lost: the work order was changed elsewhere. Please check the "
               "machine's orders.     "),
          both("서버 연결이 끊어져 작업지시의 종료 여부를 확인할 수 없습니다.  연결이 돌아오면 호기의 "
               "작업지시를 "
               "확인하여 주십시오.     ",
               "The server connection was lost: could not check whether the work order was closed. Once the "
               "connection is back, check the machine's orders.     ")},
         QStringLiteral("HIDE_YN 'Y'"),
         {QStringLiteral("HIDE_YN '' (written 'Y')"), QStringLiteral("work order PO-1/1/1 is not stored")}},
    };

    const Action& a = actions[std::get<0>(GetParam())];
    const Way way = std::get<1>(GetParam());
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    const auto record = f->terminalDb()->statementObserver;
    bool away = false;
    // The link drops as the commit goes: the server commits and the answer is lost, or the commit never
    // arrives (the transaction is rolled back with the connection).
    f->terminalDb()->beforeCommit = [&] {
        QSqlQuery q(provider->Connection());
        if (way == Way::Committed) {
            ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
        } else if (way == Way::ChangedElsewhere) {
            // Rolled back, and another terminal changes the rows before this one can look.
            ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
            ASSERT_TRUE(q.exec(a.otherChange));
        }
        q.finish();
        provider->Connection().close();
        if (way == Way::CannotCheck)
            // The check cannot be answered: the plant is out of reach as soon as the check is asked.
            f->terminalDb()->statementObserver = [&, record](const QString& sql) {
                record(sql);
                if (sql.startsWith(u" SELECT") && !away) {
                    ASSERT_TRUE(QFile::rename(file, file + u".away"));
                    away = true;
                }
            };
    };
    LogCapture log;
    a.act();
    f->terminalDb()->beforeCommit = nullptr;
    f->terminalDb()->statementObserver = record;
    if (away) {
        ASSERT_TRUE(QFile::rename(file + u".away", file));
    }

    EXPECT_EQ(writes().size(), a.writes) << "the write is never sent again";
    ASSERT_FALSE(messages.shown.empty());
    const int told = static_cast<int>(way);
    EXPECT_EQ(messages.last(), (MessageBox{a.title, a.told[told], BoxIcon::Warning, BoxButtons::Ok}))
        << messages.last().text.toStdString();
    for (const MessageBox& m : messages.shown)
        EXPECT_NE(m.icon, BoxIcon::Information) << "only the outcome's box: " << m.text.toStdString();
    const QString expected[] = {a.written, a.before, a.changed, a.before};
    EXPECT_EQ(committed(a.state), expected[told]);
    const char* outcome[] = {"stored as written", "not stored", "changed elsewhere", "unknown"};
    EXPECT_TRUE(log.has("rollterm.db",
                        {QStringLiteral("after the lost connection"), QString::fromLatin1(outcome[told])}))
        << log.all().toStdString();
    if (way == Way::NotCommitted || way == Way::ChangedElsewhere) {
        EXPECT_TRUE(log.has("rollterm.db", {a.loggedDifference[told - 1]})) << "the values that differ\n"
                                                                            << log.all().toStdString();
    }
    if (way == Way::CannotCheck) {
        EXPECT_TRUE(log.has("rollterm.db", {QStringLiteral("written:"), a.loggedWritten}))
            << "the values written stay in the log\n"
            << log.all().toStdString();
    }
    // Found stored, the write goes on as one done: the roll panel closes; otherwise it stays as after a
    // failure.
    if (std::get<0>(GetParam()) != 2) {
        EXPECT_EQ(v().SP4->visible, way != Way::Committed);
    }

    // The next action runs on a reopened connection.
    messages.clear();
    chooseMachine();
    EXPECT_TRUE(messages.shown.empty()) << messages.last().text.toStdString();
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Way>>& info) {
    const char* ways[] = {"Committed", "NotCommitted", "ChangedElsewhere", "CannotCheck"};
    const char* actions[] = {"Correction", "Deletion", "Closing"};
    return std::string(actions[std::get<0>(info.param)]) + ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Writes, LostCommit,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(Way::Committed, Way::NotCommitted,
                                                              Way::ChangedElsewhere, Way::CannotCheck)),
                         caseName);

} // namespace
