// The T-SQL dialect adapter: what it rewrites, what the rewritten constructs give on the engine, and what it
// refuses.
#include "frame/app_error.h"
#include "frame/tsql_dialect.h"
#include "plant_fixture.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

// Calls the adapter without a server clock, so GETDATE() becomes SQLite's own local-time
// expression, as the last case of the next test shows.
QString translated(const QString& tsql) {
    return translateTsqlForSqlite(tsql);
}

// Each case pairs a T-SQL input with the exact SQLite text expected. SET NOCOUNT ON is dropped
// along with the blanks before it. `+` becomes `||` only in chains that hold a text literal, so
// arithmetic, signs and comparison operators stay as written. The CONVERT case wraps the 'now'
// timestamp in substr(..., 1, 20) to keep the VARCHAR(20) length.
TEST(TsqlDialect, RewritesTheKnownConstructs) {
    // UTF-16 literals let the Korean text in the cases pass through unchanged.
    struct Case {
        const char16_t* tsql;
        const char16_t* sqlite;
    } cases[] = {
        {u" SET NOCOUNT ON \n SELECT A FROM T ", u"SELECT A FROM T "},
        {u"select isnull(A.X, '') from T A", u"select IFNULL(A.X, '') from T A"},
        {u"SELECT '[' + Z.STYLE_NO + '] ' + CASE WHEN Z.A = 'x' THEN Y.B ELSE '' END S FROM Z",
         u"SELECT '[' || Z.STYLE_NO || '] ' || CASE WHEN Z.A = 'x' THEN Y.B ELSE '' END S FROM Z"},
        {u"SELECT E.MACH_NAME + ' 호기' AS MACH_NAME, 'a'+'b' FROM E",
         u"SELECT E.MACH_NAME || ' 호기' AS MACH_NAME, 'a'||'b' FROM E"},
        {u"SELECT ISNULL(H.A, '') + ' ' + ISNULL(G.B, '') FROM H",
         u"SELECT IFNULL(H.A, '') || ' ' || IFNULL(G.B, '') FROM H"},
        // Text that only looks like a construct is left alone.
        {u"SELECT 'ISNULL(a) + GETDATE()' FROM T WHERE A = 'it''s'",
         u"SELECT 'ISNULL(a) + GETDATE()' FROM T WHERE A = 'it''s'"},
        {u"SELECT A - B, A * 2, -A FROM T WHERE A >= 1 AND B <> 2",
         u"SELECT A - B, A * 2, -A FROM T WHERE A >= 1 AND B <> 2"},
        {u"SELECT COUNT(*), T.* FROM T", u"SELECT COUNT(*), T.* FROM T"},
        {u"INSERT INTO T  (A, B) VALUES ('x', 1)", u"INSERT INTO T  (A, B) VALUES ('x', 1)"},
        {u"SELECT A FROM T WHERE A IN (SELECT B FROM U WHERE C LIKE 'x%')",
         u"SELECT A FROM T WHERE A IN (SELECT B FROM U WHERE C LIKE 'x%')"},
        {u"SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ",
         u"SELECT substr(strftime('%Y-%m-%d %H:%M:%S',  strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')), "
         u"1, 20) "},
    };
    // The input is streamed with each failure so a mismatch names its case.
    for (const Case& c : cases)
        EXPECT_EQ(translated(QString::fromUtf16(c.tsql)), QString::fromUtf16(c.sqlite))
            << QString::fromUtf16(c.tsql).toStdString();
}

// With a clock callback, GETDATE() becomes a quoted literal of that time at millisecond precision.
// For example, 5 ms is written as ".005".
TEST(TsqlDialect, GetdateReadsTheServerClockWhenOneIsSet) {
    const QDateTime t(QDate(2026, 1, 1), QTime(7, 39, 59, 5));
    EXPECT_EQ(translateTsqlForSqlite(QStringLiteral("SELECT GETDATE()"), [&] { return t; }),
              QStringLiteral("SELECT '2026-01-01 07:39:59.005'"));
}

