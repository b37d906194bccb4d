#pragma once
// The one way the terminal writes: begin, the statements, commit. Any failed step, the commit included, rolls
// everything back and leaves the connection outside any transaction, ready for the next action; the reason
// goes to the log. The caller shows its own failure message and announces nothing as done.

#include "frame/db_access.h"

#include <functional>

namespace rollterm {

enum class WriteOutcome {
    Committed,
    Failed,  // nothing of the write is stored
    Unknown, // the link to the server dropped at the commit: the write may or may not be stored
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    QString reason; // the driver's message of the failed step
    bool committed() const { return outcome == WriteOutcome::Committed; }
};

// Runs `statements` in one transaction on `db`. `statements` issues the writes through `db` and returns false
// at the first that fails. `action` names the write in the log ("roll save", "order closing" ...). An error
// thrown by `statements` rolls back and is passed on to the caller's error trap.
WriteResult runWrite(DbAccess& db, const QString& action, const std::function<bool()>& statements);

} // namespace rollterm
