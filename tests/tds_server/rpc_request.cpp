/*
 * Parses the body of a TDS RPC request into the procedure's name and a list of parameters, each
 * turned into the T-SQL literal for its value. A `Reader` walks the payload little-endian, with a
 * bounds check before each read. `readValue` dispatches on the parameter's type byte to
 * fixed-size, length-prefixed, text or date decoding, and `readFixed` and `readShortText` fill the
 * parameter through `setInteger`, `setText` and `setDateTime`. A truncated payload or an unknown
 * type stops parsing early, and the request is then left marked incomplete.
 */
#include "rpc_request.h"

#include "tds_wire.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <map>

namespace rollterm::tdstest {
namespace {

// The built-in procedures by number (MS-TDS 2.2.6.6).
QString builtInProcedure(uint16_t id) {
    // Indexed by the procedure id: id 10 gives "sp_executesql", while id 0 or any id past the
    // table gives "#<id>".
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

// Reads forward through a borrowed buffer, so the payload must outlive the reader. Only `has`
// checks bounds, so each read must follow a successful `has` for its size.
class Reader {
  public:
    explicit Reader(const QByteArray& b) : b_(b) {}
    // A negative count is refused, so a bad length never passes the check.
    bool has(qsizetype n) const { return n >= 0 && at_ + n <= b_.size(); }
    uint8_t u8() { return uint8_t(b_[at_++]); }
    uint16_t u16() {
        const uint16_t v = uint16_t(uint8_t(b_[at_]) | (uint8_t(b_[at_ + 1]) << 8));
        at_ += 2;
        return v;
    }
    // Composed from two little-endian halves, so the bytes 01 00 02 00 give 0x00020001.
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    uint64_t u64() { return uint64_t(u32()) | (uint64_t(u32()) << 32); }
    QByteArray take(qsizetype n) {
        const QByteArray out = b_.mid(at_, n);
        at_ += n;
        return out;
    }
    // Takes two bytes per character, so `has(chars * 2)` must hold before the call.
    QString ucs2Text(int chars) {
        const QByteArray raw = take(chars * 2);
        return fromUcs2(raw.constData(), int(raw.size()));
    }

  private:
    const QByteArray& b_;
    qsizetype at_ = 0;
};

// Little-endian unsigned value of `raw`.
uint64_t littleEndian(const QByteArray& raw) {
    uint64_t v = 0;
    // Walks from the last byte to the first, so the bytes 01 02 give 0x0201 (513); an empty array
    // gives 0.
    for (qsizetype i = raw.size() - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(raw[i]);
    return v;
}

QString quoted(const QString& text) {
    QString doubled = text;
    // Single quotes are doubled, so O'Neil becomes 'O''Neil'.
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

void setText(RpcParameter& p, const QString& text) {
    // Both fields are set together, so a text parameter carries its raw value and its quoted
    // literal.
    p.text = text;
    p.literal = quoted(text);
}

void setInteger(RpcParameter& p, int64_t v) {
    p.integer = v;
    p.literal = QString::number(v);
}

void setDateTime(RpcParameter& p, const QDateTime& dt) {
    // Fractions are cut to milliseconds in this text form, which both datetime decoders and
    // DATE/DATETIME2 share.
    p.literal = quoted(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// A value of `length` bytes (the length already read) of a fixed-size type.
void readFixed(uint8_t type, const QByteArray& raw, RpcParameter& p) {
    const qsizetype n = raw.size();
    switch (type) {
    case 0x26: case 0x30: case 0x34: case 0x38: case 0x7F: { // INTN, TINYINT, SMALLINT, INT, BIGINT
        const uint64_t u = littleEndian(raw);
        // The value is sign-extended from its own width: two bytes FF FF give -1. One byte stays
        // unsigned, so FF gives 255.
        const int64_t v = n == 1   ? int64_t(uint8_t(u))
                          : n == 2 ? int64_t(int16_t(u))
                          : n == 4 ? int64_t(int32_t(u))
                                   : int64_t(u);
        setInteger(p, v);
        break;
    }
    case 0x68: case 0x32: // BITN, BIT
        // Any nonzero byte becomes 1.
        setInteger(p, littleEndian(raw) ? 1 : 0);
        break;
    case 0x6D: case 0x3B: case 0x3E: { // FLTN, REAL, FLOAT
        double v = 0;
        // Four bytes are read as a float and widened; otherwise eight bytes are read as a double.
        // The 17 significant digits below keep a double exact when it is read back.
        if (n == 4) {
            float f;
            const uint32_t bits = uint32_t(littleEndian(raw));
            std::memcpy(&f, &bits, 4);
            v = f;
        } else {
            const uint64_t bits = littleEndian(raw);
            std::memcpy(&v, &bits, 8);
        }
        p.literal = QString::number(v, 'g', 17);
        break;
    }
    case 0x6F: case 0x3D: case 0x3A: { // DATETIMN, DATETIME, SMALLDATETIME
        QDateTime dt;
        if (n == 8) {
            const int32_t days = int32_t(littleEndian(raw.left(4)));
            const uint32_t ticks = uint32_t(littleEndian(raw.mid(4)));
            dt = QDateTime(QDate(1900, 1, 1).addDays(days),
                           QTime(0, 0).addMSecs(int(std::llround(ticks * 10.0 / 3.0))));
        } else {
            // The four-byte form: a 16-bit day count and minutes since midnight, so 90 minutes
            // gives 01:30.
            const uint16_t days = uint16_t(littleEndian(raw.left(2)));
            const uint16_t minutes = uint16_t(littleEndian(raw.mid(2)));
            dt = QDateTime(QDate(1900, 1, 1).addDays(days), QTime(0, 0).addSecs(minutes * 60));
        }
        setDateTime(p, dt);
        break;
    }
    }
}

// A Unicode or single-byte text value: USHORT length (0xFFFF: NULL) or, for the (max) types, the
// partly-length-prefixed chunks.
bool readShortText(Reader& r, uint16_t maxLength, bool unicode, RpcParameter& p) {
    QByteArray all;
    // The (max) form: a 64-bit total, then chunks with 32-bit lengths that end at a zero-length
    // chunk. The total itself is not checked against the chunks.
    if (maxLength == 0xFFFF) {
        if (!r.has(8)) return false;
        const uint64_t total = r.u64();
        // On NULL nothing is set, so `text` stays unset and the literal stays NULL.
        if (total == ~uint64_t(0)) return true; // NULL
        for (;;) {
            if (!r.has(4)) return false;
            const uint32_t chunk = r.u32();
            if (chunk == 0) break;
            if (!r.has(qsizetype(chunk))) return false;
            all += r.take(qsizetype(chunk));
        }
    } else {
        if (!r.has(2)) return false;
        const uint16_t length = r.u16();
        // 0xFFFF is NULL here too, again leaving the parameter untouched.
        if (length == 0xFFFF) return true;
        if (!r.has(length)) return false;
        all = r.take(length);
    }
    // Unicode types are read as UCS-2 and the others as code page 949.
    setText(p, unicode ? fromUcs2(all.constData(), int(all.size())) : fromCp949(all));
    return true;
}

// Reads one parameter's type and value; false for a type this reader does not know or a cut request.
bool readValue(Reader& r, bool collations, RpcParameter& p) {
    // Types with no length prefix, mapped to their size in bytes; the nullable N types are handled
    // in the switch below.
    static const std::map<uint8_t, int> fixedSize = {{0x30, 1}, {0x32, 1}, {0x34, 2}, {0x38, 4},
                                                     {0x7F, 8}, {0x3B, 4}, {0x3E, 8}, {0x3D, 8},
                                                     {0x3A, 4}};
    const uint8_t t = p.type;
    if (const auto f = fixedSize.find(t); f != fixedSize.end()) {
        if (!r.has(f->second)) return false;
        readFixed(t, r.take(f->second), p);
        return true;
    }
    switch (t) {
    case 0x26: case 0x68: case 0x6D: case 0x6F: { // INTN, BITN, FLTN, DATETIMN
        if (!r.has(2)) return false;
        // The declared largest size is skipped; only the actual length decides how the value is
        // read.
        r.u8(); // the type's largest size
        const int length = r.u8();
        if (!r.has(length)) return false;
        // A length of 0 is NULL, so the literal stays NULL.
        if (length > 0) readFixed(t, r.take(length), p);
        return true;
    }
    case 0xE7: case 0xEF: case 0xA7: case 0xAF: { // NVARCHAR, NCHAR, VARCHAR, CHAR
        if (!r.has(2)) return false;
        const uint16_t maxLength = r.u16();
        // The five collation bytes are skipped unread.
        if (collations) {
            if (!r.has(5)) return false;
            r.take(5);
        }
        return readShortText(r, maxLength, t == 0xE7 || t == 0xEF, p);
    }
    case 0x63: case 0x23: { // NTEXT, TEXT: LONGLEN size, collation, LONGLEN length (all ones: NULL)
        if (!r.has(4)) return false;
        r.u32();
        if (collations) {
            if (!r.has(5)) return false;
            r.take(5);
        }
        if (!r.has(4)) return false;
        const uint32_t length = r.u32();
        // All ones means NULL, and the size read before it is discarded.
        if (length == 0xFFFFFFFF) return true;
        if (!r.has(qsizetype(length))) return false;
        const QByteArray raw = r.take(qsizetype(length));
        setText(p, t == 0x63 ? fromUcs2(raw.constData(), int(raw.size())) : fromCp949(raw));
        return true;
    }
    case 0x28: case 0x2A: { // DATE, DATETIME2: days since 0001-01-01, and for DATETIME2 the time first
        int scale = 0;
        if (t == 0x2A) {
            if (!r.has(1)) return false;
            scale = r.u8();
        }
        if (!r.has(1)) return false;
        const int length = r.u8();
        if (!r.has(length)) return false;
        if (length == 0) return true;
        const QByteArray raw = r.take(length);
        // For DATETIME2 the time bytes come first and the last three bytes are the day count; a
        // DATE has only the three day bytes.
        const int timeBytes = t == 0x2A ? length - 3 : 0;
        uint64_t units = littleEndian(raw.left(timeBytes));
        // Scales the time to 100 ns units: at scale 3 a time of 12345 becomes 123450000, and the
        // division below gives 12345 ms.
        for (int i = scale; i < 7; ++i)
            units *= 10; // to 100 ns
        const uint32_t days = uint32_t(littleEndian(raw.mid(timeBytes, 3)));
        setDateTime(p, QDateTime(QDate(1, 1, 1).addDays(days), QTime(0, 0).addMSecs(int(units / 10000))));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

RpcRequest readRpcRequest(const QByteArray& payload, bool collations) {
    RpcRequest rpc;
    Reader r(payload);
    // Each early return leaves `complete` false, with whatever was read so far.
    if (!r.has(2)) return rpc;
    const uint16_t nameLength = r.u16();
    // A length of 0xFFFF means that a built-in procedure's number follows instead of a name.
    if (nameLength == 0xFFFF) {
        if (!r.has(2)) return rpc;
        rpc.procedure = builtInProcedure(r.u16());
    } else {
        if (!r.has(nameLength * 2)) return rpc;
        rpc.procedure = r.ucs2Text(nameLength);
    }
    if (!r.has(2)) return rpc;
    rpc.options = r.u16();
    // Parameters are read until the payload is used up.
    while (r.has(1)) {
        RpcParameter p;
        const int nameChars = r.u8();
        // The name, the status byte and the type byte must all be present before any of them is
        // read.
        if (!r.has(nameChars * 2 + 2)) return rpc;
        p.name = r.ucs2Text(nameChars);
        p.output = (r.u8() & 0x01) != 0;
        p.type = r.u8();
        const bool read = readValue(r, collations, p);
        // Kept even when its value could not be read, so the caller still sees the name and type
        // at which parsing stopped.
        rpc.parameters.push_back(p);
        if (!read) return rpc; // a type this reader does not know: the rest cannot be read
    }
    // Reached only when every byte was consumed by parameters that were read in full.
    rpc.complete = true;
    return rpc;
}

} // namespace rollterm::tdstest
