#include "link_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rollterm::linkrelay {

namespace {

// Settings of one direction, shared by every link: a mode or a mark set here acts on all
// connections at once, and `delivered` adds up bytes sent over all of them.
struct DirectionState {
    Mode mode = Mode::Pass;
    // A pending mark: after `left` bytes (>= 0), or at `pattern`; then `then`.
    bool marked = false;
    // A non-negative value is the byte countdown. The value -1 means the mark waits for `pattern`
    // instead. `setModeAt` sets it to -1.
    qint64 left = -1;
    QByteArray pattern;
    // Holds the last `pattern.size() - 1` bytes seen. For example, with "COMMIT" it keeps 5 bytes,
    // so "xxCOM" followed by "MITyy" forms the window "xxCOMMITyy" and the pattern is found.
    QByteArray tail; // the end of what went before, so a pattern split over two reads is found
    Mode then = Mode::Pass;
    // Set by `reach` and cleared only when a new mark is set, so `markReached` stays true after
    // the mode has moved on.
    bool reached = false;
    // Counts only bytes that `sendAll` fully wrote; held or discarded bytes are counted later or
    // never.
    qint64 delivered = 0;
};

struct Link {
    int client = -1;
    int server = -1;
    // Bytes kept per direction of this link while the direction holds; index 0 is up (towards the
    // server), 1 is down.
    QByteArray held[2];
    // Once set, no more bytes are sent or flushed on this link; the worker closes both sockets and
    // erases the link at the end of its pass.
    bool closing = false;
};

// Maps `Up` to 0 and `Down` to 1; elsewhere `d == 0` means the bytes go to the server socket and
// `d == 1` to the client socket.
int index(Direction d) {
    return d == Direction::Up ? 0 : 1;
}

// Loops because `send` may write only part of the buffer. It returns false on an error or a
// zero-byte write, and the caller then closes the link. `MSG_NOSIGNAL` turns a write to a closed
// peer into an error instead of a SIGPIPE.
bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// Opens the relay's own connection to the target on the loopback address; returns -1 if the socket
// or the connect fails, closing the socket in the latter case.
int connectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // `TCP_NODELAY` turns off Nagle batching, so each small piece is sent at once rather than
    // merged with the next one.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace

struct LinkRelay::State {
    uint16_t target = 0;
    uint16_t port = 0;
    int listener = -1;
    // Pipe used only to interrupt `poll`: `wakeUp` writes one byte to `wake[1]`, and `wake[0]` is
    // always the first descriptor polled.
    int wake[2] = {-1, -1};
    std::atomic<bool> running{false};
    std::thread worker;

    mutable std::mutex m;
    DirectionState dir[2];
    std::vector<Link> links;
    // Incremented once per link that reached the target; it is never decreased, unlike
    // `links.size()`.
    int accepted = 0;

    // Does nothing before `start` or after `stop`, when `wake[1]` is -1. The pipe is non-blocking,
    // so a write into a full pipe fails and is ignored. The pipe still holds unread data in that
    // case, so the poll wakes anyway.
    void wakeUp() {
        const char c = 1;
        if (wake[1] >= 0) (void)!::write(wake[1], &c, 1);
    }

    // Bytes of one direction of a link, under the mode `mode`.
    void apply(Link& link, int d, Mode mode, const QByteArray& bytes) {
        // `Pass` flushes this link's held bytes before the new ones, so bytes held earlier still
        // arrive first and in order.
        switch (mode) {
        case Mode::Pass:
            flush(link, d);
            if (!link.closing && !bytes.isEmpty()) {
                if (sendAll(d == 0 ? link.server : link.client, bytes))
                    dir[d].delivered += bytes.size();
                else
                    link.closing = true;
            }
            break;
        // Appends even on a closing link; those bytes are dropped when the link is erased.
        case Mode::Hold:
            link.held[d] += bytes;
            break;
        case Mode::Discard:
            break;
        // The chunk that triggers the cut is not sent. Resetting the mode to `Pass` makes the cut
        // happen once, and the next connection passes normally.
        case Mode::Cut:
            // One cut: the connection ends, the next one finds the direction passing.
            link.closing = true;
            dir[d].mode = Mode::Pass;
            break;
        }
    }

    // `std::exchange` empties the held buffer before sending, so a failed send cannot resend it; a
    // closing link keeps its bytes unsent.
    void flush(Link& link, int d) {
        if (link.held[d].isEmpty() || link.closing) return;
        const QByteArray held = std::exchange(link.held[d], {});
        if (sendAll(d == 0 ? link.server : link.client, held))
            dir[d].delivered += held.size();
        else
            link.closing = true;
    }

