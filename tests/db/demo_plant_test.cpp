// The demo plant generator: the production shift rule, a deterministic plant, the data the terminal's screens
// need (read back with the terminal's own statements) and the top-up at each demo start.
#include "demo/demo_plant.h"
#include "frame/db_tables.h"
#include "plant_fixture.h"
#include "rendered_statements.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace rollterm;
using namespace rollterm::testing;
namespace st = rollterm::testing::statements;

namespace {

// The cases sit on the edges: 07:39:59 is still the previous date's night and 07:40 starts the
// day; 18:40:59 is the last day second and 18:41 starts that date's night; 00:05 on 2027/01/01
// belongs to 2026/12/31, and 00:05 on 2028/03/01 to the leap day 2028/02/29.
TEST(ProductionShift, DayFrom0740To1840AndNightAfterMidnightBelongsToThePreviousDate) {
    struct Case {
        QDateTime at;
        const char* date;
        const char* shift;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 11), QTime(7, 39, 59)), "2026/12/10", "N"},
        {QDateTime(QDate(2026, 12, 11), QTime(7, 40)), "2026/12/11", "D"},
        {QDateTime(QDate(2026, 12, 11), QTime(12, 0)), "2026/12/11", "D"},
        {QDateTime(QDate(2026, 12, 11), QTime(18, 40, 59)), "2026/12/11", "D"},
        {QDateTime(QDate(2026, 12, 11), QTime(18, 41)), "2026/12/11", "N"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 5)), "2026/12/31", "N"},
        {QDateTime(QDate(2028, 3, 1), QTime(0, 5)), "2028/02/29", "N"},
    };
    for (const Case& c : cases) {
        const ProductionShift s = productionShiftAt(c.at);
        EXPECT_EQ(s.date, QLatin1String(c.date)) << c.at.toString().toStdString();
        EXPECT_EQ(s.shift, QLatin1String(c.shift)) << c.at.toString().toStdString();
    }
}

class DemoPlant : public ::testing::Test {
  protected:
    // Each test creates a demo plant at 10:15 on 2026/12/11, a day-shift time, and keeps the
    // creation report for the counts checked below.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("demo.db"));
        options.now = QDateTime(QDate(2026, 12, 11), QTime(10, 15));
        QString error;
        ASSERT_TRUE(createDemoPlant(file, options, &error, &report)) << error.toStdString();
        provider = openPlant(Engine::Embedded, file);
        db.SetConnection(*provider);
    }
    std::vector<QStringList> rows(const QString& sql) { return rowsOf(db, sql); }
    // The first column of the first row; the vector's at() throws when the query returns no row.
    QString scalar(const QString& sql) { return rows(sql).at(0).at(0); }

    // The machine code of a machine name.
    QString machine(const QString& name) {
        // The name is spliced into the statement text as a quoted literal.
        return scalar(u"SELECT MACH_CODE FROM MK_MACHINE WHERE MACH_NAME = '" + name + u"'");
    }
    // Finds the machine's code, then its section, and runs the terminal's board statement for the
    // shift date, with the day flag true only when the shift is "D".
    std::vector<QStringList> board(const QString& name, const ProductionShift& s) {
        const QString code = machine(name);
        const QString section = scalar(u"SELECT FT_CODE FROM MK_MACHINE WHERE MACH_CODE = '" + code + u"'");
        return rows(st::board(s.date, s.shift == u"D", section, code));
    }

    QTemporaryDir dir;
    QString file;
    DemoPlantOptions options;
    DemoPlantReport report;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

// Hashes every value of every plant table, rows in ROWID order, so two plants with equal content
// give equal digests.
QByteArray digestOf(const QString& file) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QString name = QStringLiteral("digest-") + file;
    {
        // A connection named after the file keeps digests of different files from sharing one
        // connection.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        d.open();
        QSqlQuery q(d);
        for (const QString& table : plantTableNames()) {
            q.exec(u"SELECT * FROM " + table + u" ORDER BY ROWID");
            while (q.next())
                for (int c = 0; c < q.record().count(); ++c)
                    hash.addData(QByteArray(q.value(c).toString().toUtf8() + '\x1f'));
        }
    }
    // The inner scope has already closed the query and the database handle, which Qt requires
    // before a connection is removed.
    QSqlDatabase::removeDatabase(name);
    return hash.result();
}

