#pragma once
// A real pseudo-terminal pair: the test writes the scale's bytes on the master side, the scale link opens the
// slave device like a serial port.

#include <QByteArray>
#include <QString>

#include <functional>

namespace rollterm::testing {

class PtyPair {
  public:
    PtyPair();
    // With `linkPath`: the scale's device is that path, a symbolic link to the slave (as a udev rule names a
    // USB serial adapter), so a pair made again appears at the same path.
    explicit PtyPair(QString linkPath);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    const QString& device() const { return device_; }
    // Writes the bytes in one write, so they arrive as one burst.
    void send(const QByteArray& bytes);
    // Closes both ends, as when the scale's adapter is pulled out.
    void unplug();
    // A new pair, at the same link path: the adapter plugged in again.
    void replug();

  private:
    void open();
    QString link_;
    int master_ = -1;
    int slave_ = -1;
    QString device_;
};

// Processes events until `done` holds or `ms` have passed; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int ms = 3000);
// Processes events for `ms`.
void pumpEvents(int ms);

} // namespace rollterm::testing
