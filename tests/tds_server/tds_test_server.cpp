/*
 * Runs the test server's listener and one thread per client. start binds a loopback socket, makes
 * a wake pipe and launches acceptLoop, which hands each accepted socket to a TdsSession whose
 * SessionHost calls back into the shared State. State keeps everything that session threads and
 * the test thread both touch (hooks, records, encryption notes, the session list) under one mutex.
 * stop wakes the acceptor through the pipe, shuts every session socket so blocked reads fail, then
 * joins and closes them. Hooks are copied under the lock and run outside it, so a slow hook does
 * not hold up other sessions.
 */
#include "tds_test_server.h"

#include "row_locks.h"
#include "tds_session.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace rollterm::tdstest {

struct TdsTestServer::State {
    ServerSettings settings;
    // Mutable so that the const readers records and encryptedLogins can lock it.
    mutable std::mutex mutex; // hooks, records, sessions, counters
    std::vector<std::pair<HookPoint, Hook>> faultHooks;
    std::vector<std::pair<HookPoint, Hook>> testHooks;
    int sessionCount = 0;
    std::vector<Record> records;
    std::vector<bool> encryptedLogins;
    struct Session {
        int fd;
        std::thread thread;
    };
    std::list<Session> sessions;
    int listenFd = -1;
    // A byte written to wake[1] makes the acceptor's poll return, so the acceptor can end while
    // the listener is still open.
    int wake[2] = {-1, -1};
    std::thread acceptor;
    uint16_t port = 0;
    // Session threads read it through host.stopping without the mutex, hence atomic.
    std::atomic<bool> running{false};
    // Shared so that every session's SessionHost holds the same row locks.
    std::shared_ptr<RowLocks> rowLocks = std::make_shared<RowLocks>();

    void record(int session, const QString& kind, const QString& text);
    HookResult runHooks(HookPoint point, HookContext& c);
    void capture(const char* data, size_t n);
    void acceptLoop();
};

void TdsTestServer::State::record(int session, const QString& kind, const QString& text) {
    std::lock_guard lock(mutex);
    records.push_back({kind, text, session});
    // The file is opened and closed for each record; writing under the mutex keeps lines from
    // concurrent sessions from interleaving.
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

// The hooks of the moment at one point, faults first; the first that does not let the session go on decides.
HookResult TdsTestServer::State::runHooks(HookPoint point, HookContext& c) {
    // With a fault hook returning Continue and a test hook returning Handled at the same point,
    // the result is Handled; when every hook returns Continue, so does the call.
    std::vector<Hook> due;
    {
        std::lock_guard lock(mutex);
        for (const auto* list : {&faultHooks, &testHooks})
            for (const auto& [at, hook] : *list)
                if (at == point) due.push_back(hook);
    }
    for (const Hook& hook : due)
        if (const HookResult r = hook(c); r != HookResult::Continue) return r;
    return HookResult::Continue;
}

void TdsTestServer::State::capture(const char* data, size_t n) {
    // Installed only when captureFile is set; the lock keeps chunks from concurrent sessions whole
    // in the file.
    std::lock_guard lock(mutex);
    QFile f(settings.captureFile);
    if (f.open(QIODevice::Append)) f.write(data, qint64(n));
}

void TdsTestServer::State::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) continue;
        // Any event on the wake pipe ends the loop before another client is accepted.
        if (fds[1].revents) return;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex);
        // Session ids start at 1 and count every accepted socket.
        const int id = ++sessionCount;
        // The entry goes in under the same lock that stop takes to swap the list, so stop sees
        // each fd together with its thread.
        sessions.push_back({fd, {}});
        sessions.back().thread = std::thread([this, fd, id] {
            SessionHost host;
            host.settings = &settings;
            host.record = [this](int session, const QString& kind, const QString& text) {
                record(session, kind, text);
            };
            host.runHooks = [this](HookPoint point, HookContext& c) { return runHooks(point, c); };
            host.rowLocks = rowLocks;
            // Becomes true as soon as stop clears running, which ends keep-alive waits and lock
            // waits in the sessions.
            host.stopping = [this] { return !running; };
            host.noteEncryption = [this](int session, bool encrypted) {
                std::lock_guard lock(mutex);
                (void)session;
                encryptedLogins.push_back(encrypted);
            };
            if (!settings.captureFile.isEmpty())
                host.capture = [this](const char* data, size_t n) { capture(data, n); };
            // The socket is only shut down here; its fd stays open until stop joins the thread and
            // closes it.
            TdsSession(fd, id, std::move(host)).serve();
            ::shutdown(fd, SHUT_RDWR);
        });
    }
}

TdsTestServer::TdsTestServer(ServerSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    // A port of 0 is replaced by the kernel's choice in start, so a later start reuses that port.
    state_->port = state_->settings.port;
}

TdsTestServer::~TdsTestServer() {
    stop();
}

uint16_t TdsTestServer::start() {
    State& s = *state_;
    // A second start while running just returns the current port.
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
    // With a requested port of 0, this is where the port the kernel picked becomes known.
    s.port = ntohs(addr.sin_port);
    if (::pipe2(s.wake, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the test server");
    s.running = true;
    // Captures State by reference; stop joins this thread before State can go away with the
    // server.
    s.acceptor = std::thread([&s] { s.acceptLoop(); });
    return s.port;
}

void TdsTestServer::stop() {
    State& s = *state_;
    if (!s.running) return;
    // Cleared before the sockets are shut so sessions see stopping as they wake.
    s.running = false;
    const char stopByte = 1;
    [[maybe_unused]] const ssize_t w = ::write(s.wake[1], &stopByte, 1);
    // Joined before closing the listener so the acceptor never polls a closed descriptor.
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
    // The hooks are built before taking the lock; the new list replaces the old one whole.
    auto hooks = faultHooks(faults);
    std::lock_guard lock(state_->mutex);
    state_->faultHooks = std::move(hooks);
}

void TdsTestServer::addHook(HookPoint point, Hook hook) {
    std::lock_guard lock(state_->mutex);
    state_->testHooks.emplace_back(point, std::move(hook));
}

void TdsTestServer::clearHooks() {
    std::lock_guard lock(state_->mutex);
    state_->testHooks.clear();
}

std::vector<bool> TdsTestServer::encryptedLogins() const {
    std::lock_guard lock(state_->mutex);
    return state_->encryptedLogins;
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
    // Works on a snapshot from records, so the filtering runs without the lock.
    for (const Record& r : records())
        if (r.kind == u"batch") out.push_back(r.text);
    return out;
}

} // namespace rollterm::tdstest
