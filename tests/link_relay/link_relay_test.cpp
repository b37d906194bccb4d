// The link relay between a client and an echo server: each mode and each mark does to the bytes what it says,
// per direction, and a cut ends the connection on both sides.
#include "link_relay.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace rollterm::linkrelay;

namespace {

// A server on 127.0.0.1 that sends back whatever it reads, one connection at a time.
class EchoServer {
  public:
    // The port in `a` stays 0, so the kernel picks a free one and `getsockname` reads it back into
    // `port`.
    EchoServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Serves one connection at a time: the next one is accepted only after the current peer
        // closes, so each relay link must end before the next test case can be echoed.
        worker_ = std::thread([this] {
            while (running_) {
                pollfd p{listener_, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const int fd = ::accept(listener_, nullptr, nullptr);
                char b[4096];
                // Echoes until the peer closes or errors; the loop checks `running_` only between
                // reads, so a blocking `recv` ends only when the peer closes.
                for (ssize_t n; running_ && (n = ::recv(fd, b, sizeof b, 0)) > 0;)
                    (void)!::send(fd, b, size_t(n), MSG_NOSIGNAL);
                ::close(fd);
            }
        });
    }
    // `shutdown` on the listener, together with the 50 ms poll timeout, lets the worker see
    // `running_` false between connections.
    ~EchoServer() {
        running_ = false;
        ::shutdown(listener_, SHUT_RDWR);
        worker_.join();
        ::close(listener_);
    }
    uint16_t port = 0;

  private:
    int listener_ = -1;
    std::atomic<bool> running_{true};
    std::thread worker_;
};

class Client {
  public:
    explicit Client(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() { ::close(fd_); }
    void send(const QByteArray& bytes) { (void)!::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
    // What arrives within `ms` milliseconds; `ended` tells whether the connection was closed.
    QByteArray receive(int ms, bool* ended = nullptr) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        if (ended) *ended = false;
        while (t.elapsed() < ms) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(ms - t.elapsed())) <= 0) break;
            char b[4096];
            const ssize_t n = ::recv(fd_, b, sizeof b, 0);
            if (n <= 0) {
                if (ended) *ended = true;
                break;
            }
            got += QByteArray(b, n);
        }
        return got;
    }
    bool connected = false;

  private:
    int fd_ = -1;
};

class Relay : public ::testing::Test {
  protected:
    // `echo` is declared first, so it is built before the relay (which needs its port) and
    // destroyed after it. The relay's `stop` closes its server sockets, which ends the echo
    // worker's blocking `recv` before `~EchoServer` joins.
    EchoServer echo;
    LinkRelay relay{echo.port};
    // Calls `start` during fixture construction, so every test talks to `port` without starting
    // the relay itself.
    uint16_t port = relay.start();
};

TEST_F(Relay, PassesBothWaysAndCountsWhatItDelivers) {
    Client c(port);
    ASSERT_TRUE(c.connected);
    c.send("hello");
    EXPECT_EQ(c.receive(300), QByteArray("hello"));
    // Five bytes went up to the echo server and the same five came back down; each is counted
    // once.
    EXPECT_EQ(relay.bytesDelivered(Direction::Up), 5);
    EXPECT_EQ(relay.bytesDelivered(Direction::Down), 5);
    EXPECT_EQ(relay.openLinks(), 1);
}

TEST_F(Relay, HeldBytesArriveInOrderWhenTheDirectionPassesAgain) {
    for (const Direction held : {Direction::Up, Direction::Down}) {
        Client c(port);
        // Holding `Up` keeps the echo from ever receiving the bytes, and holding `Down` keeps its
        // reply in the relay. Either way the client sees nothing until the direction passes.
        relay.setMode(held, Mode::Hold);
        c.send("one ");
        c.send("two");
        EXPECT_EQ(c.receive(200), QByteArray()) << "nothing comes back while held";
        // This call wakes the worker, whose flush pass sends "one " and "two" in order as one
        // stream.
        relay.setMode(held, Mode::Pass);
        EXPECT_EQ(c.receive(300), QByteArray("one two"));
    }
}

