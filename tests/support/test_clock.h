#pragma once
// A clock the test sets; waits pass at once and move the time on.

#include "frame/clock.h"

#include <functional>

namespace rollterm::testing {

class TestClock final : public Clock {
  public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    QDateTime now() const override { return now_; }
    void waitSeconds(float seconds) override;
    void set(const QDateTime& t) { now_ = t; }
    void set(int y, int mo, int d, int h, int mi, int s = 0) {
        now_ = QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }
    // Runs during every wait, as the event loop would (for example to deliver timer ticks).
    std::function<void(float)> duringWait;
    float waitedSeconds = 0;

  private:
    QDateTime now_;
};

} // namespace rollterm::testing
