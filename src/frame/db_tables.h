#pragma once
// The plant tables the terminal relies on, for the embedded SQLite engine: created from sql/sqlite/
// plant_schema.sql (compiled in). A plant's SQL Server gets the same tables from sql/mssql/.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace rollterm {

// The schema script as compiled in.
QString plantSchemaSql();

// The statements of the script, one by one (comments removed).
QStringList plantSchemaStatements();

// Creates every missing table and index on an open SQLite connection (embedded or through the SQLite ODBC
// driver); existing tables are left as they are. Returns false with the engine's message in *error.
bool createPlantTables(QSqlDatabase& db, QString* error = nullptr);

// The names of the plant tables, upper case, in the order of the script.
QStringList plantTableNames();

} // namespace rollterm
