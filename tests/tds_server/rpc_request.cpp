#include "rpc_request.h"

#include "tds_wire.h"

namespace rollterm::tdstest {
namespace {

// The built-in procedures by number (MS-TDS 2.2.6.6).
QString builtInProcedure(uint16_t id) {
    static const char* const names[] = {nullptr,
                                        "sp_cursor",
                                        "sp_cursoropen",
                                        "sp_cursorprepare",
                                        "sp_cursorexecute",
                                        "sp_cursorprepexec",
                                        "sp_cursorunprepare",
                                        "sp_cursorfetch",
                                        "sp_cursoroption",
                                        "sp_cursorclose",
                                        "sp_executesql",
                                        "sp_prepare",
                                        "sp_execute",
                                        "sp_prepexec",
                                        "sp_prepexecrpc",
                                        "sp_unprepare"};
    return id < std::size(names) && names[id] ? QString::fromLatin1(names[id])
                                              : QStringLiteral("#%1").arg(id);
}

class Reader {
  public:
    explicit Reader(const QByteArray& b) : b_(b) {}
    bool has(int n) const { return at_ + n <= b_.size(); }
    uint8_t u8() { return uint8_t(b_[at_++]); }
    uint16_t u16() {
        const uint16_t v = uint16_t(uint8_t(b_[at_]) | (uint8_t(b_[at_ + 1]) << 8));
        at_ += 2;
        return v;
    }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    uint64_t u64() { return uint64_t(u32()) | (uint64_t(u32()) << 32); }
    QByteArray take(int n) {
        const QByteArray out = b_.mid(at_, n);
        at_ += n;
        return out;
    }
    QString ucs2Text(int chars) {
        const QByteArray raw = take(chars * 2);
        return fromUcs2(raw.constData(), int(raw.size()));
    }

  private:
    const QByteArray& b_;
    int at_ = 0;
};

// One parameter's value of a Unicode text type: USHORT length (0xFFFF: NULL) or, for the (max) types, the
// partly-length-prefixed chunks.
bool readUnicodeValue(Reader& r, uint16_t maxLength, std::optional<QString>& value) {
    if (maxLength == 0xFFFF) {
        if (!r.has(8)) return false;
        const uint64_t total = r.u64();
        if (total == ~uint64_t(0)) return true; // NULL
        QByteArray all;
        for (;;) {
            if (!r.has(4)) return false;
            const uint32_t chunk = r.u32();
            if (chunk == 0) break;
            if (!r.has(int(chunk))) return false;
            all += r.take(int(chunk));
        }
        value = fromUcs2(all.constData(), int(all.size()));
        return true;
    }
    if (!r.has(2)) return false;
    const uint16_t length = r.u16();
    if (length == 0xFFFF) return true;
    if (!r.has(length)) return false;
    const QByteArray raw = r.take(length);
    value = fromUcs2(raw.constData(), int(raw.size()));
    return true;
}

} // namespace

RpcRequest readRpcRequest(const QByteArray& payload) {
    RpcRequest rpc;
    Reader r(payload);
    if (!r.has(2)) return rpc;
    const uint16_t nameLength = r.u16();
    if (nameLength == 0xFFFF) {
        if (!r.has(2)) return rpc;
        rpc.procedure = builtInProcedure(r.u16());
    } else {
        if (!r.has(nameLength * 2)) return rpc;
        rpc.procedure = r.ucs2Text(nameLength);
    }
    if (!r.has(2)) return rpc;
    r.u16(); // option flags
    while (r.has(1)) {
        RpcParameter p;
        const int nameChars = r.u8();
        if (!r.has(nameChars * 2 + 2)) return rpc;
        p.name = r.ucs2Text(nameChars);
        r.u8(); // status flags
        p.type = r.u8();
        if (p.type == 0xE7 || p.type == 0xEF) { // NVARCHAR, NCHAR
            if (!r.has(7)) return rpc;
            const uint16_t maxLength = r.u16();
            r.take(5); // collation
            if (!readUnicodeValue(r, maxLength, p.text)) return rpc;
        } else if (p.type == 0x26) { // INTN
            if (!r.has(2)) return rpc;
            r.u8();
            const int length = r.u8();
            if (!r.has(length)) return rpc;
            const QByteArray raw = r.take(length);
            if (length > 0) {
                int64_t v = 0;
                for (int i = length - 1; i >= 0; --i)
                    v = (v << 8) | uint8_t(raw[i]);
                if (length == 4) v = int32_t(v);
                p.text = QString::number(v);
            }
        } else {
            rpc.parameters.push_back(p);
            return rpc; // a type this reader does not know: the rest cannot be read
        }
        rpc.parameters.push_back(p);
    }
    rpc.complete = true;
    return rpc;
}

} // namespace rollterm::tdstest
