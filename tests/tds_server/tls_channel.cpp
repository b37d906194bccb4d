/*
 * Makes a throwaway EC key and self-signed certificate as PEM, and runs the server side of TLS for
 * a TdsLink. OpenSSL works on two memory BIOs: whatever the engine writes to `out` is carried to
 * the client, and whatever arrives from the client is written to `in`. During the handshake each
 * flight travels as the payload of a pre-login message. After accept returns, read and write use
 * the same SSL object but move raw records through the link's readSome and writeRaw. Impl owns the
 * context and the SSL object, and the SSL object owns both BIOs.
 */
#include "tls_channel.h"

#include "tds_link.h"
#include "tds_wire.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace rollterm::tdstest {
namespace {

// BIO_get_mem_data exposes the memory BIO's buffer without draining it. The QByteArray copies
// those bytes, so the BIO can be freed afterwards.
QByteArray pemOf(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}

// ERR_get_error takes the oldest queued error. With an empty queue a generic handshake message
// stands in.
QString lastSslError() {
    const unsigned long e = ERR_get_error();
    if (e == 0) return QStringLiteral("TLS handshake failed");
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

// If the key or certificate cannot be allocated, or if signing fails, both PEMs stay empty, and
// the caller sees isNull().
TlsIdentity makeSelfSignedIdentity(const QString& hostName) {
    TlsIdentity id;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) {
        EVP_PKEY_free(key);
        X509_free(cert);
        return id;
    }
    // Version field 2 means X.509 v3, which the extensions added below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Validity runs from one hour in the past to 24 hours ahead, so a client clock slightly behind
    // the server's still accepts the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    const QByteArray cn = hostName.toUtf8();
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // Issuer equals subject, which makes the certificate self-issued, and it is signed below with
    // its own key.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Both the issuer and the subject are this certificate, so the extension config resolves
    // against itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const bool numeric = !hostName.isEmpty() && hostName.front().isDigit();
    const QByteArray san = (numeric ? "IP:" : "DNS:") + cn;
    // A critical CA:TRUE lets a client use this certificate directly as its trust anchor. An
    // extension that OpenSSL cannot build is skipped, and the certificate is signed without it.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, san},
                                     std::pair{NID_basic_constraints, QByteArray("critical,CA:TRUE")}}) {
        if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData())) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    if (X509_sign(cert, key, EVP_sha256()) > 0) {
        BIO* c = BIO_new(BIO_s_mem());
        BIO* k = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(c, cert);
        // The private key is written unencrypted, with no cipher and no passphrase.
        PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        id.certificatePem = pemOf(c);
        id.keyPem = pemOf(k);
        BIO_free(c);
        BIO_free(k);
    }
    // The PEM copies outlive the certificate and key, which are freed on every path that reaches
    // here.
    X509_free(cert);
    EVP_PKEY_free(key);
    return id;
}

struct TlsChannel::Impl {
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    BIO* in = nullptr;  // records from the client, owned by ssl
    BIO* out = nullptr; // records for the client, owned by ssl
    TdsLink* link = nullptr;

    // Sends what the engine has written (the socket is written by the link, which never raises SIGPIPE).
    bool flush() {
        // Drains everything pending in `out`, which may hold several records after one SSL_write,
        // and passes it through writeRaw unframed. It returns false as soon as a write fails.
        while (BIO_ctrl_pending(out) > 0) {
            QByteArray bytes(int(BIO_ctrl_pending(out)), '\0');
            BIO_read(out, bytes.data(), int(bytes.size()));
            if (!link->writeRaw(bytes)) return false;
        }
        return true;
    }
    // SSL_free also frees the two BIOs handed over by SSL_set_bio. Both calls accept null, which
    // covers a channel that failed before SSL_new.
    ~Impl() {
        SSL_free(ssl);
        SSL_CTX_free(ctx);
    }
};

TlsChannel::~TlsChannel() = default;

