/*
 * Points unixODBC at a private temporary folder holding a FreeTDS driver entry and an empty
 * odbc.ini.
 */
#include "odbc_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace rollterm::tdstest {

QString useOwnOdbcConfiguration() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rollterm-odbc-XXXXXX"));
    // The lambda runs once per process; the folder, a static QTemporaryDir, is removed at program
    // exit.
    static const bool written = [] {
        QFile drivers(folder.filePath(QStringLiteral("odbcinst.ini")));
        if (drivers.open(QIODevice::WriteOnly))
            drivers.write("[FreeTDS]\nDescription=TDS driver (Sybase/MS SQL)\nDriver=libtdsodbc.so\n"
                          "UsageCount=1\n");
        QFile sources(folder.filePath(QStringLiteral("odbc.ini")));
        sources.open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", folder.path().toLocal8Bit());
        return true;
    }();
    (void)written;
    return folder.path();
}

} // namespace rollterm::tdstest
