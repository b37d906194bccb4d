#pragma once
// The pre-login and the login as SQL Server answers them, version by version.

#include "tds_wire.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rollterm::tdstest {

// The major version the pre-login announces: 15, SQL Server 2019. Answers that differ between versions (the
// truncation error) follow it.
inline constexpr int kServerMajorVersion = 15;

// ENCRYPTION option values of the pre-login.
enum Encryption : uint8_t { kEncryptOff = 0, kEncryptOn = 1, kEncryptNotSupported = 2, kEncryptRequired = 3 };

// The client's ENCRYPTION option; kEncryptNotSupported when it sends none.
uint8_t clientEncryption(const QByteArray& preLogin);
QByteArray preLoginReply(uint8_t encryption);

struct LoginRequest {
    uint32_t version = 0;
    int packetSize = 4096;
    QString user;
    QString password;
    QString database;
};

// False when the payload is not a whole LOGIN7.
bool parseLogin(const QByteArray& payload, LoginRequest& login);

// The answer to an accepted login: database and language changes, the character set (7.0: name, sort
// locale and comparison flags; 7.1 and later: the collation), LOGINACK with the agreed version, the packet
// size and the final DONE.
void writeLoginAccepted(TokenWriter& w, const QString& database, int packetSize);

// The LOGINACK version value for a client's LOGIN7 version.
uint32_t agreedVersion(uint32_t clientVersion);

} // namespace rollterm::tdstest