// An EXEC of a known procedure expands into a SELECT template with its literal arguments placed in
// it. Both statements start with a blank and split their arguments with CR/LF, so the parser has
// to accept that layout.
TEST(TsqlDialect, ProcedureCallsBecomeTheirTemplateWithLiteralArguments) {
    const QString lots = translated(QStringLiteral(
        " EXEC CHK_LOT_NO_IPHA_MULTI \r\n'0001', \r\n'PO''1', \r\n'1', \r\n'2', \r\n'2026/12/11'"));
    EXPECT_TRUE(lots.startsWith(QStringLiteral("SELECT L.LOT_NO"))) << lots.toStdString();
    EXPECT_TRUE(lots.contains(QStringLiteral("L.PO_NO = 'PO''1'"))) << "the literal keeps its doubled quote";
    EXPECT_TRUE(lots.contains(QStringLiteral("L.IPHA_DATE <= '2026/12/11'")));
    // Thirteen arguments are passed, and the eighth, '2640', lands in a numeric comparison.
    const QString log =
        translated(QStringLiteral(" EXEC FJFQ0107_4  '2026/12/11', \r\n '', \r\n '', \r\n '-1', \r\n '', "
                                  "\r\n '', \r\n '', \r\n  '2640', \r\n '', '',  '',  '',  '' "));
    EXPECT_TRUE(log.contains(QStringLiteral("(2640 = 0 OR W.CHIM_SU = 2640)")))
        << "a quoted number goes in as a number";
}

// A LEFT OUTER JOIN onto a GROUP BY subquery is removed, and each use of its aggregate column
// becomes a correlated scalar subquery keyed on the join columns. For example, X.W becomes (SELECT
// SUM(V) FROM T WHERE K1 = (A.K) AND K2 = (A.J)). The reversed term X.K2 = A.J still maps K2 to
// A.J.
TEST(TsqlDialect, AJoinOntoAGroupedTableBecomesAnAggregatePerUse) {
    const QString joined = QStringLiteral("SELECT A.K, isnull(X.W, 0) as w FROM A LEFT OUTER JOIN  ( SELECT "
                                          "K1, K2, SUM(V) AS W From T GROUP BY K1, K2) X "
                                          " ON A.K = X.K1 AND X.K2 = A.J WHERE A.K = 'a'");
    EXPECT_EQ(translated(joined),
              QStringLiteral("SELECT A.K, IFNULL((SELECT SUM(V) FROM T WHERE K1 = (A.K ) AND K2 = ( "
                             "A.J )), 0) as w FROM A  WHERE A.K = 'a'"));
    // A key column used outside the join, or an OR in the condition: left as written.
    const QString keyUsed = QStringLiteral(
        "SELECT X.K1 FROM A LEFT JOIN (SELECT K1, SUM(V) AS W FROM T GROUP BY K1) X ON A.K = X.K1");
    // X.K1 is selected, and a scalar subquery gives only the aggregate, so the statement must come
    // back unchanged.
    EXPECT_EQ(translated(keyUsed), keyUsed);
    const QString either = QStringLiteral("SELECT X.W FROM A LEFT JOIN (SELECT K1, SUM(V) AS W FROM T GROUP "
                                          "BY K1) X ON A.K = X.K1 OR A.J = X.K1");
    // With OR in the ON clause, no single key value can be correlated, so nothing is rewritten.
    EXPECT_EQ(translated(either), either);
}

