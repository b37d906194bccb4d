#pragma once
// The type SQL Server gives a column of a query that is an expression rather than a table's column (the
// plant file knows no type for it): GETDATE() and CURRENT_TIMESTAMP are DATETIME, CONVERT(VARCHAR(n), ...)
// is VARCHAR(n) (30 without a width), COUNT(...) is INT, an integer literal INT. Any other expression is
// left unset: its type then follows its values.

#include "tds_wire.h"

#include <QString>

#include <optional>
#include <vector>

namespace rollterm::tdstest {

// One entry per column of the statement's select list, in order; empty when `statement` is no SELECT.
std::vector<std::optional<Column>> selectListTypes(const QString& statement);

} // namespace rollterm::tdstest
