#pragma once
// A probe of the time from an operator's input to the end of the paint that shows its result, for measuring
// the terminal as the operator sees it. Off unless ROLLTERM_FRAME_TIMING=1 is in the environment: then each
// tap or key is logged on rollterm.frames with the milliseconds until the window's next repaint has been
// drawn and flushed (the input event itself, the work it started and that paint). Nothing is installed
// otherwise, so the event path of a panel in production stays as it is.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

namespace rollterm::ui {

class FrameTimingProbe final : public QObject {
  public:
    // Installs the probe on the application when the environment asks for it; null otherwise.
    static FrameTimingProbe* installIfAsked(QObject* application);

    // Where each measurement goes (the log by default; the benchmarks take the figures themselves).
    std::function<void(const QString& input, double ms)> report;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void painted();

    QElapsedTimer sinceInput_;
    QString input_;
    bool waiting_ = false;   // an input is waiting for its paint
    bool paintSeen_ = false; // its paint has begun; the end is taken once that event is done
};

} // namespace rollterm::ui
