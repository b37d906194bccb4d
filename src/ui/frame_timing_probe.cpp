#include "ui/frame_timing_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>

namespace rollterm::ui {

namespace {
Q_LOGGING_CATEGORY(lcFrames, "rollterm.frames")

// A tap acts when the finger lifts (a button's click): the clock starts there; a key when it goes down.
bool isOperatorInput(QEvent::Type t) {
    return t == QEvent::MouseButtonRelease || t == QEvent::TouchEnd || t == QEvent::KeyPress;
}
} // namespace

FrameTimingProbe* FrameTimingProbe::installIfAsked(QObject* application) {
    if (qEnvironmentVariableIntValue("ROLLTERM_FRAME_TIMING") != 1) return nullptr;
    auto* probe = new FrameTimingProbe;
    probe->setParent(application);
    probe->report = [](const QString& input, double ms) {
        qCInfo(lcFrames).noquote() << input << "to screen" << QString::number(ms, 'f', 1) << "ms";
    };
    application->installEventFilter(probe);
    return probe;
}

bool FrameTimingProbe::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // Input reaches the window first and then the widget: the first delivery starts the clock.
    if (isOperatorInput(t) && watched->isWindowType()) {
        sinceInput_.start();
        input_ = QString::fromLatin1(t == QEvent::KeyPress ? "key" : "tap");
        waiting_ = true;
        paintSeen_ = false;
    } else if (waiting_ && !paintSeen_ && t == QEvent::UpdateRequest &&
               (watched->isWindowType() ||
                (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))) {
        // The window's repaint: drawn and flushed while this event is handled; the queued call runs after.
        paintSeen_ = true;
        QMetaObject::invokeMethod(
            this, [this] { painted(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FrameTimingProbe::painted() {
    if (!waiting_) return;
    waiting_ = false;
    if (report) report(input_, static_cast<double>(sinceInput_.nsecsElapsed()) / 1e6);
}

} // namespace rollterm::ui
