#pragma once
// The tests' own unixODBC configuration: a fresh folder with the FreeTDS driver entry and an empty odbc.ini
// (for the data source the terminal registers), named by ODBCSYSINI. unixODBC reads ODBCSYSINI once, at its
// first call, so a test program calls this before anything touches ODBC.

#include <QString>

namespace rollterm::tdstest {

// Creates the folder on the first call and returns it; later calls return the same folder.
QString useOwnOdbcConfiguration();

} // namespace rollterm::tdstest