// This test checks the rewrite against real data. It runs on the embedded engine against the
// fixture plant.
TEST(TsqlDialect, TheAggregateRewriteGivesTheJoinsRows) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.db"));
    createFixturePlant(file);
    auto p = openPlant(Engine::Embedded, file);
    DbAccess db;
    db.SetConnection(*p);
    const QString statement = QStringLiteral("SELECT B.ORDER_DATE, B.DAY_GUBUN, B.ORD_SERL, isnull(X.WEIGHT, "
                                             "0) FROM MK_DAY_ORDER B LEFT OUTER JOIN ( SELECT "
                                             "JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) AS "
                                             "WEIGHT From MK_DAYMAKE_MAIN GROUP BY JOB_DATE, "
                                             "MACH_CODE, ORD_SERL, DAY_GUBUN) X ON B.ORDER_DATE = X.JOB_DATE "
                                             "AND B.MACH_CODE = X.MACH_CODE AND B.ORD_SERL = "
                                             "X.ORD_SERL AND B.DAY_GUBUN = X.DAY_GUBUN WHERE B.MACH_CODE = "
                                             "'M0301' ORDER BY B.ORDER_DATE, B.ORD_SERL");
    // This asserts that the GROUP BY is gone, which proves the rows below came through the
    // rewritten form and not through the join.
    ASSERT_FALSE(translated(statement).contains(u"GROUP BY"));
    EXPECT_EQ(
        rowsOf(db, statement),
        (std::vector<QStringList>{
            {QStringLiteral("2026/12/10"), QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("22")},
            {QStringLiteral("2026/12/11"), QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("40")},
            {QStringLiteral("2026/12/11"), QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("12")}}));
    // The same rows as the engine gives for the join itself.
    QSqlQuery q(p->Connection());
    // The raw connection runs the untouched join. Only isnull is swapped for ifnull so the engine
    // accepts it. Its rows are the reference that the translated query must equal.
    ASSERT_TRUE(q.exec(QString(statement).replace(QStringLiteral("isnull"), QStringLiteral("ifnull"))));
    std::vector<QStringList> direct;
    while (q.next())
        direct.push_back(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    EXPECT_EQ(rowsOf(db, statement), direct);
}

// Each entry holds a statement the adapter must refuse and a piece of text its error must contain.
// That text is matched case-insensitively.
struct Refusal {
    const char16_t* statement;
    const char16_t* named; // what the message names
};

class Refused : public ::testing::TestWithParam<Refusal> {};

