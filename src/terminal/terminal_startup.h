#pragma once
// The steps of start-up that come before the main window exists: the single-instance guard and opening the
// plant database connection from the site configuration.

#include "frame/db_access.h"
#include "frame/message_service.h"
#include "frame/registry_settings.h"
#include "frame/single_instance.h"

#include <memory>

namespace rollterm {

// Shows the "Warning" box and returns false when another copy of the terminal is running.
bool checkSingleInstance(SingleInstanceGuard& guard, MessageService& messages);

// Creates the connection provider, gives it the site settings and opens it. The open's success flag is not
// examined (a connection that fails shows up as failing queries). Any error (site file missing or unreadable,
// driver missing) shows the "에러" box and gives nullptr: the program then ends.
std::unique_ptr<ConnectionProvider> InitializeDatabaseConnection(const QString& configDir,
                                                                 const TerminalSettings& settings,
                                                                 MessageService& messages);

DatabaseOptions databaseOptions(const TerminalSettings& settings);

} // namespace rollterm
