#pragma once
// The terminal's log, one category per layer, written to standard error (the journal when the terminal runs
// as a service). QT_LOGGING_RULES turns on more detail, for example "rollterm.db.debug=true". Passwords are
// never written to it.

#include <QLoggingCategory>

namespace rollterm {

Q_DECLARE_LOGGING_CATEGORY(lcDb)     // rollterm.db: failed statements, connection opened, lost, reopened
Q_DECLARE_LOGGING_CATEGORY(lcScale)  // rollterm.scale: scale connected and disconnected
Q_DECLARE_LOGGING_CATEGORY(lcLabels) // rollterm.labels: printer errors
Q_DECLARE_LOGGING_CATEGORY(
    lcTerminal) // rollterm.terminal: start-up failures; rolls saved, corrected, deleted

} // namespace rollterm

namespace rollterm {

// Under systemd (standard error connected to the journal, JOURNAL_STREAM set) every line starts with its
// priority as the journal reads it ("<4>" warning, "<6>" information, ...), so "journalctl -p warning"
// finds the terminal's warnings. A message pattern set by the administrator (QT_MESSAGE_PATTERN) is kept.
void useJournalPriorities();

} // namespace rollterm
