#pragma once
// Runs one of the project's programs to its end, without a display, and keeps what it printed.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace rollterm::testing {

struct ProgramRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// The environment of a panel without a display: no X or Wayland display, and the X platform asked for, so a
// program that opened a window would fail here instead of falling back to something else.
QProcessEnvironment withoutDisplay();

ProgramRun runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                      const QProcessEnvironment& env = withoutDisplay(), int timeoutMs = 20000);

} // namespace rollterm::testing