// Translation has to throw AppError. If it returns a string instead, that string is reported as
// the failure. The message must say "cannot translate" and name the offending construct.
TEST_P(Refused, WithAMessageNamingTheConstruct) {
    const QString statement = QString::fromUtf16(GetParam().statement);
    try {
        const QString out = translated(statement);
        ADD_FAILURE() << "translated to: " << out.toStdString();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(u"cannot translate")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromUtf16(GetParam().named), Qt::CaseInsensitive))
            << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    TsqlDialect, Refused,
    ::testing::Values(
        Refusal{u"SELECT TOP 1 * FROM MK_MACHINE", u"'TOP'"},
        Refusal{u"SELECT * FROM MK_MACHINE LIMIT 1", u"'LIMIT'"},
        Refusal{u"SELECT DATEADD(day, 1, JOB_DATE) FROM MK_DAYMAKE", u"function 'DATEADD'"},
        Refusal{u"SELECT IFNULL(A, 1) FROM T", u"function 'IFNULL'"},
        Refusal{u"SELECT * FROM [MK_MACHINE]", u"'['"}, Refusal{u"SELECT 1; DROP TABLE MK_MACHINE", u"';'"},
        Refusal{u"SELECT 1 -- note", u"comment"}, Refusal{u"SELECT 1 /* note */", u"comment"},
        Refusal{u"SELECT @x", u"'@'"}, Refusal{u"SELECT {fn NOW()}", u"'{'"},
        Refusal{u"SELECT \"A\" FROM T", u"'\"'"}, Refusal{u"SELECT N'김' FROM T", u"N'...'"},
        Refusal{u"SELECT 'open", u"not closed"},
        Refusal{u"SELECT A.WEIGHT + 1 FROM MK_DAYMAKE A", u"without a text literal"},
        Refusal{u"SELECT A.LOT_NO + A.ROLL_NUM FROM MK_DAYMAKE A", u"without a text literal"},
        Refusal{u"SELECT 'kg ' + A.WEIGHT * 2 FROM MK_DAYMAKE A", u"mixed with arithmetic"},
        Refusal{u"SELECT * FROM DBO.MK_MACHINE", u"DBO.MK_MACHINE"},
        Refusal{u"SELECT * FROM PLANT.DBO.MK_MACHINE", u"three-part"},
        Refusal{u"SELECT DBO.NOPE(1)", u"DBO.NOPE"},
        Refusal{u"SELECT MAKE_JAN('0001', 'PO1', 1, 1, '', '')", u"without 'DBO.'"},
        Refusal{u"SELECT DBO.MAKE_JAN('0001', 'PO1', 1)", u"3 arguments"},
        Refusal{u"SELECT CONVERT(INT, '1')", u"VARCHAR(n)"},
        Refusal{u"SELECT CONVERT(VARCHAR(20), GETDATE(), 105)", u"style 105"},
        Refusal{u"SELECT A COLLATE Korean_Wansung_CI_AS FROM T", u"'COLLATE'"},
        Refusal{u"SET ROWCOUNT 10 SELECT 1", u"SET other than SET NOCOUNT ON"},
        Refusal{u"PRAGMA table_info(MK_MACHINE)", u"beginning with 'PRAGMA'"},
        Refusal{u"SELECT A FROM T WITH (NOLOCK)", u"'WITH'"},
        Refusal{u"SELECT CASE WHEN A = 1 THEN 2 FROM T", u"CASE without END"},
        Refusal{u"SELECT (A FROM T", u"'(' without ')'"}, Refusal{u"EXEC SP_WHO", u"procedure 'SP_WHO'"},
        Refusal{u"EXEC CHK_LOT_NO_IPHA_MULTI 'a', 'b'", u"2 arguments (it takes 5)"},
        Refusal{u"EXEC CHK_LOT_NO_IPHA_MULTI 'a', 'b', (SELECT 1), 'c', 'd'", u"not a literal"},
        Refusal{u"EXEC CHK_LOT_NO_IPHA_MULTI 'a' 'b', 'c', 'd', 'e'", u"',' expected"},
        Refusal{u"EXEC FJFQ0107_4 '2026/12/11', '', '', '-1', '', '', '', 'x', '', '', '', '', ''",
                u"argument 8 ('x') is not a number"}));

// What the rewritten constructs give on the engine, as SQL Server gives them.
class DialectOnEngine : public ::testing::TestWithParam<Engine> {
  protected:
    // Each test gets a fresh fixture file opened with the engine under test. An ASSERT failure
    // here stops the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        provider = openPlant(GetParam(), file);
        db.SetConnection(*provider);
    }
    // Members are destroyed in reverse order: db first, then provider, then the temporary
    // directory. The connection is therefore released before its file is deleted.
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

// CONVERT of a float must give SQL Server's text, with six significant digits and a three-digit
// signed exponent. For example, 1234.56789 becomes "1234.57", 1234567 becomes "1.23457e+006", and
// 999999.5 rounds to "1e+006".
TEST_P(DialectOnEngine, FloatTextAsSqlServerWritesIt) {
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE F (SEQ INTEGER, V REAL)")));
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"},
        {12, "12"},
        {-1234.5, "-1234.5"},
        {0, "0"},
        {123456, "123456"},
        {1234.56789, "1234.57"},
        {1234567, "1.23457e+006"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {-0.5, "-0.5"},
        {999999.5, "1e+006"},
    };
    // SEQ records the insertion order, so ORDER BY SEQ lines rows up with cases. Each value is
    // written with 17 significant digits so the stored REAL equals the double exactly.
    int seq = 0;
    for (const auto& c : cases)
        ASSERT_TRUE(
            db.Execute(QStringLiteral("INSERT INTO F VALUES (%1, %2)").arg(++seq).arg(c.first, 0, 'g', 17)));
    const auto rows = rowsOf(db, QStringLiteral("SELECT CONVERT(VARCHAR(20), V) FROM F ORDER BY SEQ"));
    // A wrong row count stops the test before the loop could index past either array.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i][0], QLatin1String(cases[i].second)) << cases[i].first;
}

