/*
 * The system clock: the real time, and waits during which events keep being processed.
 */
#include "frame/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace rollterm {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::waitSeconds(float seconds) {
    const int ms = static_cast<int>(seconds * 1000.0f);
    // Without an application object there is no event loop to run, so the wait returns at once.
    if (!QCoreApplication::instance()) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace rollterm
