#pragma once
// A small fixture plant in a SQLite file, and the two ways the terminal reaches it: the embedded engine and
// the SQLite ODBC driver ("SQLite3"), both with the T-SQL dialect adapter.

#include "frame/db_access.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace rollterm::testing {

enum class Engine { Embedded, Odbc };
const char* engineName(Engine e);

// Creates the plant tables and the fixture rows in a new file (through the embedded engine, without the
// adapter).
void createFixturePlant(const QString& file);

// Opens a connection of the given kind on the file; the server clock reads `serverNow` when it is valid.
std::unique_ptr<ConnectionProvider> openPlant(Engine engine, const QString& file,
                                              const QDateTime* serverNow = nullptr);

// Every row of a query as text (NULL as ""), through DbAccess.
std::vector<QStringList> rowsOf(DbAccess& db, const QString& sql);
// The same for one of the catalogue's statements, its values bound.
std::vector<QStringList> rowsOf(DbAccess& db, const BoundStatement& statement);
// A statement on its own on the embedded engine: the adapter's translation with the values written in, run by
// the Qt driver (NULL as a null text), the server clock reading `serverNow`.
std::vector<QStringList> rowsAlone(ConnectionProvider& provider, const QString& sql,
                                   const QDateTime& serverNow);

} // namespace rollterm::testing
