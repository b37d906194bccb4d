/*
 * Finds a TCP socket opened by other code by comparing the process's descriptors, listed under
 * /proc/self/fd, before and after. Each descriptor is keyed with its socket's inode, so a reused
 * descriptor number counts as new. A found socket is acted on only while its descriptor still
 * holds that inode. The linger setting turns its close into a reset, and the read shutdown ends
 * blocked reads.
 */
#include "frame/driver_socket.h"

#include <QDir>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace rollterm {
namespace {

std::optional<unsigned long long> socketInode(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
    return static_cast<unsigned long long>(st.st_ino);
}

bool isTcp(int fd) {
    int type = 0;
    socklen_t len = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
    sockaddr_storage a{};
    len = sizeof a;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 &&
           (a.ss_family == AF_INET || a.ss_family == AF_INET6);
}

uint16_t portOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return 0;
}

} // namespace

DriverSocket::Sockets DriverSocket::tcpSockets() {
    Sockets out;
    // QDir::System also lists links that lead to no file, as a socket's entry does.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (!ok) continue;
        if (const auto inode = socketInode(fd); inode && isTcp(fd)) out[fd] = *inode;
    }
    return out;
}

std::optional<DriverSocket> DriverSocket::openedSince(const Sockets& before, uint16_t peerPort) {
    std::optional<DriverSocket> found;
    for (const auto& [fd, inode] : tcpSockets()) {
        const auto old = before.find(fd);
        // Same descriptor with the same inode was open before. A descriptor closed and reused for
        // another socket has a new inode and so counts as new.
        if (old != before.end() && old->second == inode) continue;
        sockaddr_storage peer{}, local{};
        socklen_t len = sizeof peer;
        // A socket with no peer, such as a listener or one not yet connected, is left out.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        if (peerPort != 0 && portOf(peer) != peerPort) continue;
        len = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) continue;
        if (found) return std::nullopt; // two candidates: which is the driver's cannot be told
        found = DriverSocket(fd, inode, portOf(local));
    }
    return found;
}

bool DriverSocket::resetOnClose() const {
    if (socketInode(fd_) != inode_) return false;
    // Linger on with a zero timeout makes close send a reset and discard unsent data.
    const linger abortive{1, 0};
    return ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive) == 0;
}

bool DriverSocket::stopReading() const {
    return socketInode(fd_) == inode_ && ::shutdown(fd_, SHUT_RD) == 0;
}

} // namespace rollterm
