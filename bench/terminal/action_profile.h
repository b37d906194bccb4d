#pragma once
// One operator action run over and over for a profiler: the terminal brought to where the action starts
// (untimed), then the action itself inside profiledAction(), the one function a profiler is told to count.
// Under callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*profiledAction*'
//       rollterm-terminal-bench --profile "machine (board)" --runs 20 --database FILE

#include <QString>

namespace rollterm::bench {

// Runs the action named `action` (a row of the bench's table) `runs` times on the plant `file`; a writing
// action's changes are put back after each run. Returns the process's exit code (2: no such action).
int profileAction(const QString& file, const QString& action, int runs);

} // namespace rollterm::bench
