#include "tds_test_server.h"

#include "plant_session.h"
#include "tds_wire.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace rollterm::tdstest {

struct TdsTestServer::State {
    ServerSettings settings;
    mutable std::mutex mutex; // faults, records, sessions, counters
    Faults faults;
    int requests = 0;
    int sessionCount = 0;
    std::vector<Record> records;
    struct Session {
        int fd;
        std::thread thread;
    };
    std::list<Session> sessions;
    int listenFd = -1;
    int wake[2] = {-1, -1};
    std::thread acceptor;
    uint16_t port = 0;
    std::atomic<bool> running{false};

    void record(int session, const QString& kind, const QString& text);
    void serve(int fd, int session);
    void acceptLoop();
};

namespace {

const QString kServerName = QStringLiteral("PLANTSQL");

bool readExactly(int fd, char* buf, size_t n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, buf, n, 0);
        if (r <= 0) return false;
        buf += r;
        n -= size_t(r);
    }
    return true;
}

// One message: the payloads of its packets up to the one marked last.
bool readMessage(int fd, uint8_t& type, QByteArray& payload) {
    payload.clear();
    for (;;) {
        char header[8];
        if (!readExactly(fd, header, 8)) return false;
        type = uint8_t(header[0]);
        const int length = (uint8_t(header[2]) << 8) | uint8_t(header[3]);
        if (length < 8) return false;
        QByteArray part(length - 8, '\0');
        if (!readExactly(fd, part.data(), size_t(part.size()))) return false;
        payload += part;
        if (header[1] & 0x01) return true;
    }
}

bool sendAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    size_t n = size_t(bytes.size());
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

uint16_t le16(const QByteArray& b, int at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint32_t le32(const QByteArray& b, int at) {
    return uint32_t(le16(b, at)) | (uint32_t(le16(b, at + 2)) << 16);
}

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
        uint8_t b = uint8_t(login[offset + i]) ^ 0xA5;
        clear[i] = char(uint8_t((b << 4) | (b >> 4)));
    }
    return fromUcs2(clear.constData(), int(clear.size()));
}

