#pragma once
// rollterm --check: looks over an installed terminal without a display and prints one line per item, "OK"
// or "FAIL" with the reason: the configuration folder, the site file, the settings, the plant database (its
// tables and the unique roll number index), the scale (a weight line must arrive) and the printer. The
// password is never printed.

#include <QString>
#include <QTextStream>

namespace rollterm {

struct CheckOptions {
    int scaleWaitMs = 5000; // how long a weight line may take to arrive
};

// The user the kiosk service runs the terminal as.
inline constexpr const char* kServiceUser = "rollterm";

// The check looks at the installation with the rights of the user the service runs as: run as root, the
// program takes that user's rights (its groups included) before anything is looked at; run as that user, it
// keeps its own. Prints the "user" line; false when those rights cannot be had (the check then goes on with
// the rights it has, and that line fails).
bool takeRightsOf(const QString& user, QTextStream& out);

// Runs every check, writes the lines to `out`; true when every item is OK.
bool checkInstallation(const QString& configDir, QTextStream& out, const CheckOptions& options = {});

} // namespace rollterm
