#pragma once
// A remote procedure call as the client sends it: the procedure (by name or by the number of a built-in
// one) and its parameters, of which the text ones are read.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace rollterm::tdstest {

struct RpcParameter {
    QString name;
    uint8_t type = 0;
    std::optional<QString> text; // NVARCHAR/NCHAR/NTEXT values; unset for other types or NULL
};

struct RpcRequest {
    QString procedure; // built-in procedures by their name ("sp_executesql", "sp_prepare", ...)
    std::vector<RpcParameter> parameters;
    bool complete = false; // every parameter was read (false: a type this reader does not know)
};

// Reads the request after its ALL_HEADERS block (`payload` from there on).
RpcRequest readRpcRequest(const QByteArray& payload);

} // namespace rollterm::tdstest
