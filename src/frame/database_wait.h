#pragma once
// A database call the terminal is waiting for, as the operator is told of it: the routine it belongs to and
// the seconds left until the statement bound ends the wait. The waiting cover on screen is told when a wait
// begins and ends; the logic knows only this interface.

#include <QString>

namespace rollterm {

struct DatabaseWait {
    QString action;       // the routine's name in the log ("roll save", "order closing" ...); empty: a read
    int boundSeconds = 0; // the longest a statement may wait for the server; 0: no bound
    // After the bound the driver asks the server to cancel the statement; the connection is given up when the
    // server has not answered that either within this many seconds. 0: the wait ends at the bound.
    int cancelSeconds = 0;
};

class DatabaseWaitNotice {
  public:
    virtual ~DatabaseWaitNotice() = default;
    // A call from the user-interface thread has gone to the database. Waits nest (a timer's call made while
    // another waits); each begin has its end, innermost first.
    virtual void waitBegins(const DatabaseWait& wait) = 0;
    virtual void waitEnds() = 0;
};

// The lines the cover shows: what the terminal waits for, in Korean and in English, and (with a bound) the
// whole seconds left, never below 0: to the bound, then to the end of the wait for the cancel.
struct DatabaseWaitText {
    QString korean;
    QString english;
    QString secondsLeft; // empty without a bound
};
DatabaseWaitText databaseWaitText(const DatabaseWait& wait, double secondsWaited);

} // namespace rollterm