// Same options give the same digest; changing only the seed to 7 must change it; creating over the
// existing file fails with a message.
TEST_F(DemoPlant, TheSameSeedGivesTheSamePlantAndAnotherSeedAnother) {
    const QString again = dir.filePath(QStringLiteral("again.db")),
                  other = dir.filePath(QStringLiteral("other.db"));
    ASSERT_TRUE(createDemoPlant(again, options));
    DemoPlantOptions o = options;
    o.seed = 7;
    ASSERT_TRUE(createDemoPlant(other, o));
    EXPECT_EQ(digestOf(file), digestOf(again));
    EXPECT_NE(digestOf(file), digestOf(other));
    QString error;
    EXPECT_FALSE(createDemoPlant(file, options, &error)) << "an existing plant is not overwritten";
    EXPECT_FALSE(error.isEmpty());
}

// The report counts 60 machines; each of sections 01 to 07 lists machines; section 06 lists its
// button labels in this order.
TEST_F(DemoPlant, SectionsAndMachinesExerciseTheButtonColumnRules) {
    EXPECT_EQ(report.machines, 60);
    for (int section = 1; section <= 7; ++section)
        EXPECT_FALSE(rows(st::machineList(QStringLiteral("0%1").arg(section))).empty()) << section;
    QStringList six;
    for (const QStringList& r : rows(st::machineList(QStringLiteral("06"))))
        six << r[1];
    EXPECT_EQ(six, (QStringList{QStringLiteral("C21"), QStringLiteral("C22"), QStringLiteral("C23"),
                                QStringLiteral("C24"), QStringLiteral("D21"), QStringLiteral("D22"),
                                QStringLiteral("D23"), QStringLiteral("D24"), QStringLiteral("J01"),
                                QStringLiteral("J02")}));
    const auto one = rows(st::machineList(QStringLiteral("01")));
    // Twelve machines whose names start with 'A' in section 01 form a letter group longer than one
    // column.
    EXPECT_EQ(
        std::count_if(one.begin(), one.end(), [](const QStringList& r) { return r[1].startsWith(u'A'); }), 12)
        << "a letter group longer than one column";
    // Exactly one machine is not in use, so the rules for machines out of use are exercised too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE WHERE USE_YN <> 'Y'")),
              QStringLiteral("1"));
}

