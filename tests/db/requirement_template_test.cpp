// The embedded engine's requirement procedure against the reference form it replaced: the same rows, value
// for value and type for type, in the same order, on the fixture plant, the demo plant and a generated plant
// of some 50,000 result rows with the shipment cases that matter (on the date, before, after, several per
// pattern, steps outside the window, keys with trailing blanks), for every criterion the window can send.
#include "demo/demo_plant.h"
#include "frame/db_tables.h"
#include "frame/sqlite_routines.h"
#include "plant_fixture.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// The procedure as it was first written for the embedded engine: each shipment sum a subquery per row and per
// use. Kept here only as the reference the procedure must agree with.
const char* const kReference = R"(
SELECT Q.COM_CODE, Q.CUST_NAME, Q.BUY_NAME, Q.STYLE_NO, Q.WS_NAME, Q.STEP, Q.DELI_DATE, Q.NAME_NO, Q.GUBUN_NAME,
       Q.ORDER_KG, Q.TODAY_OUT, Q.TOTAL_OUT, Q.ORDER_KG - Q.TOTAL_OUT AS JAN_KG, Q.OUT_NAME, Q.SOYO_MEMO,
       Q.SUB_COM, Q.OUT_COM, Q.CHIM_SU, Q.PO_NO, Q.WS_SERL
  FROM (SELECT S.COM_CODE, C.SNAME AS CUST_NAME, B.BUY_NAME, J.STYLE_NO, W.WS_NAME, S.STEP, S.DELI_DATE,
               P.NAME_NO, P.GUBUN_NAME, 1.0 * P.ORDER_KG AS ORDER_KG,
               1.0 * IFNULL((SELECT SUM(H.OUT_KG) FROM MK_WS_SHIP H
                              WHERE H.PO_NO = S.PO_NO AND H.COM_CODE = S.COM_CODE AND H.WS_SERL = S.WS_SERL
                                AND H.STEP = S.STEP AND H.NAME_NO = P.NAME_NO
                                AND H.SHIP_DATE = @NOW_DATE), 0) AS TODAY_OUT,
               1.0 * IFNULL((SELECT SUM(H.OUT_KG) FROM MK_WS_SHIP H
                              WHERE H.PO_NO = S.PO_NO AND H.COM_CODE = S.COM_CODE AND H.WS_SERL = S.WS_SERL
                                AND H.STEP = S.STEP AND H.NAME_NO = P.NAME_NO
                                AND H.SHIP_DATE <= @NOW_DATE), 0) AS TOTAL_OUT,
               O.SNAME AS OUT_NAME, S.SOYO_MEMO, S.SUB_COM, S.OUT_COM, W.CHIM_SU, S.PO_NO, S.WS_SERL
          FROM MK_WS_STYLE S
          JOIN MK_JSTYLE J ON J.PO_NO = S.PO_NO AND J.COM_CODE = S.COM_CODE
          JOIN MK_WORKSHEET W ON W.PO_NO = S.PO_NO AND W.COM_CODE = S.COM_CODE AND W.WS_SERL = S.WS_SERL
          JOIN MK_WS_PATTERN P ON P.PO_NO = S.PO_NO AND P.COM_CODE = S.COM_CODE AND P.WS_SERL = S.WS_SERL
          LEFT JOIN TSL15 C ON C.CODE = S.COM_CODE
          LEFT JOIN MK_BUYER B ON B.BUY_CODE = W.BUY_CODE
          LEFT JOIN TSL15 O ON O.CODE = S.OUT_COM
         WHERE S.DELI_DATE >= replace(date(replace(@NOW_DATE, '/', '-'), '-60 days'), '-', '/')
           AND J.PO_DATE <= @NOW_DATE
           AND (@COM_CODE = '' OR S.COM_CODE = @COM_CODE)
           AND (@TG_CODE = '' OR W.TG_CODE = @TG_CODE)
           AND (@PO_NO = '' OR S.PO_NO = @PO_NO)
           AND (@BUY_CODE = '' OR W.BUY_CODE = @BUY_CODE)
           AND (@CHIM_SU = 0 OR W.CHIM_SU = @CHIM_SU)
           AND (@GUBUN NOT IN ('1', '2', '3')
                OR (@GUBUN = '1' AND J.IS_MAKE = 'Y' AND (J.MAKE_DATE <= @NOW_DATE OR J.MAKE_DATE IS NULL))
                OR (@GUBUN = '2' AND (J.IS_MAKE = 'N' OR (J.IS_MAKE = 'Y' AND J.MAKE_DATE > @NOW_DATE)))
                OR (@GUBUN = '3' AND J.HOLD_YN = 'Y'))) Q
 WHERE Q.TOTAL_OUT < Q.ORDER_KG OR Q.TODAY_OUT <> 0
 ORDER BY Q.COM_CODE, Q.STYLE_NO, Q.PO_NO, Q.WS_SERL, Q.STEP, Q.DELI_DATE, Q.NAME_NO
)";

