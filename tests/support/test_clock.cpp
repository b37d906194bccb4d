/*
 * Each wait adds to the waited total and runs the duringWait hook, which still sees the old time,
 * before the clock moves on.
 */
#include "support/test_clock.h"

namespace rollterm::testing {

TestClock::TestClock(QDateTime start) : now_(std::move(start)) {}

void TestClock::waitSeconds(float seconds) {
    waitedSeconds += seconds;
    if (duringWait) duringWait(seconds);
    // Milliseconds are cut off, not rounded: 1.2345 s moves the clock 1234 ms.
    now_ = now_.addMSecs(static_cast<qint64>(seconds * 1000.0f));
}

} // namespace rollterm::testing