    // Ends the mark: the direction switches to `then`. The tail is cleared, so the pattern bytes
    // are never matched again by a later mark.
    void reach(DirectionState& s) {
        s.marked = false;
        s.reached = true;
        s.mode = s.then;
        s.tail.clear();
    }

    // With a count mark, `left` counts bytes across every link of the direction. For example, with
    // `left` = 3 and "abcdef", "abc" goes under the current mode and "def" under `then`. With
    // `left` = 4 and pieces "ab" and "cdef", `left` drops to 2 and "cd" then splits from "ef".
    // When a chunk is exactly `left` bytes long, `rest` is empty and `apply` still runs. That
    // still flushes held bytes under `Pass` and still closes the link under `Cut`.
    void arrived(Link& link, int d, const QByteArray& chunk) {
        DirectionState& s = dir[d];
        if (!s.marked) return apply(link, d, s.mode, chunk);
        if (s.left >= 0) {
            if (chunk.size() < s.left) {
                s.left -= chunk.size();
                return apply(link, d, s.mode, chunk);
            }
            const QByteArray head = chunk.left(s.left), rest = chunk.mid(s.left);
            apply(link, d, s.mode, head);
            reach(s);
            return apply(link, d, s.mode, rest);
        }
        // With a pattern mark, the whole chunk that completes the pattern goes under `then`,
        // including bytes before the pattern. For example, "xxCOMMITyy" cut at "COMMIT" sends none
        // of it.
        QByteArray window = s.tail;
        window += chunk;
        if (window.contains(s.pattern)) {
            reach(s);
            return apply(link, d, s.mode, chunk);
        }
        s.tail = window.right(s.pattern.size() - 1);
        apply(link, d, s.mode, chunk);
    }

    void closeLink(Link& link) {
        ::close(link.client);
        ::close(link.server);
    }

