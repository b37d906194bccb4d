#include "pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace rollterm::testing {

PtyPair::PtyPair() {
    open();
}

PtyPair::PtyPair(QString linkPath) : link_(std::move(linkPath)) {
    open();
}

void PtyPair::replug() {
    unplug();
    open();
}

void PtyPair::open() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed";
        return;
    }
    // Raw and without echo, as a serial line: a CR stays a CR.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    device_ = QString::fromLocal8Bit(name);
    if (!link_.isEmpty()) {
        QFile::remove(link_);
        if (!QFile::link(device_, link_)) ADD_FAILURE() << "cannot link " << link_.toStdString();
        device_ = link_;
    }
}

PtyPair::~PtyPair() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

void PtyPair::unplug() {
    // The adapter's named device goes with it, as udev removes it. Left in place, the link would point at a
    // pseudo-terminal number the system hands to the next one opened, by any program running beside the test.
    if (!link_.isEmpty()) QFile::remove(link_);
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

void PtyPair::send(const QByteArray& bytes) {
    ASSERT_EQ(::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void pumpEvents(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

} // namespace rollterm::testing