// The arguments of one call, as SQLite literals, in the procedure's parameter order.
struct Criteria {
    const char* date;
    const char* customer = "''";
    const char* group = "''";
    const char* progress = "'-1'";
    const char* order = "''";
    const char* buyer = "''";
    const char* needles = "0";
    std::vector<QString> args() const {
        const QString empty = QStringLiteral("''");
        std::vector<QString> a = {QString::fromUtf8(date),
                                  QString::fromUtf8(customer),
                                  QString::fromUtf8(group),
                                  QString::fromUtf8(progress),
                                  QString::fromUtf8(order),
                                  QString::fromUtf8(buyer),
                                  empty,
                                  QString::fromUtf8(needles)};
        a.insert(a.end(), 5, empty);
        return a;
    }
    std::string describe() const {
        return std::string(date) + " " + customer + " " + group + " " + progress + " " + order + " " + buyer +
               " " + needles;
    }
};

QString referenceText(const Criteria& c) {
    const char* names[] = {"NOW_DATE", "COM_CODE", "TG_CODE", "GUBUN", "PO_NO", "BUY_CODE", "CHIM_SU"};
    const char* values[] = {c.date, c.customer, c.group, c.progress, c.order, c.buyer, c.needles};
    QString sql = QString::fromUtf8(kReference);
    for (size_t i = 0; i < std::size(names); ++i) // no parameter name is the start of another
        sql.replace(u'@' + QLatin1String(names[i]), QString::fromUtf8(values[i]));
    return sql;
}

// Every row with each value's storage class: a real that prints the same but differs in its last bit, or an
// integer where there was a real, is a difference.
std::vector<QString> rowsOf(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    std::vector<QString> rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0, n = q.record().count(); c < n; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                cells << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::Double)
                cells << u"R:" + QString::number(v.toDouble(), 'g', 17);
            else
                cells << QString::fromLatin1(v.typeName()) + u':' + v.toString();
        }
        EXPECT_EQ(cells.size(), 20);
        rows.push_back(cells.join(u'|'));
    }
    return rows;
}

// Runs both forms for each criteria set; returns the rows of the first set, so a caller can check the plant
// gave the cases it was built for.
std::vector<QString> expectSameRows(QSqlDatabase db, const std::vector<Criteria>& cases) {
    const SqliteRoutine* routine = findSqliteRoutine(QStringLiteral("FJFQ0107_4"));
    EXPECT_NE(routine, nullptr);
    if (!routine) return {};
    std::vector<QString> first;
    for (const Criteria& c : cases) {
        const std::vector<QString> expected = rowsOf(db, referenceText(c));
        const std::vector<QString> actual = rowsOf(db, routine->instantiate(c.args()));
        EXPECT_EQ(actual.size(), expected.size()) << c.describe();
        const size_t n = std::min(actual.size(), expected.size());
        for (size_t r = 0; r < n; ++r)
            if (actual[r] != expected[r]) {
                ADD_FAILURE() << c.describe() << ": row " << r << " differs\n  reference "
                              << expected[r].toStdString() << "\n  procedure " << actual[r].toStdString();
                break;
            }
        if (first.empty()) first = expected;
    }
    return first;
}

// Every criterion the window can send, on one reference date.
std::vector<Criteria> everyCriterion(const char* date, const char* customer, const char* group,
                                     const char* order, const char* buyer, const char* needles) {
    std::vector<Criteria> cases = {{date}};
    for (const char* progress : {"'0'", "'1'", "'2'", "'3'"})
        cases.push_back({date, "''", "''", progress});
    cases.push_back({date, customer});
    cases.push_back({date, "''", group});
    cases.push_back({date, "''", "''", "'-1'", order});
    cases.push_back({date, "''", "''", "'-1'", "''", buyer});
    cases.push_back({date, "''", "''", "'-1'", "''", "''", needles});
    cases.push_back({date, customer, group, "'1'", "''", buyer, needles});
    cases.push_back({date, "'O''NEIL'"});
    return cases;
}

