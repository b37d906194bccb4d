/*
 * While a LogCapture lives, every Qt log message is stored in it as "category: message" and then
 * passed on to the handler installed before it. The capture and that earlier handler are kept in
 * file-level pointers, so one capture collects at a time. The destructor puts the earlier handler
 * back.
 */
#include "support/log_capture.h"

#include <QtGlobal>

namespace rollterm::testing {
namespace {

LogCapture* current = nullptr;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (current) appendLogLine(*current, QString::fromUtf8(context.category) + u": " + message);
    if (previous) previous(type, context, message);
}

} // namespace

void appendLogLine(LogCapture& capture, const QString& line) {
    capture.lines_.append(line);
}

LogCapture::LogCapture() {
    current = this;
    previous = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous);
    current = nullptr;
}

// A line matches only if it starts with the category prefix and contains each part. An empty part
// list matches any line of that category.
bool LogCapture::has(const char* category, const QStringList& parts) const {
    const QString prefix = QString::fromUtf8(category) + u": ";
    for (const QString& line : lines_) {
        if (!line.startsWith(prefix)) continue;
        bool all = true;
        for (const QString& p : parts)
            all = all && line.contains(p);
        if (all) return true;
    }
    return false;
}

} // namespace rollterm::testing