QByteArray preLoginReply() {
    // VERSION 15.0.2000, ENCRYPTION not supported, INSTOPT, MARS off.
    const QByteArray version("\x0F\x00\x07\xD0\x00\x00", 6);
    const QByteArray options[] = {version, QByteArray(1, '\x02'), QByteArray(1, '\0'), QByteArray(1, '\0')};
    const uint8_t tokens[] = {0, 1, 2, 4};
    QByteArray head, data;
    const int headSize = 4 * 5 + 1;
    for (int i = 0; i < 4; ++i) {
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

// The payload after the ALL_HEADERS block that TDS 7.2 and later put before a batch or request.
int afterHeaders(const QByteArray& payload, uint32_t version) {
    if (version < kTds72 || payload.size() < 4) return 0;
    const uint32_t total = le32(payload, 0);
    return total <= uint32_t(payload.size()) ? int(total) : 0;
}

} // namespace

void TdsTestServer::State::record(int session, const QString& kind, const QString& text) {
    std::lock_guard lock(mutex);
    records.push_back({kind, text, session});
    if (!settings.recordFile.isEmpty()) {
        QFile f(settings.recordFile);
        if (f.open(QIODevice::Append)) {
            QJsonObject o{{QStringLiteral("session"), session},
                          {QStringLiteral("kind"), kind},
                          {QStringLiteral("text"), text}};
            f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        }
    }
}

void TdsTestServer::State::serve(int fd, int session) {
    uint8_t type = 0;
    QByteArray payload;
    if (!readMessage(fd, type, payload)) return;
    if (type == kPreLogin) {
        if (!sendAll(fd, framePackets(kReply, preLoginReply(), 4096))) return;
        if (!readMessage(fd, type, payload)) return;
    }
    if (type != kLogin7 || payload.size() < 94) return;

    const uint32_t version = le32(payload, 4);
    int packetSize = int(le32(payload, 8));
    if (packetSize < 512 || packetSize > 32767) packetSize = 4096;
    const QString user = loginText(payload, 40);
    const QString password = loginPassword(payload);
    const QString database = loginText(payload, 68);
    record(session, QStringLiteral("login"), user);

    Faults f;
    {
        std::lock_guard lock(mutex);
        f = faults;
    }
    auto answer = [&](const TokenWriter& w) {
        if (f.delayMs > 0 && f.cancelEndsDelay) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, f.delayMs) > 0) {
                // The client cancelled while it waited: the held answer is dropped and the cancel
                // acknowledged. Any other request in the middle of an answer breaks the protocol.
                uint8_t next = 0;
                QByteArray body;
                if (!readMessage(fd, next, body) || next != kAttention) return false;
                TokenWriter ack(version);
                ack.done(kTokenDone, kDoneAttention, 0, 0);
                return sendAll(fd, framePackets(kReply, ack.bytes(), packetSize));
            }
        } else if (f.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
        }
        return sendAll(fd, framePackets(kReply, w.bytes(), packetSize));
    };
    TokenWriter login(version);
    auto refuse = [&](int number, const QString& text) {
        login.message(true, number, 1, 14, text, kServerName);
        login.done(kTokenDone, kDoneError, 0, 0);
        answer(login);
    };
    if (f.refuseLogins) {
        refuse(18470,
               QStringLiteral("Login failed for user '%1'. Reason: The account is disabled.").arg(user));
        return;
    }
    if (user != settings.user || password != settings.password) {
        refuse(18456, QStringLiteral("Login failed for user '%1'.").arg(user));
        return;
    }
    if (!database.isEmpty() && database.compare(settings.database, Qt::CaseInsensitive) != 0) {
        login.message(true, 4060, 1, 11,
                      QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                          .arg(database),
                      kServerName);
        refuse(18456, QStringLiteral("Login failed for user '%1'.").arg(user));
        return;
    }
    std::unique_ptr<PlantSession> plant;
    try {
        plant = std::make_unique<PlantSession>(settings.plantFile, settings.serverClock);
    } catch (const std::exception& e) {
        refuse(4060, QString::fromUtf8(e.what()));
        return;
    }
    login.envChange(1, settings.database, QStringLiteral("master"));
    login.message(false, 5701, 2, 0,
                  QStringLiteral("Changed database context to '%1'.").arg(settings.database), kServerName);
    login.envChangeBytes(7, QByteArray(reinterpret_cast<const char*>(kKoreanCollation), 5), {});
    login.envChange(2, QStringLiteral("us_english"), QString());
    login.message(false, 5703, 1, 0, QStringLiteral("Changed language setting to us_english."), kServerName);
    login.loginAck(QStringLiteral("Microsoft SQL Server"));
    login.envChange(4, QString::number(packetSize), QString::number(packetSize));
    login.done(kTokenDone, kDoneFinal, 0, 0);
    if (!answer(login)) return;

    while (readMessage(fd, type, payload)) {
        TokenWriter w(version);
        if (type == kAttention) {
            w.done(kTokenDone, kDoneAttention, 0, 0);
            if (!answer(w)) return;
            continue;
        }
        const int start = afterHeaders(payload, version);
        QString kind, text;
        bool commitRequest = false;
        int tmType = 0;
        bool beginAnother = false;
        if (type == kSqlBatch) {
            kind = QStringLiteral("batch");
            text = fromUcs2(payload.constData() + start, int(payload.size()) - start);
            static const QRegularExpression commitWord(QStringLiteral("\\bCOMMIT\\b"),
                                                       QRegularExpression::CaseInsensitiveOption);
            commitRequest = commitWord.match(text).hasMatch();
        } else if (type == kTransactionManager && payload.size() >= start + 2) {
            tmType = le16(payload, start);
            int at = start + 2;
            if (tmType == 7 || tmType == 8) {
                at += 1 + (at < payload.size() ? uint8_t(payload[at]) : 0); // transaction name
                beginAnother = at < payload.size() && payload[at] == 1;
            }
            kind = tmType == 5   ? QStringLiteral("begin")
                   : tmType == 7 ? QStringLiteral("commit")
                   : tmType == 8 ? QStringLiteral("rollback")
                                 : QStringLiteral("tm-%1").arg(tmType);
            if (beginAnother) text = QStringLiteral("continue");
            commitRequest = tmType == 7;
        } else if (type == kRpc) {
            kind = QStringLiteral("rpc");
        } else {
            return;
        }
        record(session, kind, text);
        {
            std::lock_guard lock(mutex);
            f = faults;
            ++requests;
            if (f.closeAfterRequests >= 0 && requests > f.closeAfterRequests) return;
        }
        if (commitRequest && f.closeBeforeCommit) return;
        if (type == kSqlBatch) {
            if (f.errorNumber != 0 && !f.errorStatement.isEmpty() && text.contains(f.errorStatement))
                plant->failWith(f.errorNumber, QStringLiteral("MK_DAYMAKE"), w);
            else
                plant->runBatch(text, w);
        } else if (type == kTransactionManager) {
            if (tmType == 5)
                plant->beginTransaction(w);
            else if (tmType == 7 || tmType == 8)
                plant->endTransaction(tmType == 7, beginAnother, w);
            else
                plant->failWith(50000, QStringLiteral("transaction request not served"), w);
        } else {
            plant->failWith(50000, QStringLiteral("remote procedure calls are not served"), w);
        }
        if (commitRequest && f.closeAfterCommit) return;
        if (!answer(w)) return;
    }
}