TEST_F(DemoPlant, SevenWorkerTeamsOneOfThemLongerThanOnePage) {
    const char* teams[] = {"3011", "3012", "3013", "3021", "3022", "3023", "3031"};
    for (const char* t : teams)
        EXPECT_FALSE(rows(st::workerList(QLatin1String(t))).empty()) << t;
    // Team 3011 has more than 40 workers, which the test name calls longer than one page.
    EXPECT_GT(rows(st::workerList(QStringLiteral("3011"))).size(), 40u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TSL15 WHERE CODE = '0002'")), QStringLiteral("1"));
}

TEST_F(DemoPlant, EveryMachineHasWorkForTheCurrentShift) {
    // At 10:15 this is the day shift of 2026/12/11.
    const ProductionShift now = productionShiftAt(options.now);
    for (const QStringList& m : rows(QStringLiteral("SELECT MACH_NAME FROM MK_MACHINE WHERE USE_YN = 'Y'"))) {
        const auto orders = board(m[0], now);
        ASSERT_FALSE(orders.empty()) << m[0].toStdString();
        // Column 11 of each board row holds the order's shift, which must match the current one.
        for (const QStringList& o : orders)
            EXPECT_EQ(o[11], now.shift) << m[0].toStdString() << " has a day order";
    }
    const auto a01 = board(QStringLiteral("A01"), now);
    // A01 has seven orders, more than the board's five slots, and among them one with the sample
    // text in column 7 and one with code 0002 in column 8.
    EXPECT_EQ(a01.size(), 7u) << "more orders than the board's five slots";
    EXPECT_TRUE(std::any_of(a01.begin(), a01.end(), [](const QStringList& o) { return o[7] == u"샘플"; }));
    EXPECT_TRUE(std::any_of(a01.begin(), a01.end(), [](const QStringList& o) { return o[8] == u"0002"; }));
    // A positive column 31 on A02's first order marks it over-produced; B01's first order is not.
    EXPECT_GT(board(QStringLiteral("A02"), now)[0][31].toDouble(), 0) << "an over-produced order";
    EXPECT_LE(board(QStringLiteral("B01"), now)[0][31].toDouble(), 0);
    // The running order of A03 has more than 20 registered lots.
    const QStringList a03 = board(QStringLiteral("A03"), now)[0];
    // The lot list is keyed by columns 8, 33, 34 and 10 of A03's first order, and must list 45
    // lots.
    EXPECT_EQ(rows(st::lotList(a03[8], a03[33], a03[34], a03[10], now.date)).size(), 45u);
    // Rolls of the shift are listed (their lots have summaries), and the roll numbers follow the rule.
    const auto list =
        rows(st::shiftList(now.date, now.shift, QStringLiteral("01"), machine(QStringLiteral("A01"))));
    ASSERT_FALSE(list.empty());
    // Roll numbers begin with the machine name and the shift date as yymmdd: "A01-261211" for
    // 2026/12/11.
    EXPECT_TRUE(list[0][0].startsWith(QStringLiteral("A01-261211")));
    EXPECT_FALSE(rows(st::requirementLog(now.date, QString(), QString(), QStringLiteral("-1"), QString(),
                                         QString(), QStringLiteral("0")))
                     .empty());
}

TEST_F(DemoPlant, TopUpGivesEveryOpenOrderADayOrderForTheNewShift) {
    // At 20:00 this is the night shift of 2026/12/11.
    const QDateTime evening(QDate(2026, 12, 11), QTime(20, 0));
    const ProductionShift night = productionShiftAt(evening);
    // The operator closes both orders of B01 and saves a roll on A01 during the day.
    const QString b01 = machine(QStringLiteral("B01")), a01 = machine(QStringLiteral("A01"));
    // Hiding every order of B01 leaves it nothing open, so the top-up adds no work order for it.
    ASSERT_TRUE(db.Execute(u"UPDATE MK_ROLL_ORDER SET HIDE_YN = 'Y' WHERE MACH_CODE = '" + b01 + u"'"));
    const QStringList order = board(QStringLiteral("A01"), productionShiftAt(options.now))[0];
    // The roll takes its order fields from board columns 23, 12, 11, 3 and 25 of A01's first day
    // order.
    ASSERT_TRUE(db.Execute(st::rollInsert(
        order[23], a01, order[12], order[11], QStringLiteral("A01-26121199"), order[3], QStringLiteral("24"),
        QStringLiteral("100"), QStringLiteral("20.1"), QStringLiteral("20.05"), 1, order[25])));

    DemoPlantReport topped;
    QString error;
    // The top-up for the evening must report the night shift and give every in-use machine orders
    // for it.
    ASSERT_TRUE(topUpDemoPlant(file, evening, 4619, &error, &topped)) << error.toStdString();
    EXPECT_EQ(topped.shift, QStringLiteral("N"));
    EXPECT_EQ(topped.workOrders, 1) << "B01 had no open order left";
    for (const QStringList& m : rows(QStringLiteral("SELECT MACH_NAME FROM MK_MACHINE WHERE USE_YN = 'Y'"))) {
        const auto orders = board(m[0], night);
        ASSERT_FALSE(orders.empty()) << m[0].toStdString();
        for (const QStringList& o : orders)
            EXPECT_EQ(o[11], QStringLiteral("N")) << m[0].toStdString();
    }
    const auto dayList =
        rows(st::shiftList(QStringLiteral("2026/12/11"), QStringLiteral("D"), QStringLiteral("01"), a01));
    // The roll saved in the day shift still appears in that shift's list after the top-up.
    EXPECT_TRUE(std::any_of(dayList.begin(), dayList.end(), [](const QStringList& r) {
        return r[0] == u"A01-26121199";
    })) << "the saved roll's lot summary was rebuilt";

    DemoPlantReport again;
    // Run again at the same time, the top-up finds the shift already supplied and adds no orders
    // at all.
    ASSERT_TRUE(topUpDemoPlant(file, evening, 4619, &error, &again));
    EXPECT_EQ(again.dayOrdersAdded, 0) << "a second top-up in the same shift adds nothing";
    EXPECT_EQ(again.workOrders, 0);
}

TEST_F(DemoPlant, RollsSavedCorrectedAndDeletedShowInTheShiftListAtOnce) {
    // A roll saved on a lot that has no summary row yet, as the terminal writes it.
    const ProductionShift now = productionShiftAt(options.now);
    const QString a01 = machine(QStringLiteral("A01"));
    const QStringList order = board(QStringLiteral("A01"), now)[0];
    // Returns the lot shown for a roll in the current shift list (column 20), or an empty string
    // when the roll is not listed.
    const auto listed = [&](const QString& roll) -> QString {
        for (const QStringList& r : rows(st::shiftList(now.date, now.shift, QStringLiteral("01"), a01)))
            if (r[0] == roll) return r[20]; // its lot
        return {};
    };
    const auto summary = [&](const QString& lot) {
        return rows(u"SELECT WEIGHT FROM MK_DAYMAKE_MAIN WHERE MACH_CODE = '" + a01 + u"' AND LOT_NO = '" +
                    lot + u"'");
    };
    ASSERT_TRUE(summary(QStringLiteral("NEWLOT1")).empty());
    // Two rolls of weight 20.1 on a lot with no summary row must create one row whose weight is 2
    // × 20.1 = 40.2.
    for (const char* roll : {"A01-26121198", "A01-26121199"})
        ASSERT_TRUE(
            db.Execute(st::rollInsert(order[23], a01, order[12], order[11], QLatin1String(roll),
                                      QStringLiteral("NEWLOT1"), QStringLiteral("24"), QStringLiteral("100"),
                                      QStringLiteral("20.1"), QStringLiteral("20.05"), 1, order[25])));
    EXPECT_EQ(listed(QStringLiteral("A01-26121199")), u"NEWLOT1");
    ASSERT_EQ(summary(QStringLiteral("NEWLOT1")).size(), 1u);
    EXPECT_DOUBLE_EQ(summary(QStringLiteral("NEWLOT1"))[0][0].toDouble(), 40.2) << "both rolls of the lot";

    // Corrected onto another lot: listed under it, the old lot keeps only the other roll.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "UPDATE MK_DAYMAKE SET LOT_NO = 'NEWLOT2', WEIGHT = 19.5 WHERE ROLL_NUM = 'A01-26121199'")));
    EXPECT_EQ(listed(QStringLiteral("A01-26121199")), u"NEWLOT2");
    EXPECT_DOUBLE_EQ(summary(QStringLiteral("NEWLOT2"))[0][0].toDouble(), 19.5);
    EXPECT_DOUBLE_EQ(summary(QStringLiteral("NEWLOT1"))[0][0].toDouble(), 20.1);

    // Deleted: gone from the list, and a lot without rolls has no summary row.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26121199'")));
    EXPECT_TRUE(listed(QStringLiteral("A01-26121199")).isEmpty());
    EXPECT_TRUE(summary(QStringLiteral("NEWLOT2")).empty());
    EXPECT_EQ(listed(QStringLiteral("A01-26121198")), u"NEWLOT1");
}

TEST_F(DemoPlant, TheSummaryTriggersBelongToTheDemoDatabaseOnly) {
    // Counts the triggers in the schema; -1 means the count query gave no row.
    const auto triggers = [](QSqlDatabase d) {
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), d);
        return q.next() ? q.value(0).toInt() : -1;
    };
    // The demo database holds three triggers, which keep the lot summary current.
    EXPECT_EQ(triggers(provider->Connection()), 3);
    QTemporaryDir plain;
    DatabaseOptions o;
    o.file = plain.filePath(QStringLiteral("plant.db"));
    o.createFile = true;
    ConnectionProvider plant(o);
    ASSERT_TRUE(plant.Open()) << plant.lastError().toStdString();
    QSqlDatabase d = plant.Connection();
    QString error;
    // A plant built only from createPlantTables has no triggers at all.
    ASSERT_TRUE(createPlantTables(d, &error)) << error.toStdString();
    EXPECT_EQ(triggers(d), 0) << "the plant schema keeps no summary of its own";
}

} // namespace
