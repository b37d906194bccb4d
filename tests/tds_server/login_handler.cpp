#include "login_handler.h"

namespace rollterm::tdstest {
namespace {

// A text field of LOGIN7 from its offset/length pair (length in characters).
QString loginText(const QByteArray& login, int pairAt) {
    const int offset = le16(login, pairAt);
    const int chars = le16(login, pairAt + 2);
    if (offset + chars * 2 > login.size()) return {};
    return fromUcs2(login.constData() + offset, chars * 2);
}

QString loginPassword(const QByteArray& login) {
    const int offset = le16(login, 44);
    const int chars = le16(login, 46);
    if (offset + chars * 2 > login.size()) return {};
    QByteArray clear(chars * 2, '\0');
    for (int i = 0; i < chars * 2; ++i) {
        const uint8_t b = uint8_t(login[offset + i]) ^ 0xA5;
        clear[i] = char(uint8_t((b << 4) | (b >> 4)));
    }
    return fromUcs2(clear.constData(), int(clear.size()));
}

} // namespace

uint8_t clientEncryption(const QByteArray& preLogin) {
    // Option headers: token, offset (big-endian), length, up to the terminator 0xFF.
    for (int at = 0; at + 5 <= preLogin.size() && uint8_t(preLogin[at]) != 0xFF; at += 5) {
        if (preLogin[at] != 1) continue;
        const int offset = (uint8_t(preLogin[at + 1]) << 8) | uint8_t(preLogin[at + 2]);
        if (offset < preLogin.size()) return uint8_t(preLogin[offset]);
    }
    return kEncryptNotSupported;
}

QByteArray preLoginReply(uint8_t encryption) {
    // VERSION 15.0.2000, ENCRYPTION, INSTOPT, THREADID (empty in a server's answer), MARS off.
    QByteArray version("\x00\x00\x07\xD0\x00\x00", 6);
    version[0] = char(kServerMajorVersion);
    const QByteArray options[] = {version, QByteArray(1, char(encryption)), QByteArray(1, '\0'), QByteArray(),
                                  QByteArray(1, '\0')};
    const uint8_t tokens[] = {0, 1, 2, 3, 4};
    constexpr int count = 5;
    QByteArray head, data;
    const int headSize = count * 5 + 1;
    for (int i = 0; i < count; ++i) {
        const int offset = headSize + int(data.size());
        head.append(char(tokens[i]));
        head.append(char(offset >> 8));
        head.append(char(offset & 0xFF));
        head.append(char(0));
        head.append(char(options[i].size()));
        data += options[i];
    }
    head.append(char(0xFF));
    return head + data;
}

bool parseLogin(const QByteArray& payload, LoginRequest& login) {
    if (payload.size() < 94) return false;
    login.version = le32(payload, 4);
    login.packetSize = int(le32(payload, 8));
    if (login.packetSize < 512 || login.packetSize > 32767) login.packetSize = 4096;
    login.user = loginText(payload, 40);
    login.password = loginPassword(payload);
    login.database = loginText(payload, 68);
    return true;
}

uint32_t agreedVersion(uint32_t clientVersion) {
    // 7.0 is acknowledged in the old byte order; 7.1 revision 1 and later echo the client's value. A client
    // asking for more than 7.4 gets 7.4, the highest version this server speaks.
    if (clientVersion == kTds70) return 0x07000000;
    if (clientVersion > kTds74) return kTds74;
    return clientVersion;
}

void writeLoginAccepted(TokenWriter& w, const QString& database, int packetSize) {
    w.envChange(1, database, QStringLiteral("master"));
    w.message(false, 5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(database),
              kServerName);
    if (w.tds71Plus()) {
        w.envChangeBytes(7, QByteArray(reinterpret_cast<const char*>(kKoreanCollation), 5), {});
    } else {
        // A 7.0 client learns the single-byte character set, the sort locale (LCID 1042, Korean) and the
        // comparison flags (case, kana type and width ignored) instead of a collation.
        w.envChange(3, QStringLiteral("cp949"), QStringLiteral("iso_1"));
        w.envChange(5, QStringLiteral("1042"), QString());
        w.envChange(6, QStringLiteral("196609"), QString());
    }
    w.envChange(2, QStringLiteral("us_english"), QString());
    w.message(false, 5703, 1, 0, QStringLiteral("Changed language setting to us_english."), kServerName);
    w.loginAck(QStringLiteral("Microsoft SQL Server"));
    w.envChange(4, QString::number(packetSize), QString::number(packetSize));
    w.done(kTokenDone, kDoneFinal, 0, 0);
}

} // namespace rollterm::tdstest
