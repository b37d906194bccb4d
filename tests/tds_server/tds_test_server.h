#pragma once
// A TDS server for the tests of the production database path: it listens on 127.0.0.1, speaks TDS 7.0-7.4
// as MS-TDS says SQL Server does (pre-login with TLS when a certificate is given, LOGIN7 checked against its
// own login, SQL batches, transaction-manager requests) and answers from a SQLite plant file through the
// terminal's T-SQL dialect adapter. It records every request verbatim and takes faults as hooks at named
// points of a session. Never installed.

#include "server_hooks.h"
#include "tls_channel.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rollterm::tdstest {

struct ServerSettings {
    QString plantFile;
    QString user = QStringLiteral("terminal");
    QString password = QStringLiteral("knit");
    QString database = QStringLiteral("KNITPROD");
    uint16_t port = 0;                      // 0: a free port
    QString recordFile;                     // every request as one JSON line; empty: memory only
    std::function<QDateTime()> serverClock; // what GETDATE() reads; unset: the machine's local time
    TlsIdentity tls;                        // the server's certificate; null: encryption not supported
    bool requireEncryption = false;         // with tls: every session encrypted, others turned away
    QString captureFile;                    // every byte each client sent, as it crossed the wire
    // How long a session whose client vanished (its link closed without a logout) lives on, with its open
    // transaction and the rows it holds, before it is rolled back: the server's TCP keep-alive finding the peer
    // gone. 0: at once.
    int keepAliveMs = 0;
};

// The usual faults as switches; each becomes a hook at its point.
struct Faults {
    int closeAfterRequests = -1;    // the link is closed instead of answering request N+1 (-1: never)
    bool closeBeforeCommit = false; // a commit request closes the link without committing
    bool closeAfterCommit = false;  // a commit request commits, then the link closes before the answer
    int delayMs = 0;                // every answer waits this long
    bool refuseLogins = false;      // every login gets "account disabled" (18470)
    QString errorStatement;         // a batch containing this text gets error `errorNumber`, unrun
    int errorNumber = 0;
    // With delayMs: a cancel from the client ends the wait, the answer is dropped and the cancel acknowledged
    // at once, as a server busy on a blocked statement does. Off, the server hears nothing until its answer
    // is out, as a hung one.
    bool cancelEndsDelay = false;
};

// One request as it arrived: kind "batch" (the SQL text), "begin", "commit", "rollback" (transaction-manager
// requests; text "continue" when another transaction is to begin), "login" (the user name) or "rpc"; and
// "dropped" when a session whose client vanished was ended after the keep-alive period.
struct Record {
    QString kind;
    QString text;
    int session = 0;
};

class TdsTestServer {
  public:
    explicit TdsTestServer(ServerSettings settings);
    ~TdsTestServer();
    TdsTestServer(const TdsTestServer&) = delete;
    TdsTestServer& operator=(const TdsTestServer&) = delete;

    // Starts listening (on the settings' port, or on the port of an earlier start); returns the port.
    // Throws std::runtime_error when the port cannot be had.
    uint16_t start();
    // Closes the listener and every session at once, like a server that is killed.
    void stop();
    uint16_t port() const;

    // Replaces the fault switches (and restarts the request count of closeAfterRequests).
    void setFaults(const Faults& faults);
    // Adds a hook at a point, run after the faults' hooks, until clearHooks.
    void addHook(HookPoint point, Hook hook);
    void clearHooks();

    std::vector<Record> records() const;
    void clearRecords();
    // The batch texts only, in order.
    std::vector<QString> batches() const;
    // For each accepted login, in order: whether it came through TLS.
    std::vector<bool> encryptedLogins() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// The hooks that play the switches of `faults`.
std::vector<std::pair<HookPoint, Hook>> faultHooks(const Faults& faults);

} // namespace rollterm::tdstest