// A number too long for VARCHAR(n) gives "*", while text is cut to n characters. For example,
// CONVERT(VARCHAR(3), 12345) gives "*", and 'abcdef' gives "abc". NULL stays NULL, so ISNULL
// supplies 'null'.
TEST_P(DialectOnEngine, ConvertOfIntegersTextAndNull) {
    EXPECT_EQ(rowsOf(db, QStringLiteral(
                             "SELECT CONVERT(VARCHAR(3), 12345), CONVERT(VARCHAR(5), 12345), "
                             "CONVERT(VARCHAR(3), 'abcdef'), ISNULL(CONVERT(VARCHAR(3), NULL), 'null')")),
              (std::vector<QStringList>{{QStringLiteral("*"), QStringLiteral("12345"), QStringLiteral("abc"),
                                         QStringLiteral("null")}}));
}

// One NULL in a text chain makes the whole result NULL. Wrapping the NULL in ISNULL keeps the
// other parts.
TEST_P(DialectOnEngine, TextChainWithNullIsNull) {
    EXPECT_EQ(rowsOf(db, QStringLiteral(
                             "SELECT ISNULL('a' + NULL + 'b', 'was null'), 'a' + ISNULL(NULL, '') + 'b'")),
              (std::vector<QStringList>{{QStringLiteral("was null"), QStringLiteral("ab")}}));
}

// Both rows come from the fixture plant. The second query pads the key with blanks and must still
// find exactly one machine.
TEST_P(DialectOnEngine, TrailingBlanksAreIgnoredInComparisons) {
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT EMP_KNAME FROM TCFUSER WHERE EMP_CODE = 'E002'")),
              (std::vector<QStringList>{{QStringLiteral("이영희")}}));
    EXPECT_EQ(
        rowsOf(db, QStringLiteral("SELECT MACH_NAME FROM MK_MACHINE WHERE MACH_CODE = 'M0301   '")).size(),
        1u);
}

// Through DbAccess, a refusal returns false and puts the message in lastError instead of throwing.
// The two-statement DELETE is refused as a whole, so MK_MACHINE keeps its six rows.
TEST_P(DialectOnEngine, RefusalIsAFalseFlagWithTheMessage) {
    EXPECT_FALSE(db.OpenRecordset(QStringLiteral("SELECT TOP 1 MACH_CODE FROM MK_MACHINE")));
    EXPECT_TRUE(db.lastError().contains(u"'TOP'")) << db.lastError().toStdString();
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM MK_MACHINE; DELETE FROM TSL15")));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE"))[0][0], QStringLiteral("6"));
}

// The doubled quotes keep ' OR '1'='1 inside the PO_NO value, so no lot matches. MK_LOT_IPHA still
// holds its five rows afterwards.
TEST_P(DialectOnEngine, AQuoteInAProcedureArgumentStaysInsideTheValue) {
    EXPECT_TRUE(rowsOf(db, QStringLiteral(
                               " EXEC CHK_LOT_NO_IPHA_MULTI \r\n'0001', \r\n'PO1'' OR ''1''=''1', \r\n'1', "
                               "\r\n'1', \r\n'2026/12/31'"))
                    .empty());
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM MK_LOT_IPHA"))[0][0], QStringLiteral("5"));
}

// Every test in this suite runs on both engines. Each instance is named with engineName so the
// report shows which engine failed.
INSTANTIATE_TEST_SUITE_P(Engines, DialectOnEngine, ::testing::Values(Engine::Embedded, Engine::Odbc),
                         [](const auto& info) { return std::string(engineName(info.param)); });

} // namespace
