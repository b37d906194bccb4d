// What the terminal's path to the embedded engine gives must be what the engine itself gives for the same
// text: the statement's rows, its types, its refusal. Each case is a way a statement can mean something else
// when its values are taken out of its text and bound again: column positions, the most negative integer, a
// NUL or half a surrogate pair inside a text, text that is not UTF-8, control characters in the statement.
#include "plant_fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

using namespace rollterm;
using namespace rollterm::testing;

namespace {

using Rows = std::vector<QStringList>;

class StatementMeaning : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("plant.db"));
        createFixturePlant(file);
        provider = openPlant(Engine::Embedded, file);
        db.SetConnection(*provider);
        raw(QStringLiteral("CREATE TABLE NUMS (N INTEGER, V TEXT)"));
        raw(QStringLiteral("INSERT INTO NUMS VALUES (1, 'a'), (3, 'b'), (2, 'a')"));
    }

    // Straight to the engine, without the terminal's path.
    void raw(const QString& sql) {
        QSqlQuery q(provider->Connection());
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
    }
    Rows engineRows(const QString& sql) {
        QSqlQuery q(provider->Connection());
        EXPECT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
        Rows rows;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            rows.push_back(row);
        }
        return rows;
    }
    // Through the terminal's path; nullopt-like: an empty optional row set when refused.
    bool terminalRows(const QString& sql, Rows& rows) {
        rows.clear();
        if (!db.OpenRecordset(sql, 1, 3)) return false;
        for (bool more = db.MoveFirst(); more; more = db.MoveNext()) {
            QStringList row;
            for (int c = 0; c < db.FieldCount(); ++c)
                row << db.FieldValue(c);
            rows.push_back(row);
        }
        db.CloseRecordset();
        return true;
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;
};

TEST_F(StatementMeaning, ColumnPositionsInParenthesesStayPositions) {
    struct Case {
        const char* sql;
        bool engineRefuses;
    } cases[] = {
        {"SELECT N FROM NUMS ORDER BY (1) DESC", false},
        {"SELECT V, COUNT(*) FROM NUMS GROUP BY (1) ORDER BY 1", false},
        {"SELECT V FROM NUMS GROUP BY (2)", true},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        Rows rows;
        const bool ran = terminalRows(sql, rows);
        if (c.engineRefuses) {
            EXPECT_FALSE(ran) << c.sql << ": the engine refuses it";
            continue;
        }
        ASSERT_TRUE(ran) << c.sql << ": " << db.lastError().toStdString();
        EXPECT_EQ(rows, engineRows(sql)) << c.sql;
    }
}

TEST_F(StatementMeaning, TheMostNegativeIntegerStaysAnInteger) {
    Rows rows;
    ASSERT_TRUE(terminalRows(QStringLiteral("SELECT -9223372036854775808"), rows));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("-9223372036854775808")}}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE NUMS SET N = -9223372036854775808 WHERE N = 1")));
    EXPECT_EQ(engineRows(QStringLiteral("SELECT typeof(N), N FROM NUMS WHERE V = 'a' ORDER BY N LIMIT 1")),
              (Rows{{QStringLiteral("integer"), QStringLiteral("-9223372036854775808")}}));
}

// A text the engine cannot read as written is refused before it is sent and stores nothing: a NUL (the engine
// stops reading at it), half a surrogate pair (no UTF-8 form), also in a procedure call.
TEST_F(StatementMeaning, TextsTheEngineCannotReadAreRefusedAndStoreNothing) {
    const QString nul =
        QStringLiteral("UPDATE NUMS SET V = 'x") + QChar(0) + QStringLiteral("y' WHERE N = 3");
    const QString half =
        QStringLiteral("UPDATE NUMS SET V = 'x") + QChar(0xD800) + QStringLiteral("y' WHERE N = 3");
    const QString call = QStringLiteral(" EXEC CHK_LOT_NO_IPHA_MULTI '0001', 'PO1', '1', '1', '2026/12") +
                         QChar(0xDC00) + QStringLiteral("/11'");
    for (const QString& sql : {nul, half}) {
        EXPECT_FALSE(db.Execute(sql)) << "stored where the engine cannot read it as written";
        EXPECT_EQ(engineRows(QStringLiteral("SELECT V FROM NUMS WHERE N = 3")),
                  (Rows{{QStringLiteral("b")}}));
    }
    Rows rows;
    EXPECT_FALSE(terminalRows(call, rows)) << "a procedure call with half a surrogate pair ran";
}

TEST_F(StatementMeaning, TextThatIsNotUtf8ReadsAsTheEngineGivesIt) {
    raw(QStringLiteral("INSERT INTO NUMS VALUES (7, CAST(X'41C080428342' AS TEXT))"));
    const QString sql = QStringLiteral("SELECT V FROM NUMS WHERE N = 7");
    Rows rows;
    ASSERT_TRUE(terminalRows(sql, rows));
    EXPECT_EQ(rows, engineRows(sql));
}

// A statement holding control characters is its own statement, never answered by another one.
TEST_F(StatementMeaning, ControlCharactersNeverMakeTwoStatementsOne) {
    Rows rows;
    ASSERT_TRUE(terminalRows(QStringLiteral("SELECT V FROM NUMS WHERE V = 'a'"), rows));
    ASSERT_EQ(rows.size(), 2u);
    const QString odd = QStringLiteral("SELECT V FROM NUMS WHERE V = ") + QChar(1) + QStringLiteral("S");
    EXPECT_FALSE(terminalRows(odd, rows))
        << "answered as SELECT ... WHERE V = '...': " << rows.size() << " rows";
}

} // namespace
