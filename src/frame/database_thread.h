#pragma once
// The thread that owns the plant database connection. Qt binds a connection to the thread that opened it; on
// this thread run the opening and reopening, every statement, the transaction steps and the reading of the
// rows, so that the user-interface thread never blocks on the server. The caller waits in a local event loop:
// its timers and sockets (the shift clock, the scale, the label window's wait) keep running, while the
// operator's taps and keys, in every window, are swallowed, not queued for after the wait. The caller goes on
// only when its call is done, so a routine's steps keep their order.

#include "frame/database_wait.h"

#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace rollterm {

class DatabaseThread {
  public:
    DatabaseThread();
    // Ends the thread once the calls queued on it are done.
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread&) = delete;
    DatabaseThread& operator=(const DatabaseThread&) = delete;

    // The cover that shows a wait on screen (none: nothing shown, input still swallowed).
    void setNotice(DatabaseWaitNotice* notice) { notice_ = notice; }

    // Runs `job` on the database thread and returns when it is done; what it throws is thrown here. On the
    // database thread itself it runs at once. A call made while another waits (by a timer) is queued behind
    // it on the one thread, so the answers come back in the order the calls were made.
    void run(const std::function<void()>& job, const DatabaseWait& wait);
    // The same, and when the job has run for `overdue.afterMs` without an answer, `overdue.act` runs once on
    // the waiting (user-interface) thread, while the job still waits on the database thread.
    struct Overdue {
        int afterMs = 0; // 0: nothing is done however long the job takes
        std::function<void()> act;
    };
    void run(const std::function<void()>& job, const DatabaseWait& wait, const Overdue& overdue);

    bool isCurrentThread() const { return QThread::currentThread() == &thread_; }
    // A call from the user-interface thread is waiting for its answer.
    bool waiting() const { return !waitLevels_.empty(); }

  private:
    class InputSwallower;
    bool swallowsInputNow() const;

    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_; the calls are posted to it
    DatabaseWaitNotice* notice_ = nullptr;
    std::unique_ptr<InputSwallower> swallower_;
    // The event-loop level of each waiting call, outermost first: input is swallowed while the innermost
    // running loop is a wait (a message box opened by a timer during a wait gets its taps).
    std::vector<int> waitLevels_;
};

} // namespace rollterm
