#include "tds_session.h"

#include "login_handler.h"
#include "plant_session.h"
#include "procedure_calls.h"
#include "rpc_request.h"
#include "server_queries.h"
#include "tds_test_server.h"
#include "tls_channel.h"

#include <chrono>
#include <thread>

namespace rollterm::tdstest {

const std::map<uint8_t, TdsSession::Handler> TdsSession::handlers_ = {
    {kPreLogin, &TdsSession::preLogin},
    {kLogin7, &TdsSession::login},
    {kSqlBatch, &TdsSession::sqlBatch},
    {kRpc, &TdsSession::rpc},
    {kTransactionManager, &TdsSession::transactionManager},
    {kAttention, &TdsSession::attention},
};

TdsSession::TdsSession(int fd, int id, SessionHost host) : link_(fd), id_(id), host_(std::move(host)) {
    link_.setTap(host_.capture);
}

TdsSession::~TdsSession() = default;

void TdsSession::serve() {
    uint8_t type = 0;
    QByteArray payload;
    try {
        while (link_.readMessage(type, payload)) {
            const auto handler = handlers_.find(type);
            // Before the login only the pre-login and the login are served; after it, not those again.
            const bool loginStep = type == kPreLogin || type == kLogin7;
            if (handler == handlers_.end() || loginStep == loggedIn_) return;
            if (!(this->*handler->second)(payload)) break;
        }
        outliveThePeer();
    } catch (const LinkClosed&) {
    }
}

void TdsSession::outliveThePeer() {
    // SQL Server learns that a client is gone only when its TCP keep-alive gets no answer, so until then the
    // session, its open transaction and the rows it holds live on; then the transaction is rolled back and the
    // rows released. A link closed here stands in for a peer that vanished (the tests' relay closes it at
    // once); a session outside a transaction holds nothing, and ends at once.
    const int keepAliveMs = host_.settings->keepAliveMs;
    if (keepAliveMs <= 0 || !plant_ || !plant_->inTransaction()) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(keepAliveMs);
    while (std::chrono::steady_clock::now() < end && !(host_.stopping && host_.stopping()))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host_.record(id_, QStringLiteral("dropped"), QStringLiteral("peer gone after the keep-alive period"));
}

HookContext TdsSession::context(const QString& kind, const QString& text, TokenWriter* reply) {
    HookContext c;
    c.session = id_;
    c.tdsVersion = version_;
    c.kind = kind;
    c.text = text;
    c.reply = reply;
    c.link = &link_;
    c.plant = plant_.get();
    return c;
}

HookResult TdsSession::hooks(HookPoint point, HookContext& c) {
    const HookResult r = host_.runHooks(point, c);
    if (r == HookResult::CloseLink) throw LinkClosed();
    return r;
}

bool TdsSession::answer(TokenWriter& w) {
    HookContext c = context(QString(), QString(), &w);
    if (hooks(HookPoint::Answer, c) == HookResult::Handled) return true;
    return link_.send(kReply, w.bytes(), packetSize_);
}

int TdsSession::afterHeaders(const QByteArray& payload) const {
    if (version_ < kTds72 || payload.size() < 4) return 0;
    const uint32_t total = le32(payload, 0);
    return total <= uint32_t(payload.size()) ? int(total) : 0;
}

bool TdsSession::preLogin(const QByteArray& payload) {
    const ServerSettings& s = *host_.settings;
    const uint8_t asked = clientEncryption(payload);
    // The server's side of MS-TDS's encryption table: without a certificate nothing is encrypted; a server
    // that requires encryption encrypts every session and turns away a client that cannot; otherwise a
    // client asking for encryption gets it and one that does not gets its login encrypted only.
    uint8_t agreed = kEncryptNotSupported;
    if (!s.tls.isNull()) {
        if (s.requireEncryption)
            agreed = asked == kEncryptNotSupported ? kEncryptRequired : kEncryptOn;
        else if (asked == kEncryptOn || asked == kEncryptRequired)
            agreed = kEncryptOn;
        else if (asked == kEncryptOff)
            agreed = kEncryptOff;
    }
    if (!link_.send(kReply, preLoginReply(agreed), 4096)) return false;
    if (agreed == kEncryptRequired) return false; // the client cannot encrypt: the link is closed
    if (agreed == kEncryptNotSupported) {
        encryption_ = kEncryptNotSupported;
        return true;
    }
    QString error;
    auto channel = TlsChannel::accept(link_, s.tls, error);
    if (!channel) {
        host_.record(id_, QStringLiteral("tls-failed"), error);
        return false;
    }
    link_.useChannel(std::move(channel));
    encryption_ = agreed;
    return true;
}

void TdsSession::refuseLogin(TokenWriter& w, int number, const QString& text) {
    w.message(true, number, 1, 14, text, kServerName);
    w.done(kTokenDone, kDoneError, 0, 0);
    answer(w);
}

bool TdsSession::login(const QByteArray& payload) {
    LoginRequest request;
    if (!parseLogin(payload, request)) return false;
    // A login that came encrypted only for itself (ENCRYPT_OFF) is answered, and followed, in the clear.
    const bool loginEncrypted = link_.encrypted();
    if (encryption_ == kEncryptOff) link_.dropChannel();
    version_ = request.version;
    packetSize_ = request.packetSize;
    host_.record(id_, QStringLiteral("login"), request.user);
    const ServerSettings& s = *host_.settings;
    // A server that requires encryption does not take a login that came in the clear (a 7.0 client sends
    // no pre-login, so it can never encrypt).
    if (s.requireEncryption && encryption_ == kEncryptNotSupported) return false;

    TokenWriter w(version_);
    HookContext c = context(QStringLiteral("login"), request.user, &w);
    if (hooks(HookPoint::Login, c) == HookResult::Handled) {
        answer(w);
        return false;
    }
    if (request.user != s.user || request.password != s.password) {
        refuseLogin(w, 18456, QStringLiteral("Login failed for user '%1'.").arg(request.user));
        return false;
    }
    if (!request.database.isEmpty() && request.database.compare(s.database, Qt::CaseInsensitive) != 0) {
        w.message(true, 4060, 1, 11,
                  QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                      .arg(request.database),
                  kServerName);
        refuseLogin(w, 18456, QStringLiteral("Login failed for user '%1'.").arg(request.user));
        return false;
    }
    try {
        plant_ = std::make_unique<PlantSession>(s.plantFile, s.database, s.serverClock);
    } catch (const std::exception& e) {
        refuseLogin(w, 4060, QString::fromUtf8(e.what()));
        return false;
    }
    // Commits are recognised where the plant session commits, whatever brought them (a transaction-manager
    // request or a COMMIT statement of a batch), and pass the commit hooks there.
    plant_->useRowLocks(host_.rowLocks, id_, [this] {
        // A cancel (or anything) from the client, or a server that stops, ends a wait for a lock.
        return link_.readable(0) || (host_.stopping && host_.stopping());
    });
    plant_->setCommitHook([this](bool done) {
        HookContext cc = context(QStringLiteral("commit"), QString(), nullptr);
        hooks(done ? HookPoint::AfterCommit : HookPoint::BeforeCommit, cc);
    });
    procedures_ = std::make_unique<ProcedureCalls>(
        *plant_, [this](const QString& statement, TokenWriter& tw) { runStatement(statement, tw); });
    host_.noteEncryption(id_, loginEncrypted);
    writeLoginAccepted(w, s.database, packetSize_);
    loggedIn_ = true;
    return answer(w);
}

bool TdsSession::sqlBatch(const QByteArray& payload) {
    const int start = afterHeaders(payload);
    const QString text = fromUcs2(payload.constData() + start, int(payload.size()) - start);
    host_.record(id_, QStringLiteral("batch"), text);
    TokenWriter w(version_);
    HookContext c = context(QStringLiteral("batch"), text, &w);
    hooks(HookPoint::Request, c);
    if (hooks(HookPoint::Statement, c) != HookResult::Handled &&
        !answerServerQuery(text, SessionFacts{version_, link_.encrypted()}, *plant_, w))
        plant_->runBatch(text, w);
    return answer(w);
}

bool TdsSession::rpc(const QByteArray& payload) {
    const RpcRequest call = readRpcRequest(payload.mid(afterHeaders(payload)), version_ >= kTds71);
    const QString statement = procedures_->statementOf(call);
    host_.record(id_, QStringLiteral("rpc"),
                 statement.isEmpty() ? call.procedure : call.procedure + u' ' + statement);
    TokenWriter w(version_);
    HookContext c = context(QStringLiteral("rpc"), statement, &w);
    hooks(HookPoint::Request, c);
    procedures_->answer(call, w);
    return answer(w);
}

void TdsSession::runStatement(const QString& statement, TokenWriter& w) {
    HookContext c = context(QStringLiteral("rpc"), statement, &w);
    if (hooks(HookPoint::Statement, c) != HookResult::Handled &&
        !answerServerQuery(statement, SessionFacts{version_, link_.encrypted()}, *plant_, w))
        plant_->runBatch(statement, w);
}

bool TdsSession::transactionManager(const QByteArray& payload) {
    const int start = afterHeaders(payload);
    if (payload.size() < start + 2) return false;
    const int request = le16(payload, start);
    int at = start + 2;
    bool beginAnother = false;
    if (request == 7 || request == 8) {
        at += 1 + (at < payload.size() ? uint8_t(payload[at]) : 0); // transaction name
        beginAnother = at < payload.size() && payload[at] == 1;
    }
    const QString kind = request == 5   ? QStringLiteral("begin")
                         : request == 7 ? QStringLiteral("commit")
                         : request == 8 ? QStringLiteral("rollback")
                                        : QStringLiteral("tm-%1").arg(request);
    const QString text = beginAnother ? QStringLiteral("continue") : QString();
    host_.record(id_, kind, text);
    TokenWriter w(version_);
    HookContext c = context(kind, text, &w);
    hooks(HookPoint::Request, c);
    if (request == 5)
        plant_->beginTransaction(w);
    else if (request == 7 || request == 8)
        plant_->endTransaction(request == 7, beginAnother, w);
    else
        plant_->failWith(50000, QStringLiteral("transaction request not served"), w);
    return answer(w);
}

bool TdsSession::attention(const QByteArray& /*payload*/) {
    TokenWriter w(version_);
    w.done(kTokenDone, kDoneAttention, 0, 0);
    return answer(w);
}

} // namespace rollterm::tdstest
