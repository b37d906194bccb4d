// The embedded engine's prepared statement shapes: every statement of the terminal gives the rows it gives
// when translated and run on its own, and a shape kept for one statement never answers for another whose
// literals mean something else.
#include "frame/statement_cache.h"
#include "plant_fixture.h"
#include "statements/plant_statements.h"
#include "rendered_statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

using namespace rollterm;
using namespace rollterm::testing;
namespace st = rollterm::testing::statements;

namespace {

using Rows = std::vector<QStringList>;

// Each test gets a new fixture plant in its own temporary directory, opened on the embedded
// engine. It also gets two ways to run one statement text: cached goes through the provider's
// statement cache, and alone goes through the adapter's translation with the values written in.
// Tests compare the two, so a kept shape that answers wrongly shows up as a row mismatch rather
// than as an error.
class StatementShapes : public ::testing::Test {
  protected:
    // The steps depend on their order: the directory must exist before a path is taken in it, the
    // plant file is built before it is opened, and db can connect only once provider exists. The
    // non-null check guards every later dereference of statementCache().
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        // openPlant receives the address of serverNow, not its value.
        // TheServersTimeIsReadAtEachRun moves serverNow after SetUp and expects GETDATE() to
        // follow it.
        provider = openPlant(Engine::Embedded, file, &serverNow);
        ASSERT_NE(provider->statementCache(), nullptr);
        db.SetConnection(*provider);
    }

    // Through the terminal's path: the kept shapes.
    Rows cached(const QString& sql) {
        ResultRows result;
        int columns = 0;
        QString error;
        // Failure is reported with EXPECT, not ASSERT. A refused statement therefore still returns
        // its rows (possibly none), and the caller's comparison reports the mismatch as well.
        EXPECT_TRUE(provider->statementCache()->run(sql, &result, &columns, nullptr, error))
            << qPrintable(sql) << ": " << qPrintable(error);
        Rows rows;
        // Every cell is copied out as a QString. Comparing QStringLists treats null and empty
        // strings as equal, which is why TextsReadAsTheDriverReadsThem checks nullness on its own.
        for (int r = 0; r < result.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < result.columnCount(); ++c)
                row << result.at(r, c);
            rows.push_back(row);
        }
        return rows;
    }

    // On its own: the adapter's translation with the values written in, run by the Qt driver.
    Rows alone(const QString& sql) { return rowsAlone(*provider, sql, serverNow); }

    QTemporaryDir dir;
    QString file;
    // The clock is fixed to the millisecond so that statements reading the server time give exact
    // text. Adding 3600 seconds moves only the hour, e.g. 18:29:05.250 becomes 19:29:05.250.
    QDateTime serverNow{QDate(2026, 12, 11), QTime(18, 29, 5, 250)};
    // Members are destroyed in reverse order of declaration, so db goes before provider, and
    // provider goes before the serverNow it was given the address of.
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

// Each statement is first run alone for the expected rows, then through the cache twice. The first
// cached run builds and keeps its shape, and the second must answer from that kept shape with the
// same rows.
TEST_F(StatementShapes, TheTerminalsStatementsGiveTheirOwnRows) {
    const QString date = QStringLiteral("2026/12/11");
    // The list mixes plain reads, a night shift on the day before, the server-time query,
    // procedure calls and a lookup with a Korean name, so all of these pass through the cache.
    const QStringList statements = {
        st::machineList(QStringLiteral("03")),
        st::machineList(QStringLiteral("06")),
        st::board(date, true, QStringLiteral("03"), QStringLiteral("M0301")),
        st::board(date, false, QStringLiteral("03"), QStringLiteral("M0302")),
        st::nextRollNumber(QStringLiteral("M0301"), date),
        st::shiftList(date, QStringLiteral("D"), QStringLiteral("03"), QStringLiteral("M0301")),
        st::shiftList(QStringLiteral("2026/12/10"), QStringLiteral("N"), QStringLiteral("03"),
                      QStringLiteral("M0301")),
        st::serverTime(),
        st::lotList(QStringLiteral("0001"), QStringLiteral("PO1"), QStringLiteral("1"), QStringLiteral("1"),
                    date),
        st::workerList(QStringLiteral("3011")),
        st::reprint(QStringLiteral("A01-26121101")),
        st::textileGroups(),
        st::requirementLog(date, QString(), QString(), QStringLiteral("-1"), QString(), QString(),
                           QStringLiteral("0")),
        st::lookupByName(QStringLiteral("TSL15"), QStringLiteral("CODE"), QStringLiteral("SNAME"),
                         QStringLiteral("한빛")),
    };
    for (const QString& sql : statements) {
        const Rows expected = alone(sql);
        EXPECT_EQ(cached(sql), expected) << qPrintable(sql);
        EXPECT_EQ(cached(sql), expected) << "second run, on the kept shape: " << qPrintable(sql);
    }
}

