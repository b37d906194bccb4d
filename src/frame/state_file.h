#pragma once
// The small files of the terminal's state folder (STATE_DIR): the ledgers that must survive a restart and a power
// cut. Each is written whole each time through a temporary file that replaces the old one, so a power cut leaves
// either the old or the new file, never half of one.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace rollterm {

// Writes `content` as the file `path` in the folder `dir` (created when missing). False when it cannot; the
// reason goes to the log under `category`, with `what` naming the ledger.
bool writeStateFile(const QString& dir, const QString& path, const QByteArray& content,
                    const QLoggingCategory& category, const char* what);

// The content of the state file `path`; empty when there is none; nothing when it exists but cannot be read
// (logged under `category`).
std::optional<QByteArray> readStateFile(const QString& path, const QLoggingCategory& category, const char* what);

} // namespace rollterm
