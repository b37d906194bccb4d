#pragma once
// The one way the terminal writes: begin, the statements, commit. Any failed step, the commit included, rolls
// everything back and leaves the connection outside any transaction, ready for the next action; the reason
// goes to the log. The caller shows its own failure message and announces nothing as done.

#include "frame/db_access.h"

#include <functional>
#include <optional>

namespace rollterm {

// Runs `statements` in one transaction on `db`. `statements` issues the writes through `db` and returns the
// first failure. `action` names the write in the log ("roll save", "order closing" ...). Done when committed;
// Refused or LostLink when nothing of the write is stored; OutcomeUnknown when the link dropped at the commit
// (the write may or may not be stored). An error thrown by `statements` rolls back and is passed on to the
// caller's error trap.
DbStatus runWrite(DbAccess& db, const QString& action, const std::function<DbStatus()>& statements);

} // namespace rollterm
