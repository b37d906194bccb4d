#include "frame/log_categories.h"

namespace rollterm {

// Information and above are written by default; debug lines only when QT_LOGGING_RULES asks for them.
Q_LOGGING_CATEGORY(lcDb, "rollterm.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScale, "rollterm.scale", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLabels, "rollterm.labels", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTerminal, "rollterm.terminal", QtInfoMsg)

} // namespace rollterm

namespace rollterm {

void useJournalPriorities() {
    if (qEnvironmentVariableIsEmpty("JOURNAL_STREAM") || !qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        return;
    qSetMessagePattern(QStringLiteral("%{if-debug}<7>%{endif}%{if-info}<6>%{endif}%{if-warning}<4>%{endif}"
                                      "%{if-critical}<3>%{endif}%{if-fatal}<2>%{endif}%{category}: %{message}"));
}

} // namespace rollterm
