#include "terminal/terminal_startup.h"

#include "frame/app_error.h"
#include "frame/log_categories.h"
#include "frame/site_config.h"

#include <exception>

namespace rollterm {

bool checkSingleInstance(SingleInstanceGuard& guard, MessageService& messages) {
    if (guard.acquire()) return true;
    messages.show({QStringLiteral("Warning"),
                   texts::bilingual(QStringLiteral("프로그램이 이미 실행중입니다.     "),
                                    QStringLiteral("The program is already running.     ")),
                   BoxIcon::Information, BoxButtons::Ok});
    return false;
}

DatabaseOptions databaseOptions(const TerminalSettings& settings) {
    DatabaseOptions o;
    o.driver = settings.databaseDriver;
    o.file = settings.databaseFile;
    o.odbcDriver = settings.odbcDriver;
    o.odbcDialect = settings.odbcDialect;
    o.dataSource = settings.odbcDataSource;
    o.port = settings.databasePort.toInt();
    o.tdsVersion = settings.tdsVersion;
    o.encryption = settings.encryption;
    o.caFile = settings.caFile;
    o.serverFileDir = settings.stateDir;
    o.statementTimeoutSeconds = settings.statementTimeoutSeconds;
    return o;
}

std::unique_ptr<ConnectionProvider> InitializeDatabaseConnection(const QString& configDir,
                                                                 const TerminalSettings& settings,
                                                                 MessageService& messages) {
    try {
        auto provider = std::make_unique<ConnectionProvider>(databaseOptions(settings));
        // The screen never freezes on the server: the connection lives on a thread of its own.
        provider->runOnOwnThread();
        provider->UserId = ReadSiteSetting(configDir, 2);
        provider->Password = ReadSiteSetting(configDir, 3);
        provider->Database = ReadSiteSetting(configDir, 4);
        provider->Server = ReadSiteSetting(configDir, 1);
        // A connection that does not open is not the end of the start (it shows up as failing queries, and
        // the next action tries again), but its reason goes to the log.
        if (!provider->Open())
            qCWarning(lcTerminal).noquote()
                << "start-up: the plant database did not open:" << provider->lastError();
        return provider;
    } catch (const std::exception& e) {
        qCCritical(lcTerminal).noquote() << "start-up failed:" << describe(e);
        messages.show({QStringLiteral("에러"),
                       QStringLiteral("프로그램 초기화에 실패하여 강제종료됩니다.") + u'\n' +
                           QStringLiteral("프로그램 종료후 다시 시도해 주십시요."),
                       BoxIcon::Warning, BoxButtons::Ok});
        return nullptr;
    }
}

} // namespace rollterm