class RequirementTemplate : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(RequirementTemplate, SameRowsAsTheReferenceOnTheFixturePlant) {
    const QString file = dir.filePath(QStringLiteral("fixture.db"));
    createFixturePlant(file);
    auto plant = openPlant(Engine::Embedded, file);
    // Before, on and after the fixture's shipment dates.
    for (const char* date : {"'2026/12/10'", "'2026/12/11'", "'2026/12/12'", "'2027/03/01'"}) {
        const auto rows = expectSameRows(plant->Connection(),
                                         everyCriterion(date, "'0001'", "'T1'", "'PO1'", "'B01'", "2280"));
        if (QLatin1String(date) == QLatin1String("'2026/12/11'")) {
            EXPECT_FALSE(rows.empty()) << "the fixture plant has requirement rows on its production date";
        }
    }
}

TEST_F(RequirementTemplate, SameRowsAsTheReferenceOnTheDemoPlant) {
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    DemoPlantOptions options;
    options.now = QDateTime(QDate(2026, 12, 11), QTime(10, 15));
    options.historyDays = 20;
    QString error;
    ASSERT_TRUE(createDemoPlant(file, options, &error)) << error.toStdString();
    auto plant = openPlant(Engine::Embedded, file);
    for (const char* date : {"'2026/12/11'", "'2026/12/10'", "'2026/11/20'"}) {
        const auto rows = expectSameRows(plant->Connection(),
                                         everyCriterion(date, "'0002'", "'20'", "'X'", "'B001'", "2640"));
        EXPECT_FALSE(rows.empty()) << date;
    }
}

// A plant generated in SQL, some 45 requirement rows per purchase order: 100 customers (some without a name),
// the purchase orders in 300 styles (so the sort's second and third keys both matter), five worksheets of ten
// patterns each, one or two steps due from 90 days before the reference date to 30 after, and shipments of
// every kind: several per pattern in tenths that do not add up exactly in binary, on the reference date,
// before and after it, complete shipments (rows that drop out), shipments of steps outside the window, of
// patterns that do not exist, and shipments whose keys carry trailing blanks (equal under the plant's RTRIM
// collation).
void generatePlant(QSqlDatabase db, int orders) {
    const QByteArray orderCount = QByteArray::number(orders);
    const QByteArray styles =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + orderCount +
        ") "
        "INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, MAKE_DATE, PO_DATE, HOLD_YN) "
        "SELECT printf('PO%06d', x), CASE WHEN x = 7 THEN 'O''NEIL' ELSE printf('C%04d', x % 100 + 1) END, "
        "printf('ST-%03d', (x * 7) % 300), CASE WHEN x % 4 = 0 THEN 'N' ELSE 'Y' END, "
        "CASE x % 5 WHEN 0 THEN NULL WHEN 1 THEN '2026/03/20' ELSE '2026/02/01' END, "
        "CASE WHEN x % 23 = 0 THEN '2026/03/15' ELSE '2026/01/05' END, "
        "CASE WHEN x % 9 = 0 THEN 'Y' ELSE 'N' END FROM n";
    const char* statements[] = {
        "BEGIN",
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
        "INSERT INTO TSL15 (CODE, SNAME) SELECT printf('C%04d', x), '거래처' || x FROM n WHERE x % 17 <> 0",
        "INSERT INTO TSL15 (CODE, SNAME) VALUES ('O''NEIL', '오닐'), ('D01', '대한염색')",
        "INSERT INTO MK_BUYER VALUES ('B01', 'NORTHWIND'), ('B02', 'CONTOSO')",
        styles.constData(),
        "INSERT INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, WS_NAME, TG_CODE, BUY_CODE, CHIM_SU) "
        "SELECT J.PO_NO, J.COM_CODE, w.x, '원단' || ((w.x + J.rowid) % 7), CASE WHEN w.x % 2 THEN 'T1' ELSE "
        "'T2' END, "
        "CASE J.rowid % 3 WHEN 0 THEN 'B01' WHEN 1 THEN 'B02' ELSE NULL END, "
        "CASE WHEN (J.rowid + w.x) % 3 THEN 2280 ELSE 2640 END FROM MK_JSTYLE J, "
        "(WITH RECURSIVE m(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM m WHERE x < 5) SELECT x FROM m) w",
        "INSERT INTO MK_WS_STYLE (PO_NO, COM_CODE, WS_SERL, STEP, SOYO_MEMO, DELI_DATE, SUB_COM, OUT_COM) "
        "SELECT W.PO_NO, W.COM_CODE, W.WS_SERL, s.x, CASE WHEN W.rowid % 3 THEN '메모' || W.rowid END, "
        "replace(date('2026-03-14', printf('%+d days', (W.rowid * 13 + s.x * 5) % 121 - 90)), '-', '/'), "
        "'D01', CASE WHEN W.rowid % 4 THEN 'D01' END FROM MK_WORKSHEET W, "
        "(SELECT 1 AS x UNION ALL SELECT 2) s WHERE s.x = 1 OR W.rowid % 2 = 0",
        "INSERT INTO MK_WS_PATTERN SELECT W.PO_NO, W.COM_CODE, W.WS_SERL, p.x, 'COMBO' || p.x, "
        "CASE p.x % 4 WHEN 0 THEN 0 WHEN 1 THEN 12.5 WHEN 2 THEN 100.25 ELSE 3 END FROM MK_WORKSHEET W, "
        "(WITH RECURSIVE m(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM m WHERE x < 10) SELECT x FROM m) p",
        // Shipments: k = 1..4 per step and pattern, on dates around the reference date.
        "INSERT INTO MK_WS_SHIP SELECT P.PO_NO, P.COM_CODE, P.WS_SERL, S.STEP, P.NAME_NO, "
        "replace(date('2026-03-14', printf('%+d days', (P.rowid + k.x * 3) % 9 - 6)), '-', '/'), 0.1 * k.x + "
        "0.7 * (P.NAME_NO % 3) FROM MK_WS_PATTERN P JOIN MK_WS_STYLE S ON S.PO_NO = P.PO_NO AND S.COM_CODE = "
        "P.COM_CODE AND S.WS_SERL = P.WS_SERL, (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3 UNION "
        "ALL "
        "SELECT 4) k WHERE (P.rowid + S.STEP) % 5 >= k.x - 1",
        // Shipped in full before the date (the row drops out unless something also left on the date).
        "INSERT INTO MK_WS_SHIP SELECT PO_NO, COM_CODE, WS_SERL, 1, NAME_NO, '2026/03/01', ORDER_KG "
        "FROM MK_WS_PATTERN P WHERE P.rowid % 11 = 0",
        // Keys with trailing blanks, and shipments of patterns that do not exist.
        "INSERT INTO MK_WS_SHIP SELECT PO_NO || ' ', COM_CODE || '  ', WS_SERL, 1, NAME_NO, '2026/03/14 ', "
        "1.3 "
        "FROM MK_WS_PATTERN WHERE rowid % 13 = 0",
        "INSERT INTO MK_WS_SHIP SELECT PO_NO, COM_CODE, WS_SERL, 1, 99, '2026/03/14', 5 FROM MK_WORKSHEET "
        "WHERE rowid % 7 = 0",
        "COMMIT",
    };
    for (const char* sql : statements) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << "\n" << sql;
    }
}

