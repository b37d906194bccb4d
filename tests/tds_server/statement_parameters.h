#pragma once
// The parameters of a parameterised statement (sp_executesql, sp_prepare/sp_execute, a parameterised
// cursor) bound into its text as literals, so that the statement runs through the same path as a batch.

#include "rpc_request.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rollterm::tdstest {

// The parameter names a definition list declares, in order ("@P1 int,@P2 decimal(10,2)" gives @P1, @P2).
QStringList declaredParameters(const QString& definitions);

struct ParameterBinding {
    QString text;          // the statement with every parameter replaced by its value's literal
    QString missing;       // a declared parameter without a value (SQL Server's error 8178), or empty
    QString undeclared;    // a parameter the statement uses but the definitions do not declare (137)
};

// Binds `values` (by their own name, or else by position among the declared names) into `statement`.
// Parameters are replaced outside literals, quoted names and comments only.
ParameterBinding bindParameters(const QString& statement, const QString& definitions,
                              const std::vector<RpcParameter>& values);

} // namespace rollterm::tdstest
