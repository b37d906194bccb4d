#pragma once
// One client session of the test server: the pre-login (with TLS when both sides agree), the login, then
// each request handed to the handler of its kind (SQL batch, remote procedure call, transaction manager,
// attention). Faults and link troubles come in through hooks at named points, never as branches here.

#include "server_hooks.h"
#include "tds_link.h"
#include "tds_wire.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace rollterm::tdstest {

class PlantSession;
class ProcedureCalls;
class RowLocks;
struct ServerSettings;

// What a session needs from its server: the settings, the record and the hooks of the moment.
struct SessionHost {
    const ServerSettings* settings = nullptr;
    std::function<void(int session, const QString& kind, const QString& text)> record;
    std::function<HookResult(HookPoint, HookContext&)> runHooks;
    std::function<void(int session, bool encrypted)> noteEncryption;
    std::function<void(const char* data, size_t n)> capture; // unset: bytes are not kept
    std::shared_ptr<RowLocks> rowLocks;                        // the server's row locks (shared by sessions)
    std::function<bool()> stopping;                            // the server is stopping
};

class TdsSession {
  public:
    TdsSession(int fd, int id, SessionHost host);
    ~TdsSession();
    // Serves the client until it leaves, the link fails or a hook closes it.
    void serve();

  private:
    bool preLogin(const QByteArray& payload);
    bool login(const QByteArray& payload);
    bool sqlBatch(const QByteArray& payload);
    bool rpc(const QByteArray& payload);
    bool transactionManager(const QByteArray& payload);
    bool attention(const QByteArray& payload);
    // Runs a statement of a procedure call as a batch would (hooks, server queries, the plant).
    void runStatement(const QString& statement, TokenWriter& w);

    // The client is gone without a word: the session lives on for the keep-alive period, then ends.
    void outliveThePeer();
    HookContext context(const QString& kind, const QString& text, TokenWriter* reply);
    HookResult hooks(HookPoint point, HookContext& c);
    bool answer(TokenWriter& w);
    void refuseLogin(TokenWriter& w, int number, const QString& text);
    // The payload after the ALL_HEADERS block that TDS 7.2 and later put before a batch or request.
    int afterHeaders(const QByteArray& payload) const;

    TdsLink link_;
    int id_;
    SessionHost host_;
    uint32_t version_ = 0;
    int packetSize_ = 4096;
    bool loggedIn_ = false;
    uint8_t encryption_ = 2; // what the pre-login agreed; kEncryptOff: only the login is encrypted
    std::unique_ptr<PlantSession> plant_;
    std::unique_ptr<ProcedureCalls> procedures_;
    using Handler = bool (TdsSession::*)(const QByteArray&);
    static const std::map<uint8_t, Handler> handlers_;
};

} // namespace rollterm::tdstest
