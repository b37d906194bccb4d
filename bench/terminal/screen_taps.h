#pragma once
// The operator's taps on the real main window, timed to the screen: from the tap (the finger lifting, as the
// platform delivers it to the window) to the end of the paint that shows its result, as the terminal's
// frame-timing probe measures it. Runs in a child process on the offscreen platform.

#include <QString>

#include <map>
#include <vector>

namespace rollterm::bench {

// The child: opens the plant, shows the main window and taps each action's element `runs` times (the
// terminal brought to where the action starts, untimed, before each tap). Prints one "SCREEN <action> <ms>"
// line per tap. Returns the process's exit code.
int screenTapsChild(const QString& file, int runs);

// The figures of a child's output: milliseconds to screen per action name.
std::map<QString, std::vector<double>> screenTapFigures(const QString& childOutput);

} // namespace rollterm::bench
