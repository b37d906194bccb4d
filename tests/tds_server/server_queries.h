#pragma once
// Queries about the server and the session that SQL Server answers from its own state, not from a table of
// the plant: the session's protocol version and encryption (sys.dm_exec_connections), the database's
// collation and code page, the list of tables (sys.tables). Recognised by their whole text, as
// `rollterm --check` sends them.

#include <QString>

#include <cstdint>

namespace rollterm::tdstest {

class PlantSession;
class TokenWriter;

struct SessionFacts {
    uint32_t tdsVersion = 0; // as the client named it in LOGIN7
    bool encrypted = false;  // the session's statements travel through TLS
};

// True when `text` is one of these queries; its whole answer is then written.
bool answerServerQuery(const QString& text, const SessionFacts& facts, PlantSession& plant, TokenWriter& w);

} // namespace rollterm::tdstest
