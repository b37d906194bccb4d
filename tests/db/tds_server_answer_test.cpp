// The test server's own answers, read token by token, against what MS-TDS says SQL Server sends for each
// protocol version: a client that trusts the wrong answer would pass against the test server and fail
// against the plant's server.
#include "batch_text.h"
#include "expression_types.h"
#include "login_handler.h"
#include "statement_parameters.h"
#include "tds_wire.h"

#include <gtest/gtest.h>

#include <map>

using namespace rollterm::tdstest;

namespace {

struct LoginAnswer {
    std::vector<int> envChanges; // ENVCHANGE types in order
    std::map<int, QString> envValues;
    uint32_t ackVersion = 0;
    bool endsWithFinalDone = false;
};

uint16_t le16(const QByteArray& b, int at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// Walks the tokens of a login answer (ENVCHANGE, INFO, ERROR, LOGINACK, DONE).
LoginAnswer readLoginAnswer(const QByteArray& b, bool tds72) {
    LoginAnswer a;
    int at = 0;
    while (at < b.size()) {
        const uint8_t token = uint8_t(b[at]);
        if (token == kTokenDone) {
            a.endsWithFinalDone = le16(b, at + 1) == kDoneFinal;
            at += 1 + 4 + (tds72 ? 8 : 4);
            continue;
        }
        const int length = le16(b, at + 1);
        const int body = at + 3;
        if (token == 0xE3) {
            const int type = uint8_t(b[body]);
            a.envChanges.push_back(type);
            if (type != 7) a.envValues[type] = fromUcs2(b.constData() + body + 2, uint8_t(b[body + 1]) * 2);
        } else if (token == 0xAD) {
            a.ackVersion = uint32_t(uint8_t(b[body + 1])) << 24 | uint32_t(uint8_t(b[body + 2])) << 16 |
                           uint32_t(uint8_t(b[body + 3])) << 8 | uint32_t(uint8_t(b[body + 4]));
        }
        at = body + length;
    }
    return a;
}

TEST(TdsServerLoginAnswer, EachVersionGetsItsCharacterSetAndItsAcknowledgedVersion) {
    struct Case {
        uint32_t client;
        uint32_t acknowledged;
        bool collation; // 7.1 and later: ENVCHANGE 7; 7.0: types 3, 5 and 6 instead
    };
    const Case cases[] = {
        {kTds70, 0x07000000, false},    {kTds71, 0x71000001, true}, {kTds72, 0x72090002, true},
        {0x730A0003, 0x730A0003, true}, {kTds73, 0x730B0003, true}, {kTds74, 0x74000004, true},
    };
    for (const Case& c : cases) {
        TokenWriter w(c.client);
        writeLoginAccepted(w, QStringLiteral("KNITPROD"), 4096);
        LoginAnswer a = readLoginAnswer(w.bytes(), c.client >= kTds72);
        SCOPED_TRACE(QString::number(c.client, 16).toStdString());
        EXPECT_EQ(a.ackVersion, c.acknowledged);
        EXPECT_TRUE(a.endsWithFinalDone);
        const bool has7 = std::count(a.envChanges.begin(), a.envChanges.end(), 7) == 1;
        const bool has356 = std::count(a.envChanges.begin(), a.envChanges.end(), 3) == 1 &&
                            std::count(a.envChanges.begin(), a.envChanges.end(), 5) == 1 &&
                            std::count(a.envChanges.begin(), a.envChanges.end(), 6) == 1;
        EXPECT_EQ(has7, c.collation);
        EXPECT_EQ(has356, !c.collation);
        if (!c.collation) {
            EXPECT_EQ(a.envValues[3], u"cp949") << "a 7.0 client decodes VARCHAR by this name";
            EXPECT_EQ(a.envValues[5], u"1042");
            EXPECT_EQ(a.envValues[6], u"196609");
        }
    }
}

TEST(TdsServerPreLogin, TheEncryptionOptionIsReadAndAnswered) {
    // A client's pre-login: VERSION, ENCRYPTION (value `e`), terminator.
    const auto preLogin = [](uint8_t e) {
        QByteArray p("\x00\x00\x0B\x00\x06\x01\x00\x11\x00\x01\xFF", 11);
        p += QByteArray("\x07\x04\x00\x00\x00\x00", 6);
        p += char(e);
        return p;
    };
    for (uint8_t e : {kEncryptOff, kEncryptOn, kEncryptNotSupported, kEncryptRequired})
        EXPECT_EQ(clientEncryption(preLogin(e)), e);
    EXPECT_EQ(clientEncryption(QByteArray("\xFF", 1)), kEncryptNotSupported) << "no ENCRYPTION option";
    const QByteArray reply = preLoginReply(kEncryptOn);
    EXPECT_EQ(clientEncryption(reply), kEncryptOn);
}

// How a batch's text is cut into statements before anything runs: at a ';', or without one where a statement
// word begins a statement of its own (not INSERT ... SELECT, UPDATE ... SET, UNION SELECT, the statement an
// IF governs, a BEGIN ... END block); a ';', a word or an N inside a literal, a quoted name or a comment
// belongs to it, an N that ends a word is no Unicode prefix, and a batch of one statement
// reaches the plant exactly as the terminal wrote it.
TEST(TdsServerBatch, StatementsAreCutWhereTheNextBeginsAndUnicodeLiteralsLoseTheirN) {
    struct Case {
        const char16_t* batch;
        std::vector<const char16_t*> statements;
    };
    const Case cases[] = {
        {u" SELECT A FROM T \r\n", {u" SELECT A FROM T \r\n"}},
        {u"SELECT 1; SELECT 2;", {u"SELECT 1", u" SELECT 2"}},
        {u"SELECT 'a;b'; SELECT [x;y]", {u"SELECT 'a;b'", u" SELECT [x;y]"}},
        {u"SELECT 'it''s; N''x'''", {u"SELECT 'it''s; N''x'''"}},
        {u"SELECT N'한글', n'b' WHERE A IN('c')", {u"SELECT '한글', 'b' WHERE A IN('c')"}},
        {u"SELECT \"N'\";;", {u"SELECT \"N'\""}},
        {u"SELECT 'open; ", {u"SELECT 'open; "}},
        {u" ; ", {}},
        // Without ';': where the next statement begins, as SQL Server's parser sees it.
        {u"BEGIN TRAN INSERT INTO T VALUES (1) COMMIT TRAN", {u"BEGIN TRAN ", u"INSERT INTO T VALUES (1) ", u"COMMIT TRAN"}},
        {u" SET NOCOUNT ON \n SELECT A FROM T", {u" SET NOCOUNT ON \n ", u"SELECT A FROM T"}},
        {u"INSERT INTO T VALUES (1)\nINSERT INTO T VALUES (2)", {u"INSERT INTO T VALUES (1)\n", u"INSERT INTO T VALUES (2)"}},
        {u"INSERT INTO T (A) SELECT B FROM U UNION ALL SELECT C FROM V", {u"INSERT INTO T (A) SELECT B FROM U UNION ALL SELECT C FROM V"}},
        {u"UPDATE T SET A = (SELECT MAX(B) FROM U) WHERE C = 'SELECT' SELECT @@ROWCOUNT",
         {u"UPDATE T SET A = (SELECT MAX(B) FROM U) WHERE C = 'SELECT' ", u"SELECT @@ROWCOUNT"}},
        {u"IF @@TRANCOUNT > 0 COMMIT BEGIN TRANSACTION", {u"IF @@TRANCOUNT > 0 COMMIT ", u"BEGIN TRANSACTION"}},
        {u"IF A = 1 BEGIN UPDATE T SET A = 1 SELECT 1 END ELSE SELECT 2 DELETE FROM T",
         {u"IF A = 1 BEGIN UPDATE T SET A = 1 SELECT 1 END ELSE SELECT 2 ", u"DELETE FROM T"}},
        {u"SELECT CASE WHEN A = 1 THEN 'x' END FROM T WITH (NOLOCK) -- ; SELECT\n WHERE B = 2",
         {u"SELECT CASE WHEN A = 1 THEN 'x' END FROM T WITH (NOLOCK) -- ; SELECT\n WHERE B = 2"}},
        {u"SELECT 1 /* ; INSERT */ SELECT 2", {u"SELECT 1 /* ; INSERT */ ", u"SELECT 2"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char16_t* s : c.statements)
            expected << QString::fromUtf16(s);
        EXPECT_EQ(batchStatements(QString::fromUtf16(c.batch)), expected)
            << QString::fromUtf16(c.batch).toStdString();
    }
}

// A parameterised statement's values are bound as literals where the statement names its parameters, and
// nowhere else: not inside a literal, a quoted name, a comment or a system function (@@TRANCOUNT).
TEST(TdsServerProcedureCall, ParametersAreBoundAsLiteralsOnlyWhereTheStatementNamesThem) {
    const auto value = [](const char16_t* name, const char16_t* literal) {
        RpcParameter p;
        p.name = QString::fromUtf16(name);
        p.literal = QString::fromUtf16(literal);
        return p;
    };
    struct Case {
        const char* what;
        const char16_t* statement;
        const char16_t* definitions;
        std::vector<RpcParameter> values;
        const char16_t* bound;
        const char16_t* missing;
        const char16_t* undeclared;
    };
    const Case cases[] = {
        {"by position", u"SELECT A FROM T WHERE B = @P1 AND C = @P2", u"@P1 nvarchar(4000),@P2 int",
         {value(u"", u"'x''y'"), value(u"", u"12")}, u"SELECT A FROM T WHERE B = 'x''y' AND C = 12", u"", u""},
        {"by name, any case, in any order", u"UPDATE T SET A = @a WHERE K = @Key", u"@key int, @a varchar(10)",
         {value(u"@A", u"'v'"), value(u"@KEY", u"7")}, u"UPDATE T SET A = 'v' WHERE K = 7", u"", u""},
        {"a width with a comma does not end a declaration", u"SELECT @P1, @P2", u"@P1 decimal(10,2), @P2 int",
         {value(u"", u"1.5"), value(u"", u"NULL")}, u"SELECT 1.5, NULL", u"", u""},
        {"not inside literals, names, comments, system functions",
         u"SELECT '@P1', [@P1], \"@P1\", @@TRANCOUNT -- @P1\n, @P1 /* @P1 */", u"@P1 int", {value(u"", u"3")},
         u"SELECT '@P1', [@P1], \"@P1\", @@TRANCOUNT -- @P1\n, 3 /* @P1 */", u"", u""},
        {"a longer name is another parameter", u"SELECT @P1, @P10", u"@P1 int", {value(u"", u"1")},
         u"SELECT 1, @P10", u"", u"@P10"},
        {"a declared parameter without a value", u"SELECT @P1, @P2", u"@P1 int,@P2 int", {value(u"", u"1")},
         u"SELECT 1, @P2", u"@P2", u""},
        {"no parameters", u"SELECT 'a'", u"", {}, u"SELECT 'a'", u"", u""},
    };
    for (const Case& c : cases) {
        const ParameterBinding b =
            bindParameters(QString::fromUtf16(c.statement), QString::fromUtf16(c.definitions), c.values);
        EXPECT_EQ(b.text, QString::fromUtf16(c.bound)) << c.what;
        EXPECT_EQ(b.missing, QString::fromUtf16(c.missing)) << c.what;
        EXPECT_EQ(b.undeclared, QString::fromUtf16(c.undeclared)) << c.what;
    }
}

// Expression columns get SQL Server's type for the expression where the test server knows it, and none
// (their values decide) otherwise; a list with '*' gives none, as its columns cannot be matched to items.
TEST(TdsServerExpressionTypes, GetdateConvertCountAndIntegerLiteralsAreTyped) {
    struct Case {
        const char* statement;
        std::vector<const char*> types; // "-" unknown, "datetime", "int", "varchar(n)"
    };
    const Case cases[] = {
        {"SELECT GETDATE()", {"datetime"}},
        {"select top 1 getdate ( ) AS NOW, CURRENT_TIMESTAMP T from X", {"datetime", "datetime"}},
        {"SELECT CONVERT(VARCHAR(20), GETDATE(), 120) ", {"varchar(20)"}},
        {"SELECT CONVERT(VARCHAR, A) FROM T", {"varchar(30)"}},
        {"SELECT COUNT(*) N, 7, -12 FROM T WHERE A = 'x, y'", {"int", "int", "int"}},
        {"SELECT A, 'GETDATE()', GETDATE() + 1, CONVERT(VARCHAR(5), A) + 'x' FROM T", {"-", "-", "-", "-"}},
        {"SELECT DBO.F(A, B), [C,D] FROM T ORDER BY 1", {"-", "-"}},
        {"SELECT *, GETDATE() FROM T", {}},
        {"UPDATE T SET A = GETDATE()", {}},
    };
    const auto name = [](const std::optional<Column>& c) -> std::string {
        if (!c) return "-";
        switch (c->type) {
        case ColumnType::DateTime:
            return "datetime";
        case ColumnType::Int:
            return "int";
        case ColumnType::VarChar:
            return "varchar(" + std::to_string(c->maxBytes) + ")";
        default:
            return "other";
        }
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& t : selectListTypes(QString::fromUtf8(c.statement)))
            got.push_back(name(t));
        EXPECT_EQ(got, std::vector<std::string>(c.types.begin(), c.types.end())) << c.statement;
    }
}

} // namespace