void TdsTestServer::State::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex);
        const int id = ++sessionCount;
        sessions.push_back({fd, {}});
        sessions.back().thread = std::thread([this, fd, id] {
            serve(fd, id);
            ::shutdown(fd, SHUT_RDWR);
        });
    }
}

TdsTestServer::TdsTestServer(ServerSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    state_->port = state_->settings.port;
}

TdsTestServer::~TdsTestServer() {
    stop();
}

uint16_t TdsTestServer::start() {
    State& s = *state_;
    if (s.running) return s.port;
    s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(s.port);
    if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s.listenFd, 16) != 0) {
        ::close(s.listenFd);
        s.listenFd = -1;
        throw std::runtime_error("the test server cannot listen on port " + std::to_string(s.port));
    }
    socklen_t len = sizeof addr;
    ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    s.port = ntohs(addr.sin_port);
    if (::pipe2(s.wake, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the test server");
    s.running = true;
    s.acceptor = std::thread([&s] { s.acceptLoop(); });
    return s.port;
}

void TdsTestServer::stop() {
    State& s = *state_;
    if (!s.running) return;
    s.running = false;
    const char stopByte = 1;
    [[maybe_unused]] const ssize_t w = ::write(s.wake[1], &stopByte, 1);
    s.acceptor.join();
    ::close(s.listenFd);
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    s.listenFd = -1;
    std::list<State::Session> sessions;
    {
        std::lock_guard lock(s.mutex);
        for (auto& session : s.sessions)
            ::shutdown(session.fd, SHUT_RDWR);
        sessions.swap(s.sessions);
    }
    for (auto& session : sessions) {
        session.thread.join();
        ::close(session.fd);
    }
}

uint16_t TdsTestServer::port() const {
    return state_->port;
}

void TdsTestServer::setFaults(const Faults& faults) {
    std::lock_guard lock(state_->mutex);
    state_->faults = faults;
    state_->requests = 0;
}

std::vector<Record> TdsTestServer::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

void TdsTestServer::clearRecords() {
    std::lock_guard lock(state_->mutex);
    state_->records.clear();
}

std::vector<QString> TdsTestServer::batches() const {
    std::vector<QString> out;
    for (const Record& r : records())
        if (r.kind == u"batch") out.push_back(r.text);
    return out;
}

} // namespace rollterm::tdstest
