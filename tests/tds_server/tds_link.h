#pragma once
// One client's link: whole TDS messages in and out over a socket, and after a TLS handshake in the pre-login
// the same messages through the TLS channel.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace rollterm::tdstest {

class TlsChannel;

class TdsLink {
  public:
    explicit TdsLink(int fd) : fd_(fd) {}
    ~TdsLink();
    TdsLink(const TdsLink&) = delete;
    TdsLink& operator=(const TdsLink&) = delete;

    // One message: the payloads of its packets up to the one marked last. False when the link is gone.
    bool readMessage(uint8_t& type, QByteArray& payload);
    // Sends the payload as packets of at most packetSize bytes.
    bool send(uint8_t type, const QByteArray& payload, int packetSize);
    // True when the client has sent something within `ms`.
    bool readable(int ms) const;

    // From now on every byte goes through the channel (a finished handshake).
    void useChannel(std::unique_ptr<TlsChannel> channel);
    // Only the login goes through the channel; after it the link is plain again (a client that asked for no
    // encryption of the session, ENCRYPT_OFF).
    void dropChannel();
    bool encrypted() const { return channel_ != nullptr; }
    // Sees every byte the client sends, as it crosses the wire (encrypted or not).
    void setTap(std::function<void(const char*, size_t)> tap) { tap_ = std::move(tap); }
    int fd() const { return fd_; }

    // Raw socket reads and writes (the TLS handshake uses them through its own framing).
    bool readRaw(char* buf, size_t n);
    // Whatever the client has sent, up to n bytes, waiting for at least one; <= 0 when the link is gone.
    ssize_t readSome(char* buf, size_t n);
    bool writeRaw(const QByteArray& bytes);

  private:
    bool readExactly(char* buf, size_t n);
    bool writeAll(const QByteArray& bytes);

    int fd_;
    std::unique_ptr<TlsChannel> channel_;
    std::function<void(const char*, size_t)> tap_;
};

} // namespace rollterm::tdstest