// Texts of every kind read alike on the kept path and through the Qt driver: plain ASCII, Korean, empty and
// null kept apart, bytes that are not UTF-8, an embedded NUL, and a column whose texts repeat, shrink and
// grow row after row.
TEST_F(StatementShapes, TextsReadAsTheDriverReadsThem) {
    // Written by the engine itself, so that bytes that are not UTF-8 are stored as they stand.
    QSqlQuery setUp(provider->Connection());
    // The table is created and filled through the raw connection, so the rows are stored without
    // passing through the cache under test.
    ASSERT_TRUE(setUp.exec(QStringLiteral("CREATE TABLE TEXT_CASES (K INTEGER, V TEXT)")));
    // Keys 3, 17 and 19 hold empty text and keys 4 and 18 hold NULL. Keys 12 and 13 repeat one
    // text, 14 and 16 repeat another with a different text between them, and 20 is longer than 12
    // and 13. Each row's text must therefore be read at its own length.
    ASSERT_TRUE(setUp.exec(QStringLiteral(
        "INSERT INTO TEXT_CASES VALUES (1, 'A01'), (2, '한빛'), (3, ''), (4, NULL), (5, 'M0301 호기'), "
        "(6, '12.50'), (7, ' '), (8, CAST(X'C0FF41' AS TEXT)), (9, CAST(X'410042' AS TEXT)), "
        "(10, CAST(X'7F' AS TEXT)), (11, CAST(X'80' AS TEXT)), (12, 'LONGER TEXT'), (13, 'LONGER TEXT'), "
        "(14, 'AB'), (15, '가나다'), (16, 'AB'), (17, ''), (18, NULL), (19, ''), (20, 'LONGER TEXT!')")))
        << qPrintable(setUp.lastError().text());
    const QString sql = QStringLiteral("SELECT V, K FROM TEXT_CASES ORDER BY K");
    const Rows expected = alone(sql);
    // Twenty rows shows that the alone path read every key, NULL rows included.
    ASSERT_EQ(expected.size(), 20u);
    EXPECT_EQ(cached(sql), expected);
    // Null and empty stay apart on the kept path too (the comparison above does not tell them apart).
    ResultRows rows;
    int columns = 0;
    QString error;
    // The statement is run directly here so the cells can be tested for null one by one.
    ASSERT_TRUE(provider->statementCache()->run(sql, &rows, &columns, nullptr, error)) << qPrintable(error);
    // Rows are zero-based and ordered by K, so row r holds key r + 1. Rows 2, 16 and 18 are keys
    // 3, 17 and 19, the empty texts; rows 3 and 17 are keys 4 and 18, the NULLs.
    for (int r : {2, 16, 18})
        EXPECT_FALSE(rows.at(r, 0).isNull()) << "row " << r;
    for (int r : {3, 17})
        EXPECT_TRUE(rows.at(r, 0).isNull()) << "row " << r;
}

// Two bindings of one catalogue statement with different date, section and machine values must
// give the same non-empty prepared text. The cache must report exactly one prepared entry after
// both calls.
TEST_F(StatementShapes, OneStatementOfTheCatalogueIsPreparedOnceForAllItsValues) {
    StatementCache& cache = *provider->statementCache();
    // Builds the bound statement from named values, so each call gives the same statement with
    // different bindings.
    const auto board = [](const char* date, const char* section, const char* machine) {
        return rollterm::statements::board(true).bind({{u"date", QString::fromUtf8(date)},
                                                       {u"section", QString::fromUtf8(section)},
                                                       {u"machine", QString::fromUtf8(machine)}});
    };
    const QString a = cache.preparedText(board("2026/12/11", "03", "M0301"));
    const QString b = cache.preparedText(board("2026/12/10", "01", "M0113"));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
    // M0301 is one of the first binding's values; its absence shows that the value was not written
    // into the prepared text.
    EXPECT_FALSE(a.contains(QStringLiteral("M0301"))) << "the values are parameters";
    EXPECT_EQ(cache.preparedCount(), 1);
}

