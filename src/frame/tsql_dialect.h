#pragma once
// clang-format off
// The T-SQL dialect adapter for SQLite. The terminal writes its statements for the plant's SQL Server; on the
// embedded engine and on the SQLite ODBC test path they are rewritten here, construct by construct:
//
//   T-SQL                                        SQLite
//   -------------------------------------------  ------------------------------------------------------------
//   SET NOCOUNT ON before a statement            dropped
//   ISNULL(a, b)                                 IFNULL(a, b)
//   text + text + ...                            text || text || ... (a chain of + with a text literal in it;
//                                                NULL in the chain gives NULL, as with
//                                                CONCAT_NULL_YIELDS_NULL)
//   GETDATE()                                    the server's local time as text "YYYY-MM-DD HH:MM:SS.mmm"
//   CONVERT(VARCHAR(n), x, 120|121|111|112|23)   the date/time x in that style, cut to n characters
//   CONVERT(VARCHAR(n), x)                       x as SQL Server writes it: a float with at most 6 significant
//                                                digits ("12.5", "-1234.5", "1.23457e+006"), an integer as is
//                                                ("*" when longer than n), text cut to n characters
//   DBO.MAKE_JAN(...)                            the routine's SELECT template as a scalar subquery
//   EXEC name arg, arg, ...                      the procedure's SELECT template with the arguments as
//                                                literals
//
// Names are case-insensitive in both engines, and text comparisons ignore trailing blanks through the
// schema's RTRIM collation, so neither needs rewriting. Everything else the adapter does not know (other
// functions, TOP, schema-qualified or bracketed names, variables, comments, several statements, arithmetic
// mixed into a text chain, '+' without a text literal) is refused with an AppError that names the construct,
// rather than run with another meaning.
//
// Known difference: a float too long for VARCHAR(n) is an error on SQL Server; here its text is returned
// whole.
// clang-format on

#include "frame/db_access.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace rollterm {

// The clock that GETDATE() reads; an invalid date-time (or no function) means the engine's own local time.
using ServerClock = std::function<QDateTime()>;

// What GETDATE() becomes when the caller binds the server's time itself (see translateTsqlForSqlite).
inline constexpr char16_t kServerTimeMarker[] = u"\u0001GETDATE\u0001";

// Translates one statement; throws AppError for what it does not know. With serverTimeMarker, GETDATE()
// comes out as kServerTimeMarker instead of the clock's time, for a caller that keeps the translation and
// binds the time anew at each run.
QString translateTsqlForSqlite(const QString& statement, const ServerClock& serverClock = {},
                               bool serverTimeMarker = false);

std::unique_ptr<StatementTranslator> makeSqliteTranslator(ServerClock serverClock = {});

} // namespace rollterm
