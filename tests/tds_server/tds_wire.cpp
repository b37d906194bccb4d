/*
 * Encodes the server's side of TDS values: text between QString and little-endian UCS-2 or CP949
 * (through iconv), and TokenWriter methods that append tokens to out_ one byte at a time, low byte
 * first. A length-prefixed token writes its length from character counts before its fields, so
 * that length must match the bytes that follow exactly. Fields whose width depends on the TDS
 * version (user types, line numbers, row counts) pick it with tds72Plus, and collations appear
 * only from 7.1. row encodes cells against the same column list given to the preceding
 * columnMetadata.
 */
#include "tds_wire.h"

#include "login_handler.h"

#include <QDateTime>

#include <iconv.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace rollterm::tdstest {

// Each UTF-16 code unit goes low byte first, so "A" becomes 41 00; a surrogate pair goes out as
// two units.
QByteArray ucs2(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QString fromUcs2(const char* data, int bytes) {
    QString s;
    s.reserve(bytes / 2);
    // A trailing odd byte is dropped: 5 bytes give 2 characters.
    for (int i = 0; i + 1 < bytes; i += 2)
        s.append(QChar(char16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8))));
    return s;
}

QByteArray toCp949(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == iconv_t(-1)) throw std::runtime_error("no CP949 conversion in this C library");
    // Each character takes at least one UTF-8 byte and at most two CP949 bytes, so twice the UTF-8
    // size always suffices.
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // On a failed conversion the lead byte and its continuation bytes (10xxxxxx) are skipped,
        // so a three-byte UTF-8 character that CP949 lacks becomes a single '?'.
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            // A character the code page lacks stands as '?', as SQL Server stores it in a VARCHAR column.
            *o++ = '?';
            --outLeft;
            ++in;
            --inLeft;
            while (inLeft > 0 && (uint8_t(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    iconv_close(cd);
    // Keeps only the bytes iconv and the '?' replacements wrote.
    out.truncate(int(o - out.data()));
    return out;
}

QString fromCp949(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == iconv_t(-1)) throw std::runtime_error("no CP949 conversion in this C library");
    // One CP949 byte yields at most three UTF-8 bytes, hence the factor of three.
    QByteArray out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0)
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) { // a byte the code page lacks: '?'
            *o++ = '?';
            --outLeft;
            ++in;
            --inLeft;
        }
    iconv_close(cd);
    out.truncate(int(o - out.data()));
    return QString::fromUtf8(out);
}

void TokenWriter::u16(uint16_t v) {
    // Little-endian: u32(0x12345678) writes 78 56 34 12 through u16 and u8.
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
}

void TokenWriter::u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
}

void TokenWriter::u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

void TokenWriter::bVarchar(const QString& s) {
    // The length counts UTF-16 units and is cut to 8 bits; usVarchar below uses 16 bits the same
    // way.
    u8(uint8_t(s.size()));
    out_.append(ucs2(s));
}

void TokenWriter::usVarchar(const QString& s) {
    u16(uint16_t(s.size()));
    out_.append(ucs2(s));
}

void TokenWriter::envChange(uint8_t type, const QString& newValue, const QString& oldValue) {
    u8(0xE3);
    // Counts the type byte, both length bytes and two bytes per character: new "KNITPROD" with an
    // empty old value gives 1+1+16+1+0 = 19.
    u16(uint16_t(1 + 1 + newValue.size() * 2 + 1 + oldValue.size() * 2));
    u8(type);
    bVarchar(newValue);
    bVarchar(oldValue);
}

void TokenWriter::envChangeBytes(uint8_t type, const QByteArray& newValue, const QByteArray& oldValue) {
    u8(0xE3);
    // Here the values are raw bytes, so their sizes are byte counts, not characters.
    u16(uint16_t(1 + 1 + newValue.size() + 1 + oldValue.size()));
    u8(type);
    u8(uint8_t(newValue.size()));
    out_.append(newValue);
    u8(uint8_t(oldValue.size()));
    out_.append(oldValue);
}

