#pragma once
// The test server's side of the wire: packet framing and the answer tokens (little-endian values, UCS-2
// names and messages, single-byte text in the database's code page 949).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace rollterm::tdstest {

// Packet types the server reads and writes.
enum PacketType : uint8_t {
    kSqlBatch = 0x01,
    kRpc = 0x03,
    kReply = 0x04,
    kAttention = 0x06,
    kTransactionManager = 0x0E,
    kLogin7 = 0x10,
    kPreLogin = 0x12,
};

// Protocol versions as the client names them in LOGIN7.
inline constexpr uint32_t kTds70 = 0x70000000;
inline constexpr uint32_t kTds71 = 0x71000001;
inline constexpr uint32_t kTds72 = 0x72090002;
inline constexpr uint32_t kTds73 = 0x730B0003;
inline constexpr uint32_t kTds74 = 0x74000004;

// DONE status bits.
inline constexpr uint16_t kDoneFinal = 0x00;
inline constexpr uint16_t kDoneMore = 0x01;
inline constexpr uint16_t kDoneError = 0x02;
inline constexpr uint16_t kDoneCount = 0x10;
inline constexpr uint16_t kDoneAttention = 0x20;

// Column types of the answers.
enum class ColumnType { Int, BigInt, Float, Real, DateTime, VarChar, NVarChar };

struct Column {
    QString name;
    ColumnType type = ColumnType::VarChar;
    // Text columns: the declared width in bytes (VARCHAR(n): n, NVARCHAR(n): 2n); 0 for an expression,
    // announced as the largest (8000).
    uint16_t maxBytes = 0;
};

// One value of a row as the plant file holds it.
struct Cell {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    int64_t integer = 0;
    double real = 0;
    QString text;
};

// The Korean database collation (Korean_Wansung_CI_AS: LCID 0x0412, case, kana and width insensitive).
inline constexpr uint8_t kKoreanCollation[5] = {0x12, 0x04, 0xD0, 0x00, 0x00};

// The server's name in its messages.
inline const QString kServerName = QStringLiteral("PLANTSQL");

// Little-endian values of a request.
inline uint16_t le16(const QByteArray& b, int at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
inline uint32_t le32(const QByteArray& b, int at) {
    return uint32_t(le16(b, at)) | (uint32_t(le16(b, at + 2)) << 16);
}

QByteArray ucs2(const QString& text);
QString fromUcs2(const char* data, int bytes);
// Text in code page 949 (the Korean collation's single-byte/double-byte code page).
QByteArray toCp949(const QString& text);
QString fromCp949(const QByteArray& bytes);

// Builds the token stream of one reply.
class TokenWriter {
  public:
    explicit TokenWriter(uint32_t tdsVersion) : version_(tdsVersion) {}

    bool tds71Plus() const { return version_ >= kTds71; }
    bool tds72Plus() const { return version_ >= kTds72; }

    void u8(uint8_t v) { out_.append(char(v)); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void bVarchar(const QString& s);  // one-byte character count, UCS-2
    void usVarchar(const QString& s); // two-byte character count, UCS-2

    void envChange(uint8_t type, const QString& newValue, const QString& oldValue);
    void envChangeBytes(uint8_t type, const QByteArray& newValue, const QByteArray& oldValue);
    void message(bool error, int32_t number, uint8_t state, uint8_t severity, const QString& text,
                 const QString& server, int line = 1);
    void loginAck(const QString& program);
    void done(uint8_t token, uint16_t status, uint16_t command, uint64_t rows);
    void returnStatus(int32_t value);
    // An output parameter's value (an INT, or NULL when `value` is unset), for the parameter at `ordinal`.
    void returnValue(uint16_t ordinal, const QString& name, std::optional<int32_t> value);
    void columnMetadata(const std::vector<Column>& columns);
    void row(const std::vector<Column>& columns, const std::vector<Cell>& cells);

    // Inside a procedure's answer (an RPC) each statement's DONE is written as DONEINPROC with "more".
    void setInProcedure(bool on) { inProcedure_ = on; }

    const QByteArray& bytes() const { return out_; }
    uint32_t version() const { return version_; }

  private:
    uint32_t version_;
    QByteArray out_;
    bool inProcedure_ = false;
};

inline constexpr uint8_t kTokenDone = 0xFD;
inline constexpr uint8_t kTokenDoneProc = 0xFE;
inline constexpr uint8_t kTokenDoneInProc = 0xFF;

} // namespace rollterm::tdstest
