#pragma once
// The widths of the plant's text columns, held as SQL Server holds them: a value longer than its VARCHAR(n)
// (n bytes in the Korean code page, two for a Hangul or Hanja character) or NVARCHAR(n) (n UTF-16 units)
// column fails the INSERT or UPDATE with the server's truncation error, and nothing of the statement is
// stored. Blanks beyond the width are cut without an error, as SQL Server does.
//
// Which error: SQL Server 2019 (the version this server announces in its pre-login) raises 2628, which names
// the table, the column and the value cut to the width, in a database at its compatibility level 150;
// earlier versions raise 8152 without those names. The number follows the announced major version.

#include <QString>

#include <optional>

struct sqlite3;

namespace rollterm::tdstest {

// A text column's declared width: n of VARCHAR(n) or NVARCHAR(n) (CHAR, NCHAR alike), and which of them.
struct TextWidth {
    int characters = 0;
    bool unicode = false;
};
// The width of a column declared as `declaredType`; none for another type or a text without a width.
std::optional<TextWidth> declaredTextWidth(const QString& declaredType);

// Installs the checks on one session's connection (temporary triggers, seen by that connection only);
// `database` names the table in the message as 'KNITPROD.dbo.MK_MACHINE'.
void enforceColumnWidths(sqlite3* db, const QString& database);

// The error number for a value too long for its column at a server of `majorVersion`.
int truncationErrorNumber(int majorVersion);

// Whether an engine message is the one the checks raise.
bool isTruncationMessage(const QString& message);

} // namespace rollterm::tdstest
