#pragma once
// The TCP socket under a connection of the ODBC driver, which the driver does not hand out: found among the
// process's open descriptors as the one the connection's login opened to the server. Its close is made a
// reset instead of an orderly close: when the connection is given up (its link lost, a commit without an
// answer) the kernel then drops whatever it still holds to send on it (a COMMIT retransmitted into a link
// that drops packets) instead of delivering it once the link is back.

#include <cstdint>
#include <map>
#include <optional>

namespace rollterm {

class DriverSocket {
  public:
    // The process's TCP sockets now, by descriptor (with the socket's inode).
    using Sockets = std::map<int, unsigned long long>;
    static Sockets tcpSockets();
    // The one socket among those open now and not in `before` that is connected to `peerPort` (any port when
    // 0); nothing when there is not exactly one.
    static std::optional<DriverSocket> openedSince(const Sockets& before, uint16_t peerPort);

    // From now on the socket's close is a reset. False (nothing done) when the descriptor no longer holds the
    // same socket (the driver closed it already).
    bool resetOnClose() const;
    // Ends every wait for the server's answer on the socket at once: a read blocked on it returns as if the
    // server had closed the link, so the driver fails the statement and drops the connection. Only the reading
    // side is shut: nothing queued to send is pushed out or followed by a close (the reset on close still
    // drops it). False (nothing done) when the descriptor no longer holds the same socket.
    bool stopReading() const;
    int descriptor() const { return fd_; }
    // The socket's own (local) port.
    uint16_t localPort() const { return localPort_; }

  private:
    DriverSocket(int fd, unsigned long long inode, uint16_t localPort)
        : fd_(fd), inode_(inode), localPort_(localPort) {}
    int fd_;
    unsigned long long inode_;
    uint16_t localPort_;
};

} // namespace rollterm
