#pragma once
// A remote procedure call as the client sends it: the procedure (by name or by the number of a built-in
// one) and its parameters, each read into the T-SQL literal that stands for its value.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace rollterm::tdstest {

struct RpcParameter {
    QString name;
    uint8_t type = 0;
    bool output = false;
    std::optional<QString> text;    // text types: the value itself; unset for other types or NULL
    std::optional<int64_t> integer; // integer and bit types; unset for other types or NULL
    // The value as a T-SQL literal: 'text' (quotes doubled), a number, 'yyyy-MM-dd HH:mm:ss.zzz' or NULL.
    QString literal = QStringLiteral("NULL");
};

struct RpcRequest {
    QString procedure; // built-in procedures by their name ("sp_executesql", "sp_prepare", ...)
    uint16_t options = 0; // the request's option flags (0x02: no metadata with fetched rows)
    std::vector<RpcParameter> parameters;
    bool complete = false; // every parameter was read (false: a type this reader does not know)
};

// Reads the request after its ALL_HEADERS block (`payload` from there on); from TDS 7.1 on (`collations`)
// text types carry a collation.
RpcRequest readRpcRequest(const QByteArray& payload, bool collations = true);

} // namespace rollterm::tdstest