void TokenWriter::message(bool error, int32_t number, uint8_t state, uint8_t severity, const QString& text,
                          const QString& server, int line) {
    const int lineBytes = tds72Plus() ? 4 : 2;
    u8(error ? 0xAA : 0xAB);
    u16(uint16_t(4 + 1 + 1 + 2 + text.size() * 2 + 1 + server.size() * 2 + 1 + lineBytes));
    u32(uint32_t(number));
    u8(state);
    u8(severity);
    usVarchar(text);
    bVarchar(server);
    bVarchar(QString()); // procedure name
    if (lineBytes == 4)
        u32(uint32_t(line));
    else
        u16(uint16_t(line));
}

void TokenWriter::loginAck(const QString& program) {
    // The version the server agrees to, as MS-TDS lists it for each client version.
    const uint32_t agreed = agreedVersion(version_);
    u8(0xAD);
    // Interface 1, version 4, name length 1, the name, program version 4.
    u16(uint16_t(1 + 4 + 1 + program.size() * 2 + 4));
    u8(1); // SQL_TSQL
    // Unlike every other field, the agreed version goes out high byte first.
    u8(uint8_t(agreed >> 24));
    u8(uint8_t(agreed >> 16));
    u8(uint8_t(agreed >> 8));
    u8(uint8_t(agreed));
    bVarchar(program);
    u8(15); // program version 15.0.2000
    u8(0);
    u8(0x07);
    u8(0xD0);
}

void TokenWriter::done(uint8_t token, uint16_t status, uint16_t command, uint64_t rows) {
    // Inside a procedure a DONE becomes DONEINPROC with the more bit set, whatever the caller
    // passed.
    if (inProcedure_ && token == kTokenDone) {
        token = kTokenDoneInProc;
        status |= kDoneMore;
    }
    u8(token);
    u16(status);
    u16(command);
    // The row count takes 8 bytes from TDS 7.2 and is cut to 4 before.
    if (tds72Plus())
        u64(rows);
    else
        u32(uint32_t(rows));
}

void TokenWriter::returnStatus(int32_t value) {
    u8(0x79);
    u32(uint32_t(value));
}

void TokenWriter::returnValue(uint16_t ordinal, const QString& name, std::optional<int32_t> value) {
    u8(0xAC);
    u16(ordinal);
    bVarchar(name);
    u8(0x01); // an output parameter
    if (tds72Plus())
        u32(0);
    else
        u16(0);
    u16(0x0001); // nullable
    u8(0x26);    // INTN of four bytes
    u8(4);
    // A value goes out as length 4 and the integer; no value is length 0, read as NULL.
    if (value) {
        u8(4);
        u32(uint32_t(*value));
    } else {
        u8(0);
    }
}

namespace {
// The declared and the cut length of a text column whose maxBytes is 0.
constexpr uint16_t kVarCharMax = 8000;
}

void TokenWriter::columnMetadata(const std::vector<Column>& columns) {
    u8(0x81);
    u16(uint16_t(columns.size()));
    for (const Column& c : columns) {
        if (tds72Plus())
            u32(0);
        else
            u16(0);
        // Every column is declared nullable, which lets row send NULL as a zero length.
        u16(0x0009); // nullable, updatability unknown
        switch (c.type) {
        case ColumnType::Int:
        case ColumnType::BigInt:
            u8(0x26);
            u8(c.type == ColumnType::Int ? 4 : 8);
            break;
        case ColumnType::Float:
        case ColumnType::Real:
            u8(0x6D);
            u8(c.type == ColumnType::Float ? 8 : 4);
            break;
        case ColumnType::DateTime:
            u8(0x6F);
            u8(8);
            break;
        case ColumnType::VarChar:
        case ColumnType::NVarChar:
            u8(c.type == ColumnType::VarChar ? 0xA7 : 0xE7);
            u16(c.maxBytes ? c.maxBytes : kVarCharMax);
            // VarChar and NVarChar columns carry the five collation bytes only from TDS 7.1;
            // before that the type info ends at the length.
            if (tds71Plus()) out_.append(reinterpret_cast<const char*>(kKoreanCollation), 5);
            break;
        }
        bVarchar(c.name);
    }
}

