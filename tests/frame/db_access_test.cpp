/*
 * Checks DbAccess on a fresh embedded SQLite file per test, plus ConnectionProvider's connection
 * text and error reporting. Reading goes OpenRecordset, then IsEof, MoveFirst, MoveNext and
 * FieldValue, and ends with CloseRecordset. Failed statements report through a false status and
 * lastError, while misuse (no connection, no row, a bad column) throws AppError. The provider
 * tests open no server: they check describeConnection, the odbcBraced and freeTdsValue forms, and
 * that the password never shows up.
 */
#include "frame/app_error.h"
#include "frame/db_access.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace rollterm;

namespace {

// createFile lets Open make the empty file, and table T gives the tests one text, one real and one
// integer column.
struct SqliteFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess db;

    void SetUp() override {
        DatabaseOptions o;
        o.file = dir.filePath(QStringLiteral("plant.db"));
        o.createFile = true; // a new, empty plant database
        provider = std::make_unique<ConnectionProvider>(o);
        ASSERT_TRUE(provider->Open()) << provider->lastError().toStdString();
        db.SetConnection(*provider);
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE T (A TEXT, B REAL, C INTEGER)")));
    }
};

} // namespace

// ORDER BY C puts SQLite's NULL first, so '김' (C NULL) comes before 3 and 4. NULL cells read back
// as empty QStrings, 0 reads "0" and 12.5 reads "12.5".
TEST_F(SqliteFixture, ResultSetIsReadCompletelyWithNullAsEmptyText) {
    ASSERT_TRUE(
        db.Execute(QStringLiteral("INSERT INTO T VALUES ('a', 12.5, 3), (NULL, NULL, 4), ('김', 0, NULL)")));
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT A, B, C FROM T ORDER BY C"), 1, 3));
    ASSERT_FALSE(db.IsEof());
    EXPECT_EQ(db.RecordCount(), 3);
    db.MoveFirst();
    std::vector<QStringList> seen;
    while (!db.IsEof()) {
        seen.push_back({db.FieldValue(0), db.FieldValue(1), db.FieldValue(2)});
        db.MoveNext();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (QStringList{QStringLiteral("김"), QStringLiteral("0"), QString()}));
    EXPECT_EQ(seen[1], (QStringList{QStringLiteral("a"), QStringLiteral("12.5"), QStringLiteral("3")}));
    EXPECT_EQ(seen[2], (QStringList{QString(), QString(), QStringLiteral("4")}));
    db.CloseRecordset();
    // Once the recordset is closed there is no current row, so FieldValue throws.
    EXPECT_THROW(db.FieldValue(0), AppError);
}

// An empty result is at end from the start: RecordCount is 0 and FieldValue throws.
TEST_F(SqliteFixture, EmptyResultIsEof) {
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT A FROM T")));
    EXPECT_TRUE(db.IsEof());
    EXPECT_EQ(db.RecordCount(), 0);
    EXPECT_THROW(db.FieldValue(0), AppError);
}

// A bad statement returns false with lastError set instead of throwing; only the column index past
// the row's one column throws.
TEST_F(SqliteFixture, FailuresAreReportedByTheFlag) {
    EXPECT_FALSE(db.OpenRecordset(QStringLiteral("SELECT NOPE FROM MISSING")));
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_FALSE(db.Execute(QStringLiteral("INSERT INTO MISSING VALUES (1)")));
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT 1")));
    EXPECT_THROW(db.FieldValue(5), AppError) << "a column outside the row is an error";
}