TEST_F(Relay, DiscardedBytesNeverArrive) {
    for (const Direction dropped : {Direction::Up, Direction::Down}) {
        Client c(port);
        // Discarding `Up` means the echo never sees "lost", and discarding `Down` means its reply
        // is dropped. In both cases the client receives nothing.
        relay.setMode(dropped, Mode::Discard);
        c.send("lost");
        EXPECT_EQ(c.receive(200), QByteArray());
        relay.setMode(dropped, Mode::Pass);
        c.send("kept");
        EXPECT_EQ(c.receive(300), QByteArray("kept"));
    }
}

TEST_F(Relay, ACutClosesTheConnectionAndTheNextOnePasses) {
    Client first(port);
    first.send("a");
    EXPECT_EQ(first.receive(300), QByteArray("a"));
    // Cuts the links open now, so the first connection is closed on both sides while `Up` passes
    // again.
    relay.setMode(Direction::Up, Mode::Cut);
    bool ended = false;
    first.receive(1000, &ended);
    EXPECT_TRUE(ended);
    Client next(port);
    next.send("b");
    EXPECT_EQ(next.receive(300), QByteArray("b"));
    // Both connections were accepted and reached the echo server, so the count is 2 even though
    // only one is open now.
    EXPECT_EQ(relay.acceptedLinks(), 2);
}

// Marks, by byte count or by the bytes a piece carries (also split over two pieces), in either direction.
TEST_F(Relay, AMarkChangesTheModeExactlyWhereItSays) {
    struct Case {
        const char* what;
        Direction direction;
        qint64 after; // -1: a pattern mark
        QByteArray pattern;
        Mode then;
        // Each piece is sent and then received for up to 250 ms before the next one, so the pieces
        // reach the relay as separate reads.
        std::vector<QByteArray> sends;
        QByteArray echoed;
        bool ended;
    };
    const std::vector<Case> cases{
        {"cut down after 3 bytes", Direction::Down, 3, {}, Mode::Cut, {"abcdef"}, "abc", true},
        {"hold down after 4 bytes", Direction::Down, 4, {}, Mode::Hold, {"ab", "cdef"}, "abcd", false},
        {"cut up at COMMIT", Direction::Up, -1, "COMMIT", Mode::Cut, {"one", "xxCOMMITyy"}, "one", true},
        {"cut up at COMMIT split in two", Direction::Up, -1, "COMMIT", Mode::Cut, {"xxCOM", "MITyy"}, "xxCOM",
         true},
        {"discard down at DONE", Direction::Down, -1, "DONE", Mode::Discard, {"ok ", "DONE"}, "ok ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client(port);
        if (c.after >= 0)
            relay.setModeAfter(c.direction, c.after, c.then);
        else
            relay.setModeAt(c.direction, c.pattern, c.then);
        QByteArray got;
        bool ended = false;
        for (const QByteArray& s : c.sends) {
            client.send(s);
            // `ended` is overwritten by each receive, so the expectation checks how the last piece
            // ended.
            got += client.receive(250, &ended);
        }
        EXPECT_EQ(got, c.echoed);
        EXPECT_EQ(ended, c.ended);
        EXPECT_TRUE(relay.markReached(c.direction));
        // Resetting both directions drops any mark still pending and releases held bytes, so the
        // next case starts from passing links.
        relay.setMode(Direction::Up, Mode::Pass);
        relay.setMode(Direction::Down, Mode::Pass);
    }
}

TEST(RelayNames, ModesAndDirectionsByName) {
    Mode m{};
    Direction d{};
    // A known name sets the out parameter; "drop" is not one of the four mode names, so it is
    // rejected.
    EXPECT_TRUE(modeFromName("hold", m));
    EXPECT_EQ(m, Mode::Hold);
    EXPECT_FALSE(modeFromName("drop", m));
    EXPECT_TRUE(directionFromName("down", d));
    EXPECT_EQ(d, Direction::Down);
    EXPECT_FALSE(directionFromName("sideways", d));
}

} // namespace
