// The test server's own answers, read token by token, against what MS-TDS says SQL Server sends for each
// protocol version: a client that trusts the wrong answer would pass against the test server and fail
// against the plant's server.
#include "batch_text.h"
#include "login_handler.h"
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

// How a batch's text is cut into statements before anything runs: a ';' or an N inside a literal or a
// quoted name belongs to it, an N that ends a word is no Unicode prefix, and a batch of one statement
// reaches the plant exactly as the terminal wrote it.
TEST(TdsServerBatch, StatementsAreCutAtSemicolonsOutsideLiteralsAndUnicodeLiteralsLoseTheirN) {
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
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char16_t* s : c.statements)
            expected << QString::fromUtf16(s);
        EXPECT_EQ(batchStatements(QString::fromUtf16(c.batch)), expected)
            << QString::fromUtf16(c.batch).toStdString();
    }
}

} // namespace
