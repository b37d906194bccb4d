#pragma once
// TLS for the test server's links (OpenSSL): the handshake travels inside pre-login packets, as TDS carries
// it; afterwards the channel reads and writes the socket itself. The server's key and certificate are made at
// run time (a self-signed certificate for a host name), never kept in the source tree.

#include <QByteArray>
#include <QString>

#include <memory>

namespace rollterm::tdstest {

class TdsLink;

// A key and its self-signed certificate, both PEM.
struct TlsIdentity {
    QByteArray certificatePem;
    QByteArray keyPem;
    bool isNull() const { return certificatePem.isEmpty(); }
};

// A fresh EC key and a certificate for `hostName` (common name and subject alternative name), valid a day.
TlsIdentity makeSelfSignedIdentity(const QString& hostName);

class TlsChannel {
  public:
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Runs the server side of the handshake over the link's pre-login packets. Null when it fails (the reason
    // in `error`).
    static std::unique_ptr<TlsChannel> accept(TdsLink& link, const TlsIdentity& identity, QString& error);

    bool read(char* buf, size_t n);
    bool write(const QByteArray& bytes);

  private:
    TlsChannel() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rollterm::tdstest
