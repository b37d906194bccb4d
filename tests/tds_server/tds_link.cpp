/*
 * Carries TDS messages over a socket in 8-byte-header packets, either directly or through a TLS
 * channel once one is installed. `readMessage` joins packets until one carries the end-of-message
 * bit, and `send` splits a payload into packets of the agreed size. `readable` lets a caller wait
 * for input with a timeout.
 */
#include "tds_link.h"

#include "tls_channel.h"

#include <poll.h>
#include <sys/socket.h>

namespace rollterm::tdstest {

TdsLink::~TdsLink() = default;

ssize_t TdsLink::readSome(char* buf, size_t n) {
    const ssize_t r = ::recv(fd_, buf, n, 0);
    // The tap sees every byte this socket read returns.
    if (r > 0 && tap_) tap_(buf, size_t(r));
    return r;
}

bool TdsLink::readRaw(char* buf, size_t n) {
    while (n > 0) {
        const ssize_t r = readSome(buf, n);
        // A closed peer (0) or an error ends the read as a failure.
        if (r <= 0) return false;
        buf += r;
        n -= size_t(r);
    }
    return true;
}

bool TdsLink::writeRaw(const QByteArray& bytes) {
    const char* p = bytes.constData();
    size_t n = size_t(bytes.size());
    while (n > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer fail here instead of raising SIGPIPE.
        const ssize_t w = ::send(fd_, p, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool TdsLink::readExactly(char* buf, size_t n) {
    return channel_ ? channel_->read(buf, n) : readRaw(buf, n);
}

bool TdsLink::writeAll(const QByteArray& bytes) {
    return channel_ ? channel_->write(bytes) : writeRaw(bytes);
}

bool TdsLink::readMessage(uint8_t& type, QByteArray& payload) {
    payload.clear();
    for (;;) {
        char header[8];
        if (!readExactly(header, 8)) return false;
        type = uint8_t(header[0]);
        // The length is big-endian and counts the header, so 0x10 0x00 means 4096 bytes with 4088
        // of payload.
        const int length = (uint8_t(header[2]) << 8) | uint8_t(header[3]);
        if (length < 8) return false;
        QByteArray part(length - 8, '\0');
        if (!readExactly(part.data(), size_t(part.size()))) return false;
        payload += part;
        // Status bit 0x01 marks the last packet of the message.
        if (header[1] & 0x01) return true;
    }
}

bool TdsLink::send(uint8_t type, const QByteArray& payload, int packetSize) {
    const int chunk = packetSize - 8;
    int packetId = 1;
    int pos = 0;
    // A do-while, so an empty payload still sends one header-only packet marked last.
    do {
        const int n = std::min(chunk, int(payload.size()) - pos);
        const bool last = pos + n >= payload.size();
        const int length = n + 8;
        QByteArray packet;
        packet.reserve(length);
        packet.append(char(type));
        packet.append(char(last ? 0x01 : 0x00));
        packet.append(char(length >> 8));
        packet.append(char(length & 0xFF));
        packet.append(char(0));
        packet.append(char(51)); // the session's process id, 51
        // Packet ids count up from 1 and wrap after 255.
        packet.append(char(packetId++ & 0xFF));
        packet.append(char(0));
        packet.append(payload.constData() + pos, n);
        if (!writeAll(packet)) return false;
        pos += n;
    } while (pos < payload.size());
    return true;
}

bool TdsLink::readable(int ms) const {
    pollfd p{fd_, POLLIN, 0};
    // True when poll reports the socket ready within `ms`; a negative `ms` waits without bound.
    return ::poll(&p, 1, ms) > 0;
}

// From here on, reads and writes go through the channel until `dropChannel` returns the link to
// the bare socket.
void TdsLink::useChannel(std::unique_ptr<TlsChannel> channel) {
    channel_ = std::move(channel);
}

void TdsLink::dropChannel() {
    channel_.reset();
}

} // namespace rollterm::tdstest
