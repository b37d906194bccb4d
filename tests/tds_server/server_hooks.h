#pragma once
// Named points in a session of the test server where a test can change what happens: a fault (a link that
// closes, a login refused, a statement answered with an error, an answer held back) is one hook at one point.
// The switches of `Faults` are turned into hooks the same way a test adds its own.

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace rollterm::tdstest {

class TokenWriter;
class TdsLink;
class PlantSession;

enum class HookPoint {
    Login,        // a login is about to be checked; Handled: the hook wrote the refusal into `reply`
    Request,      // a request arrived and was recorded (kind and text set)
    Statement,    // a batch is about to run; Handled: the hook wrote its answer into `reply`
    BeforeCommit, // a commit request or COMMIT statement, before anything is committed
    AfterCommit,  // the commit is done, its answer not yet written
    Answer,       // an answer is about to be sent; Handled: the hook sent (or dropped) it itself
};

struct HookContext {
    int session = 0;
    uint32_t tdsVersion = 0;
    QString kind; // as in the record: "login", "batch", "rpc", "begin", "commit", ...
    QString text; // the user name of a login, a batch's text
    TokenWriter* reply = nullptr;
    TdsLink* link = nullptr;
    PlantSession* plant = nullptr; // null before the login
};

enum class HookResult { Continue, Handled, CloseLink };

using Hook = std::function<HookResult(HookContext&)>;

// Thrown inside a session to drop its link at once, without an answer.
struct LinkClosed : std::runtime_error {
    LinkClosed() : std::runtime_error("link closed by the test server") {}
};

} // namespace rollterm::tdstest