// Opens a new plant file with the plant's tables, generated with `orders` purchase orders.
std::unique_ptr<ConnectionProvider> generatedPlant(const QString& file, int orders) {
    DatabaseOptions o;
    o.file = file;
    o.createFile = true;
    auto plant = std::make_unique<ConnectionProvider>(o);
    EXPECT_TRUE(plant->Open()) << plant->lastError().toStdString();
    QSqlDatabase db = plant->Connection();
    QString error;
    EXPECT_TRUE(createPlantTables(db, &error)) << error.toStdString();
    generatePlant(db, orders);
    return plant;
}

TEST_F(RequirementTemplate, SameRowsAsTheReferenceOnAGenerated50kPlant) {
    auto plant = generatedPlant(dir.filePath(QStringLiteral("generated.db")), 1120);
    if (HasFailure()) return;
    const auto rows = expectSameRows(plant->Connection(), {{"'2026/03/14'"}});
    EXPECT_GE(rows.size(), 49000u) << "the generated plant gives the log its full size";
}

TEST_F(RequirementTemplate, SameRowsAsTheReferenceForEveryCriterionOnAGeneratedPlant) {
    // The same kinds of rows, fewer of them: every criterion, and reference dates on which the shipments fall
    // on, before or after the date.
    auto plant = generatedPlant(dir.filePath(QStringLiteral("criteria.db")), 120);
    if (HasFailure()) return;
    std::vector<Criteria> cases =
        everyCriterion("'2026/03/14'", "'C0008'", "'T2'", "'PO000012'", "'B02'", "2640");
    for (const char* date : {"'2026/03/10'", "'2026/03/16'", "'2026/05/01'"})
        cases.push_back({date});
    const auto rows = expectSameRows(plant->Connection(), cases);
    EXPECT_GE(rows.size(), 4000u);
}

} // namespace
