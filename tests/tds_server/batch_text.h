#pragma once
// A SQL batch as the server reads it before running anything: the statements it holds (separated by ';'
// outside text literals, quoted names and comments, or without one where the next statement begins, as
// SQL Server's parser reads T-SQL: `BEGIN TRAN INSERT ...`), each with its Unicode literals (N'...') written as plain
// literals. The plant file keeps every text as Unicode, so N'...' and '...' mean the same there; the
// terminal's dialect adapter, which also serves the embedded engine, never sees the N.

#include <QString>
#include <QStringList>

namespace rollterm::tdstest {

// The statements of `batch` in order, each as written (blanks included), empty ones (";;", a closing ';')
// left out: a batch of one statement without N'...' comes back unchanged.
// A literal or quoted name that is not closed stays in its statement as written, for the statement's own
// syntax error.
QStringList batchStatements(const QString& batch);

} // namespace rollterm::tdstest
