#pragma once
// Collects the terminal's log lines ("category: message") while it lives, so tests can check what IT staff
// would find in the journal.

#include <QStringList>

namespace rollterm::testing {

class LogCapture;
void appendLogLine(LogCapture& capture, const QString& line);

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return lines_; }
    // Whether one line of `category` holds every one of `parts`.
    bool has(const char* category, const QStringList& parts) const;
    QString all() const { return lines_.join(u'\n'); }

  private:
    friend void appendLogLine(LogCapture&, const QString&);
    QStringList lines_;
};

} // namespace rollterm::testing