std::unique_ptr<TlsChannel> TlsChannel::accept(TdsLink& link, const TlsIdentity& identity, QString& error) {
    // The constructor is private, so make_unique cannot reach it here.
    std::unique_ptr<TlsChannel> channel(new TlsChannel);
    channel->impl_ = std::make_unique<Impl>();
    Impl& t = *channel->impl_;
    t.ctx = SSL_CTX_new(TLS_server_method());
    // TLS 1.2, as SQL Server speaks it inside a TDS 7.x pre-login (TLS 1.3 comes only with TDS 8, where TLS
    // goes first). In TLS 1.3 the client's Finished ends the handshake with no answer, and a client that
    // sends its handshake through pre-login packets may keep that last packet back.
    SSL_CTX_set_min_proto_version(t.ctx, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(t.ctx, TLS1_2_VERSION);
    // Read-only BIOs over the identity's PEM bytes; they are used and freed within this function.
    BIO* certBio = BIO_new_mem_buf(identity.certificatePem.constData(), int(identity.certificatePem.size()));
    BIO* keyBio = BIO_new_mem_buf(identity.keyPem.constData(), int(identity.keyPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO_free(keyBio);
    // Short-circuit evaluation stops at the first step that fails, whether parsing the
    // certificate, parsing the key or installing either one.
    const bool loaded =
        cert && key && SSL_CTX_use_certificate(t.ctx, cert) == 1 && SSL_CTX_use_PrivateKey(t.ctx, key) == 1;
    // SSL_CTX_use_certificate and SSL_CTX_use_PrivateKey take their own references, so the local
    // copies are released whether loading succeeded or not.
    X509_free(cert);
    EVP_PKEY_free(key);
    // Returning null destroys `channel`, and its Impl frees the context created above.
    if (!loaded) {
        error = QStringLiteral("the server's certificate cannot be loaded: ") + lastSslError();
        return nullptr;
    }
    t.ssl = SSL_new(t.ctx);
    t.link = &link;
    t.in = BIO_new(BIO_s_mem());
    t.out = BIO_new(BIO_s_mem());
    BIO* in = t.in;
    BIO* out = t.out;
    // After SSL_set_bio the SSL object owns both BIOs. The locals stay only as handles for reading
    // and writing.
    SSL_set_bio(t.ssl, in, out);
    // Server role: the first SSL_do_handshake waits for the client's hello from `in`.
    SSL_set_accept_state(t.ssl);
    // The handshake: each flight of the client arrives as the payload of a pre-login message, each flight
    // of the server leaves as one.
    for (;;) {
        // Each pass consumes whatever client bytes `in` holds and leaves any reply in `out`.
        const int r = SSL_do_handshake(t.ssl);
        if (BIO_ctrl_pending(out) > 0) {
            QByteArray flight(int(BIO_ctrl_pending(out)), '\0');
            BIO_read(out, flight.data(), int(flight.size()));
            if (!link.send(kPreLogin, flight, 4096)) {
                error = QStringLiteral("the link closed during the TLS handshake");
                return nullptr;
            }
        }
        // The check comes after the send. In TLS 1.2 the call that completes the handshake also
        // produces the server's final flight, and breaking first would leave that flight unsent.
        if (r == 1) break;
        // WANT_READ means more client data is needed; any other result aborts with OpenSSL's
        // reason.
        if (SSL_get_error(t.ssl, r) != SSL_ERROR_WANT_READ) {
            error = lastSslError();
            return nullptr;
        }
        uint8_t type = 0;
        QByteArray payload;
        // Only another pre-login message may continue the handshake; a closed link or any other
        // packet type ends it.
        if (!link.readMessage(type, payload) || type != kPreLogin) {
            error = QStringLiteral("the client left the TLS handshake");
            return nullptr;
        }
        BIO_write(in, payload.constData(), int(payload.size()));
    }
    // From here the records travel on the socket itself, unwrapped.
    return channel;
}

// Blocks until exactly `n` plaintext bytes are in `buf`, pulling up to 4096 raw bytes from the
// socket whenever the engine needs more. It returns false on end of stream or on a TLS error, and
// bytes read before that failure may already be in `buf`.
bool TlsChannel::read(char* buf, size_t n) {
    Impl& t = *impl_;
    while (n > 0) {
        const int r = SSL_read(t.ssl, buf, int(n));
        if (r > 0) {
            buf += r;
            n -= size_t(r);
            continue;
        }
        if (SSL_get_error(t.ssl, r) != SSL_ERROR_WANT_READ) return false;
        char chunk[4096];
        const ssize_t got = t.link->readSome(chunk, sizeof chunk);
        if (got <= 0) return false;
        BIO_write(t.in, chunk, int(got));
    }
    return true;
}

// Empty input returns early without touching the engine. Otherwise one SSL_write encrypts the
// whole buffer into `out`, and flush sends the resulting records.
bool TlsChannel::write(const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (SSL_write(impl_->ssl, bytes.constData(), int(bytes.size())) != int(bytes.size())) return false;
    return impl_->flush();
}

} // namespace rollterm::tdstest