    // Runs on the worker thread until `running` is false; the 200 ms poll timeout bounds how long
    // `stop` waits even if no wake byte arrives.
    void run() {
        std::vector<pollfd> fds;
        char buffer[65536];
        while (running) {
            fds.clear();
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({listener, POLLIN, 0});
            {
                std::lock_guard lock(m);
                for (const Link& l : links) {
                    fds.push_back({l.client, POLLIN, 0});
                    fds.push_back({l.server, POLLIN, 0});
                }
            }
            // A failed poll (for example one interrupted by a signal) just restarts the pass with
            // a freshly built descriptor list.
            if (::poll(fds.data(), fds.size(), 200) < 0) continue;
            if (fds[0].revents) {
                // Drains every wake byte, which relies on the pipe being non-blocking, so the next
                // poll does not return at once for an old wake.
                while (::read(wake[0], buffer, sizeof buffer) > 0) {
                }
            }
            // The lock is held for the rest of the pass. Setters called meanwhile wait, so a mode
            // never changes halfway through a chunk.
            std::lock_guard lock(m);
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    const int server = connectTo(target);
                    // If the target refuses, the accepted client is closed at once and is not
                    // counted in `accepted`.
                    if (server < 0) {
                        ::close(client);
                    } else {
                        const int one = 1;
                        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        links.push_back(Link{client, server, {}, false});
                        ++accepted;
                    }
                }
            }
            // The links polled are the first ones of the list (those accepted now come after them).
            for (size_t i = 0; 2 + 2 * i + 1 < fds.size(); ++i) {
                // Indices stay valid because links are only appended during this pass and erased
                // after it; `setMode` only sets `closing`.
                Link& link = links[i];
                for (int d = 0; d < 2; ++d) {
                    const pollfd& p = fds[2 + 2 * i + d];
                    // `POLLHUP` and `POLLERR` are read as well, so `recv` returns 0 or an error
                    // and the link is closed instead of being polled forever.
                    if (!(p.revents & (POLLIN | POLLHUP | POLLERR)) || link.closing) continue;
                    const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
                    if (n <= 0) {
                        link.closing = true; // one side ended: the other is ended too
                        continue;
                    }
                    arrived(link, d, QByteArray(buffer, n));
                }
            }
            // Flushes held bytes of every direction that now passes even when nothing new was
            // read, so switching from `Hold` to `Pass` (with its wake) delivers them promptly.
            for (Link& link : links)
                for (int d = 0; d < 2; ++d)
                    if (dir[d].mode == Mode::Pass) flush(link, d);
            // Erasing only here keeps the indices used above valid; both sockets of each closing
            // link are closed before it leaves the list.
            for (auto it = links.begin(); it != links.end();) {
                if (it->closing) {
                    closeLink(*it);
                    it = links.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
};

// Stores the ports only; nothing is opened until `start`.
LinkRelay::LinkRelay(uint16_t targetPort, uint16_t listenPort) : state_(std::make_shared<State>()) {
    state_->target = targetPort;
    state_->port = listenPort;
}

LinkRelay::~LinkRelay() {
    stop();
}

uint16_t LinkRelay::start() {
    State& s = *state_;
    // A second `start` while running returns the current port and opens nothing.
    if (s.running) return s.port;
    s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(s.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(s.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof a;
    // With a listen port of 0 the kernel chooses one, and `getsockname` reads it back into `a`. If
    // any step fails, the listener is closed and `start` throws.
    if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(s.listener, 16) != 0 || ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        ::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (s.listener >= 0) ::close(s.listener);
        s.listener = -1;
        throw std::runtime_error("the link relay cannot listen on 127.0.0.1");
    }
    s.port = ntohs(a.sin_port);
    s.running = true;
    // The lambda holds its own copy of the `shared_ptr`, so `State` outlives the relay object
    // until the thread ends.
    s.worker = std::thread([state = state_] { state->run(); });
    return s.port;
}

void LinkRelay::stop() {
    State& s = *state_;
    // Stopping a relay that is not running does nothing, so the destructor is harmless after an
    // explicit `stop`.
    if (!s.running) return;
    s.running = false;
    s.wakeUp();
    s.worker.join();
    // The worker has been joined, so the links are closed without taking the lock.
    for (Link& l : s.links)
        s.closeLink(l);
    s.links.clear();
    ::close(s.listener);
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    s.listener = s.wake[0] = s.wake[1] = -1;
}

uint16_t LinkRelay::port() const {
    return state_->port;
}

// Clears any pending mark of the direction. `Cut` marks every link open now as closing and leaves
// the mode at `Pass`, so a later connection passes. The wake makes the worker close those links
// within one pass.
void LinkRelay::setMode(Direction direction, Mode mode) {
    {
        std::lock_guard lock(state_->m);
        DirectionState& d = state_->dir[index(direction)];
        d.marked = false;
        if (mode == Mode::Cut) {
            // The connections open now; one that arrives after this call is not cut.
            for (Link& l : state_->links)
                l.closing = true;
            d.mode = Mode::Pass;
        } else {
            d.mode = mode;
        }
    }
    state_->wakeUp();
}

// No wake is sent and `tail` is left as is; the mark acts on the next chunk read. With `bytes` =
// 0, that whole chunk goes under `then`.
void LinkRelay::setModeAfter(Direction direction, qint64 bytes, Mode then) {
    std::lock_guard lock(state_->m);
    DirectionState& d = state_->dir[index(direction)];
    d.marked = true;
    d.reached = false;
    d.left = bytes;
    d.pattern.clear();
    d.then = then;
}

// `tail` is cleared, so bytes seen before this call cannot complete the new pattern.
void LinkRelay::setModeAt(Direction direction, const QByteArray& pattern, Mode then) {
    std::lock_guard lock(state_->m);
    DirectionState& d = state_->dir[index(direction)];
    d.marked = true;
    d.reached = false;
    d.left = -1;
    d.pattern = pattern;
    d.tail.clear();
    d.then = then;
}

bool LinkRelay::markReached(Direction direction) const {
    std::lock_guard lock(state_->m);
    return state_->dir[index(direction)].reached;
}

int LinkRelay::openLinks() const {
    std::lock_guard lock(state_->m);
    return int(state_->links.size());
}

int LinkRelay::acceptedLinks() const {
    std::lock_guard lock(state_->m);
    return state_->accepted;
}

qint64 LinkRelay::bytesDelivered(Direction direction) const {
    std::lock_guard lock(state_->m);
    return state_->dir[index(direction)].delivered;
}

// The match is exact and case-sensitive; on an unknown name `mode` is left unchanged.
bool modeFromName(const QByteArray& name, Mode& mode) {
    static const std::pair<const char*, Mode> names[] = {
        {"pass", Mode::Pass}, {"hold", Mode::Hold}, {"discard", Mode::Discard}, {"cut", Mode::Cut}};
    for (const auto& [n, m] : names)
        if (name == n) {
            mode = m;
            return true;
        }
    return false;
}

// Only "up" and "down" are accepted; `direction` is written only on success.
bool directionFromName(const QByteArray& name, Direction& direction) {
    if (name != "up" && name != "down") return false;
    direction = name == "up" ? Direction::Up : Direction::Down;
    return true;
}

} // namespace rollterm::linkrelay