// RowsAffected reports 1 for the single inserted row before the commit.
TEST_F(SqliteFixture, RollbackUndoesAndCommitKeeps) {
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO T VALUES ('x', 1, 1)")));
    ASSERT_TRUE(db.RollbackTrans());
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM T")));
    EXPECT_EQ(db.FieldValue(0), QStringLiteral("0"));
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO T VALUES ('x', 1, 1)")));
    EXPECT_EQ(db.RowsAffected(), 1);
    ASSERT_TRUE(db.CommitTrans());
    ASSERT_TRUE(db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM T")));
    EXPECT_EQ(db.FieldValue(0), QStringLiteral("1"));
}

// The observer receives each text exactly as passed, including leading blanks and CR LF, in call
// order.
TEST_F(SqliteFixture, ObserverSeesEveryStatementAsIssued) {
    QStringList seen;
    db.statementObserver = [&](const QString& s) { seen << s; };
    EXPECT_TRUE(db.OpenRecordset(QStringLiteral(" SELECT A \r\n FROM T ")));
    EXPECT_TRUE(db.Execute(QStringLiteral("DELETE FROM T")));
    EXPECT_EQ(seen, (QStringList{QStringLiteral(" SELECT A \r\n FROM T "), QStringLiteral("DELETE FROM T")}));
}

// With no SetConnection both calls throw instead of returning false.
TEST(DbAccess, WithoutConnectionRaisesAnError) {
    DbAccess db;
    EXPECT_THROW(static_cast<void>(db.OpenRecordset(QStringLiteral("SELECT 1"))), AppError);
    EXPECT_THROW(static_cast<void>(db.BeginTrans()), AppError);
}

TEST(ConnectionProvider, UnknownDriverRaisesAnError) {
    DatabaseOptions o;
    o.driver = QStringLiteral("oracle");
    ConnectionProvider p(o);
    EXPECT_THROW(p.Open(), AppError);
}

// FreeTDS 1.3 reads a braced value literally up to the first "};" (doubled braces stay doubled): each site value
// goes in the form it reads back unchanged (the logins themselves are tried over FreeTDS in db_freetds_tests).
TEST(ConnectionProvider, EverySiteValueGoesInTheFormFreeTdsReadsBackUnchanged) {
    // odbcBraced always adds braces and doubles every '}': "a;b}c" becomes "{a;b}}c}" and the
    // empty value becomes "{}".
    EXPECT_EQ(odbcBraced(QStringLiteral("a;b}c")), QStringLiteral("{a;b}}c}"));
    EXPECT_EQ(odbcBraced(QString()), QStringLiteral("{}"));
    // From the table: a value with no '}' is braced ("kn;it" → "{kn;it}"). One with '}' but no ';'
    // and no leading '{' stays bare ("kn}it", "a=b}"). "a;b}c" is braced with its '}' kept single,
    // while "x};y", which holds "};", gets that '}' doubled.
    const std::pair<const char*, const char*> forms[] = {
        {"knit", "{knit}"},     {"kn;it", "{kn;it}"},   {"{knit", "{{knit}"}, {"", "{}"},
        {"kn}it", "kn}it"},     {"knit}", "knit}"},     {"}}", "}}"},         {"a=b}", "a=b}"},
        {"a;b}c", "{a;b}c}"},   {"{a}", "{{a}}"},       {"x};y", "{x}};y}"},
    };
    for (const auto& [value, form] : forms)
        EXPECT_EQ(freeTdsValue(QString::fromUtf8(value)), QString::fromUtf8(form)) << value;
    // When no ODBC driver is set, the description names FreeTDS with port 1433. DATABASE stays
    // bare and UID is braced under the rules above, PWD is masked, and Timeout comes from
    // statementTimeoutSeconds (25).
    DatabaseOptions o;
    o.driver = QStringLiteral("odbc");
    o.statementTimeoutSeconds = 25;
    ConnectionProvider p(o);
    p.Server = QStringLiteral("PLANT-SQL01");
    p.Database = QStringLiteral("KNIT}PROD");
    p.UserId = QStringLiteral("knit;term");
    p.Password = QStringLiteral("x");
    EXPECT_EQ(p.describeConnection(),
              QStringLiteral(
                  "DRIVER={FreeTDS};SERVER={PLANT-SQL01};PORT=1433;DATABASE=KNIT}PROD;UID={knit;term};"
                  "PWD=****;TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request;Timeout=25;"));
}

// Unlike an unknown driver kind, a missing ODBC driver makes Open return false instead of
// throwing. The failure is logged under rollterm.db with the server name, and the password appears
// neither in the log nor in lastError.
TEST(ConnectionProvider, AFailedLoginIsLoggedWithItsReasonButNeverThePassword) {
    DatabaseOptions o;
    o.driver = QStringLiteral("odbc");
    o.odbcDriver = QStringLiteral("NoSuchDriver");
    ConnectionProvider p(o);
    p.Server = QStringLiteral("PLANT-SQL01");
    p.UserId = QStringLiteral("knit");
    p.Password = QStringLiteral("TopSecret9");
    rollterm::testing::LogCapture log;
    EXPECT_FALSE(p.Open());
    EXPECT_TRUE(log.has("rollterm.db",
                        {QStringLiteral("cannot open the plant database"), QStringLiteral("PLANT-SQL01")}))
        << log.all().toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("TopSecret9")));
    EXPECT_FALSE(p.lastError().contains(QStringLiteral("TopSecret9")));
}

// The description names the server, while the password given to the provider is kept out of it.
TEST(ConnectionProvider, DescriptionNeverHoldsThePassword) {
    DatabaseOptions o;
    o.driver = QStringLiteral("odbc");
    ConnectionProvider p(o);
    p.Server = QStringLiteral("PLANT-SQL01");
    p.Password = QStringLiteral("TopSecret9");
    EXPECT_TRUE(p.describeConnection().contains(QStringLiteral("PLANT-SQL01")));
    EXPECT_FALSE(p.describeConnection().contains(QStringLiteral("TopSecret9")));
}
