#pragma once
// A link between the terminal and its server that a test can command: a TCP relay on 127.0.0.1 that passes the
// bytes of each connection on to the server, or holds them (to deliver later), discards them, or cuts the
// connection (both sides closed), per direction. A change can wait for a mark: after a number of bytes, or at
// the first piece that carries given bytes (a commit request, its answer), so a test can break the link exactly
// where a plant meets it only by bad luck. This kernel has no netem; the relay stands in for it. Never installed.

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace rollterm::linkrelay {

// Up: from the client (the terminal) to the server; Down: the server's answers.
enum class Direction { Up, Down };

enum class Mode {
    Pass,    // bytes go on at once (held bytes first)
    Hold,    // bytes are kept, in order, until the direction passes again
    Discard, // bytes are dropped
    Cut,     // the connection is closed on both sides; the direction passes again for the next connection
};

class LinkRelay {
  public:
    // Relays to the server at 127.0.0.1:targetPort; listens on listenPort (0: a free one).
    explicit LinkRelay(uint16_t targetPort, uint16_t listenPort = 0);
    ~LinkRelay();
    LinkRelay(const LinkRelay&) = delete;
    LinkRelay& operator=(const LinkRelay&) = delete;

    // Listens on 127.0.0.1 on a free port and returns it. Throws std::runtime_error when it cannot.
    uint16_t start();
    // Closes the listener and every connection.
    void stop();
    uint16_t port() const;

    // The direction's mode from now on (any mark pending for it is dropped). Cut closes every connection now.
    void setMode(Direction direction, Mode mode);
    // The first `bytes` bytes that travel in the direction from now on go as its mode says; the rest, and what
    // follows, as `then`.
    void setModeAfter(Direction direction, qint64 bytes, Mode then);
    // From the first piece read in the direction that carries `pattern` (that piece included), as `then`.
    void setModeAt(Direction direction, const QByteArray& pattern, Mode then);
    // Whether the direction's mark was reached.
    bool markReached(Direction direction) const;

    // Connections open now, and connections accepted since the start.
    int openLinks() const;
    int acceptedLinks() const;
    // Bytes delivered in the direction since the start.
    qint64 bytesDelivered(Direction direction) const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// A mode by its name ("pass", "hold", "discard", "cut"), a direction ("up", "down"); false when unknown.
bool modeFromName(const QByteArray& name, Mode& mode);
bool directionFromName(const QByteArray& name, Direction& direction);

} // namespace rollterm::linkrelay
