#include "frame/database_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace rollterm {
namespace {

// What the operator does: touch, mouse, wheel, keys, pen.
bool isOperatorInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// One call handed to the database thread.
struct Call {
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr error;
    // When the job began on the database thread (a call queued behind another begins later than it is made).
    std::atomic<bool> started{false};
    QElapsedTimer sinceStart;

    void finish() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        doneChanged.notify_all();
    }
    void awaitDone() {
        std::unique_lock lock(mutex);
        doneChanged.wait(lock, [this] { return done; });
    }
    bool isDone() {
        std::lock_guard lock(mutex);
        return done;
    }
};

} // namespace

class DatabaseThread::InputSwallower : public QObject {
  public:
    explicit InputSwallower(const DatabaseThread& owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* event) override {
        return isOperatorInput(event->type()) && owner_.swallowsInputNow();
    }

  private:
    const DatabaseThread& owner_;
};

DatabaseThread::DatabaseThread() {
    thread_.setObjectName(QStringLiteral("plant database"));
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    thread_.start();
}

DatabaseThread::~DatabaseThread() {
    thread_.quit();
    thread_.wait();
    delete worker_;
}

bool DatabaseThread::swallowsInputNow() const {
    return !waitLevels_.empty() && QThread::currentThread()->loopLevel() == waitLevels_.back();
}

void DatabaseThread::run(const std::function<void()>& job, const DatabaseWait& wait) {
    run(job, wait, Overdue{});
}

void DatabaseThread::run(const std::function<void()>& job, const DatabaseWait& wait, const Overdue& overdue) {
    if (isCurrentThread()) {
        job();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    const bool keepEventsRunning = app && QThread::currentThread() == app->thread();
    std::optional<QEventLoop> loop;
    if (keepEventsRunning) loop.emplace();
    QEventLoop* wake = loop ? &*loop : nullptr;
    auto call = std::make_shared<Call>();
    // The job is the caller's and lives until the call is done: this function returns only then.
    QMetaObject::invokeMethod(
        worker_,
        [&job, call, wake] {
            call->sinceStart.start();
            call->started = true;
            try {
                job();
            } catch (...) {
                call->error = std::current_exception();
            }
            // The wake-up is posted before the call counts as done, so the loop it names still exists.
            if (wake) QMetaObject::invokeMethod(wake, &QEventLoop::quit, Qt::QueuedConnection);
            call->finish();
        },
        Qt::QueuedConnection);
    if (loop) {
        waitLevels_.push_back(QThread::currentThread()->loopLevel() + 1);
        if (!swallower_) {
            swallower_ = std::make_unique<InputSwallower>(*this);
            app->installEventFilter(swallower_.get());
        }
        if (notice_) notice_->waitBegins(wait);
        // The overdue action, checked a few times a second while the job runs.
        QTimer watch;
        if (overdue.afterMs > 0 && overdue.act) {
            bool acted = false;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (acted || !call->started || call->isDone() || call->sinceStart.elapsed() < overdue.afterMs)
                    return;
                acted = true;
                overdue.act();
            });
            watch.start(100);
        }
        // Returns at the call's wake-up, or at once when the program is ending (then the wait blocks below).
        if (!call->isDone()) loop->exec();
        watch.stop();
        call->awaitDone();
        if (notice_) notice_->waitEnds();
        waitLevels_.pop_back();
        if (waitLevels_.empty()) swallower_.reset();
    } else {
        call->awaitDone();
    }
    if (call->error) std::rethrow_exception(call->error);
}

} // namespace rollterm
