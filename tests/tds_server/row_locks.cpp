/*
 * Keeps the rows each session's open transaction holds in one list under one mutex. `hold` adds or
 * replaces a session's rows. `release` drops all of them and wakes every waiting read. `waitFor`
 * loops until no other session's row on the table blocks the read, the time runs out or the read
 * is cancelled.
 */
#include "row_locks.h"

#include <algorithm>
#include <chrono>

namespace rollterm::tdstest {

void RowLocks::hold(int session, std::vector<HeldRow> rows) {
    std::lock_guard lock(mutex_);
    for (HeldRow& r : rows) {
        r.session = session;
        // A row written twice in one transaction is held once, with its latest values.
        const auto same = std::find_if(rows_.begin(), rows_.end(), [&](const HeldRow& h) {
            return h.session == session && h.table == r.table && h.rowid == r.rowid;
        });
        // One entry per session, table and rowid, matched exactly, so the list keeps only the last
        // values written.
        if (same != rows_.end())
            *same = std::move(r);
        else
            rows_.push_back(std::move(r));
    }
}

void RowLocks::release(int session) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(rows_, [session](const HeldRow& h) { return h.session == session; });
    }
    // Notified after the mutex is released, so a woken reader can take it at once.
    changed_.notify_all();
}

RowLocks::Wait RowLocks::waitFor(int session, const QString& table,
                                 const std::function<bool(const std::vector<HeldRow>&)>& touches,
                                 int timeoutMs, const std::function<bool()>& cancelled) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::unique_lock lock(mutex_);
    for (;;) {
        std::vector<HeldRow> others;
        for (const HeldRow& h : rows_)
            if (h.session != session && h.table.compare(table, Qt::CaseInsensitive) == 0) others.push_back(h);
        if (others.empty()) return Wait::Granted;
        // Whether the read touches one of them is asked without the lock held (it runs a query).
        lock.unlock();
        const bool blocked = touches(others);
        lock.lock();
        if (!blocked) return Wait::Granted;
        // With timeoutMs 0 the deadline is already past, so the first blocked check returns
        // TimedOut.
        if (timeoutMs >= 0 && Clock::now() >= deadline) return Wait::TimedOut;
        auto until = Clock::now() + std::chrono::milliseconds(20);
        if (timeoutMs >= 0) until = std::min(until, deadline);
        // No wait lasts longer than 20 ms, so `cancelled` is still asked when nothing is released;
        // with timeoutMs 50 the waits are about 20, 20 and 10 ms.
        changed_.wait_until(lock, until);
        if (cancelled && cancelled()) return Wait::Cancelled;
    }
}

} // namespace rollterm::tdstest