namespace {

QString cellText(const Cell& cell) {
    switch (cell.kind) {
    case Cell::Integer:
        return QString::number(cell.integer);
    case Cell::Real:
        // Seventeen significant digits let a double read back as the same value.
        return QString::number(cell.real, 'g', 17);
    default:
        return cell.text;
    }
}

// Days since 1900-01-01 and 1/300 seconds of the day, from the plant file's "YYYY-MM-DD HH:MM:SS[.mmm]".
bool dateTimeParts(const QString& text, int32_t& days, uint32_t& ticks) {
    // Tries the form with milliseconds, then whole seconds, then a date alone written with
    // slashes, taken at midnight.
    QDateTime dt = QDateTime::fromString(text.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid()) dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd")), QTime(0, 0));
    if (!dt.isValid()) return false;
    days = int32_t(QDate(1900, 1, 1).daysTo(dt.date()));
    // Ticks are 1/300 s, rounded from milliseconds: 12:00:00 is 43,200,000 ms, so 12,960,000
    // ticks; 1900-01-02 gives days = 1.
    ticks = uint32_t(std::llround(dt.time().msecsSinceStartOfDay() * 0.3));
    return true;
}

} // namespace

void TokenWriter::row(const std::vector<Column>& columns, const std::vector<Cell>& cells) {
    u8(0xD1);
    // cells is indexed by column position, so it needs at least as many entries as columns.
    for (size_t i = 0; i < columns.size(); ++i) {
        const Cell& cell = cells[i];
        const ColumnType type = columns[i].type;
        const bool null = cell.kind == Cell::Null;
        switch (type) {
        case ColumnType::Int:
        case ColumnType::BigInt: {
            // A real cell in an integer column is truncated toward zero, so 3.9 is sent as 3; an
            // Int column keeps the low 32 bits.
            const int64_t v = cell.kind == Cell::Real ? int64_t(cell.real) : cell.integer;
            if (null) {
                // Length 0 marks NULL for the nullable fixed-width types.
                u8(0);
            } else if (type == ColumnType::Int) {
                u8(4);
                u32(uint32_t(int32_t(v)));
            } else {
                u8(8);
                u64(uint64_t(v));
            }
            break;
        }
        case ColumnType::Float:
        case ColumnType::Real: {
            const double v = cell.kind == Cell::Integer ? double(cell.integer) : cell.real;
            if (null) {
                u8(0);
            } else if (type == ColumnType::Float) {
                u8(8);
                uint64_t bits;
                std::memcpy(&bits, &v, 8);
                u64(bits);
            } else {
                u8(4);
                const float f = float(v);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                u32(bits);
            }
            break;
        }
        case ColumnType::DateTime: {
            int32_t days = 0;
            uint32_t ticks = 0;
            // A date text none of the forms parses goes out as NULL rather than as an error.
            if (null || !dateTimeParts(cellText(cell), days, ticks)) {
                u8(0);
            } else {
                u8(8);
                u32(uint32_t(days));
                u32(ticks);
            }
            break;
        }
        case ColumnType::VarChar:
        case ColumnType::NVarChar: {
            if (null) {
                // The u16-length text types mark NULL with 0xFFFF, not with a zero length.
                u16(0xFFFF);
                break;
            }
            const QString text = cellText(cell);
            // VarChar values go out in CP949 and NVarChar values in UCS-2, matching how
            // columnMetadata declared them.
            const QByteArray bytes = type == ColumnType::VarChar ? toCp949(text) : ucs2(text);
            // Only a value written into the plant file past the server can be longer than its column.
            const QByteArray cut = bytes.left(columns[i].maxBytes ? columns[i].maxBytes : kVarCharMax);
            u16(uint16_t(cut.size()));
            out_.append(cut);
            break;
        }
        }
    }
}

} // namespace rollterm::tdstest