// Pairs of statements one after the other on the same cache: each must give its own rows.
TEST_F(StatementShapes, AKeptShapeNeverAnswersForAnotherMeaning) {
    // Each pair differs only where a literal decides the meaning: a doubled quote, NULL against
    // empty text, integer against text comparison, signs, integer against decimal division, an
    // integer beyond 64 bits, exponents, ORDER BY positions, VARCHAR lengths, CONVERT style codes
    // and a prefixed column. If those literals became parameters of one shared shape, the second
    // statement would get the first one's answer.
    const struct {
        const char* first;
        const char* second;
    } pairs[] = {
        {"SELECT 'a''b', 'x' + 'a''b'", "SELECT 'ab', 'x' + 'ab'"},
        {"SELECT NULL, ISNULL(NULL, 'x')", "SELECT '', ISNULL('', 'x')"},
        {"SELECT 5 = '5', '5' = '5'", "SELECT '5' = '5', 5 = '5'"},
        {"SELECT COUNT(*) FROM TSL15 WHERE CODE = '0002'", "SELECT COUNT(*) FROM TSL15 WHERE CODE = 2"},
        {"SELECT '' + 'x' + '', 'a' + ''", "SELECT ' ' + 'x' + ' ', 'a' + ' '"},
        {"SELECT -5 * 2, 1 - 5", "SELECT -7 * 2, 1 - -5"},
        {"SELECT 1.0 / 4, 3 / 2", "SELECT 1 / 4, 3.0 / 2"},
        {"SELECT 99999999999999999999 / 7", "SELECT 9 / 7"},
        {"SELECT 2.5e3, 1e0 / 3", "SELECT 2.5e-3, 1 / 3"},
        {"SELECT CODE FROM TSL15 ORDER BY 1", "SELECT CODE FROM TSL15 ORDER BY 1 DESC"},
        {"SELECT CODE, SNAME FROM TSL15 ORDER BY 2, 1", "SELECT CODE, SNAME FROM TSL15 ORDER BY 1, 2"},
        {"SELECT CONVERT(VARCHAR(3), 'abcdef')", "SELECT CONVERT(VARCHAR(5), 'abcdef')"},
        {"SELECT CONVERT(VARCHAR(10), GETDATE(), 120)", "SELECT CONVERT(VARCHAR(10), GETDATE(), 112)"},
        {"SELECT CONVERT(VARCHAR(20), 12.5)", "SELECT CONVERT(VARCHAR(20), '12.50')"},
        {"SELECT CONVERT(VARCHAR(3), 123456)", "SELECT CONVERT(VARCHAR(9), 123456)"},
        {"SELECT 'x' + CODE FROM TSL15 WHERE CODE = '0001'",
         "SELECT 'y' + CODE FROM TSL15 WHERE CODE = '0001'"},
        {"SELECT SUBSTRING('abcdef', 2, 3)", "SELECT SUBSTRING('abcdef', 3, 2)"},
    };
    for (const auto& p : pairs) {
        const QString first = QString::fromUtf8(p.first), second = QString::fromUtf8(p.second);
        // Both expected results come from alone before either text runs through the cache, so no
        // kept shape can affect them.
        const Rows firstRows = alone(first), secondRows = alone(second);
        // This guards the table itself: a pair that gave equal rows could not show one shape
        // answering for the other. Being an ASSERT, it ends the whole test at that pair.
        ASSERT_NE(firstRows, secondRows) << "a pair must mean different things: " << p.first;
        EXPECT_EQ(cached(first), firstRows) << p.first;
        EXPECT_EQ(cached(second), secondRows) << p.second << " after " << p.first;
        // Running first again after second catches a shape kept by the second answering for the
        // first, not only the other way round.
        EXPECT_EQ(cached(first), firstRows) << p.first << " after " << p.second;
    }
}

// Style 121 includes milliseconds, so the text is exact. The hour moves from 18 to 19 after
// serverNow is shifted by 3600 seconds, which can only happen if GETDATE() is read at each run and
// not kept with the shape.
TEST_F(StatementShapes, TheServersTimeIsReadAtEachRun) {
    const QString sql = QStringLiteral("SELECT CONVERT(VARCHAR(23), GETDATE(), 121)");
    EXPECT_EQ(cached(sql), (Rows{{QStringLiteral("2026-12-11 18:29:05.250")}}));
    serverNow = serverNow.addSecs(3600);
    EXPECT_EQ(cached(sql), (Rows{{QStringLiteral("2026-12-11 19:29:05.250")}}));
}

// Writes go through DbAccess, not the cache helper. The doubled quote must be stored as a single
// one, and an UPDATE that matches no row succeeds with 0 rows affected instead of failing.
TEST_F(StatementShapes, WritesBindTheirValuesAndReportTheRowsChanged) {
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE TSL15 SET SNAME = 'O''Neil' WHERE CODE = '0001'")));
    EXPECT_EQ(db.RowsAffected(), 1);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE TSL15 SET SNAME = '' WHERE CODE = '9999'")));
    EXPECT_EQ(db.RowsAffected(), 0);
    EXPECT_EQ(cached(QStringLiteral("SELECT SNAME FROM TSL15 WHERE CODE = '0001'")),
              (Rows{{QStringLiteral("O'Neil")}}));
}

// Three failures must come back: two through the cache's error text (a form refused before
// running, and an engine error) and one through DbAccess::lastError.
TEST_F(StatementShapes, RefusalsAndEngineErrorsStillComeBack) {
    QString error;
    ResultRows rows;
    int columns = 0;
    StatementCache& cache = *provider->statementCache();
    // A statement with an N'...' literal is refused, and the message must name that form.
    EXPECT_FALSE(cache.run(QStringLiteral("SELECT N'x'"), &rows, &columns, nullptr, error));
    EXPECT_TRUE(error.contains(QStringLiteral("N'...'"))) << qPrintable(error);
    // The error is cleared so that the next check reads only the second run's message.
    error.clear();
    EXPECT_FALSE(cache.run(QStringLiteral("SELECT NOPE FROM TSL15 WHERE CODE = '1'"), &rows, &columns,
                           nullptr, error));
    EXPECT_TRUE(error.contains(QStringLiteral("no such column"))) << qPrintable(error);
    EXPECT_FALSE(db.Execute(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")));
    EXPECT_FALSE(db.lastError().isEmpty());
}

} // namespace
