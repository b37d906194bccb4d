#pragma once
// The terminal's clock: the present moment, and waiting while events go on being processed. Tests set the
// time and let waits pass at once.

#include <QDateTime>

namespace rollterm {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Returns after `seconds` of elapsed time; user-interface events are processed meanwhile.
    virtual void waitSeconds(float seconds) = 0;
};

class SystemClock final : public Clock {
  public:
    QDateTime now() const override;
    void waitSeconds(float seconds) override;
};

} // namespace rollterm
