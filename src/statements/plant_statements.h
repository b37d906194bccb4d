#pragma once
// The catalogue of the terminal's statements: each a named template holding the statement's exact text, with
// a typed place for each value. The routines bind their values by name and hand the result to the database
// access; nothing takes a statement's text apart again.

#include "frame/stored_check.h"
#include "statements/statement_template.h"

namespace rollterm::statements {

// Section selection: the section's machines. {t:section}: the two-digit section code.
const StatementTemplate& machineList();
// The machine's work-order board of a production date and shift ({d:date}, {t:section}, {t:machine}).
const StatementTemplate& board(bool dayShift);
// The machine's highest roll number of a production date ({t:machine}, {d:jobDate}).
const StatementTemplate& highestRollNumber();
// Whether a roll number is stored ({t:rollNumber}).
const StatementTemplate& rollNumberCount();
// The row stored under a roll number with every value the terminal writes for a roll ({t:rollNumber}): after a
// commit whose answer was lost, it tells this terminal's roll from another terminal's under the same number.
const StatementTemplate& storedRoll();
// One knitted roll into MK_DAYMAKE.
const StatementTemplate& rollInsert();
// The correction of a listed roll, and of its order's room, lot and worker.
const StatementTemplate& rollCorrection();
const StatementTemplate& orderCorrection();
// The deletion of a listed roll.
const StatementTemplate& rollDeletion();
// The shift's production list of a machine ({d:date}, {t:shift}, {t:section}, {t:machine}).
const StatementTemplate& shiftList();
// The server's clock, "YYYY-MM-DD HH:MM:SS" (order closing goes by it).
const StatementTemplate& serverTime();
// The closing of a work order.
const StatementTemplate& orderClosing();
// The lots of an order (the plant's routine CHK_LOT_NO_IPHA_MULTI).
const StatementTemplate& lotList();
// The workers of a team ({t:team}).
const StatementTemplate& workerList();
// The label fields of a stored roll, for a reprint ({t:rollNumber}).
const StatementTemplate& rollLabel();

// The requirement log's memo of one order step ({n:step}).
const StatementTemplate& memoUpdate();

// After a write whose commit lost its answer, the rows it touched read back (never resent):
// a listed roll's stored values by its number ({t:rollNumber}), for a correction or a deletion;
const StatementTemplate& listedRoll();
// a work order's room, lot, worker and closing mark, by the key its correction and closing use;
const StatementTemplate& orderState();
// the memo of one order step ({n:step}).
const StatementTemplate& storedMemo();
// The session's bound on waiting for a lock, in milliseconds ({n:ms}; -1: wait without bound, the server's
// default).
const StatementTemplate& lockTimeout();
// lockTimeout bound to `ms` for a check's locking reads, and back to -1 after them.
LockBound lockBound(int ms);
// The row stored under a roll number, read under a lock ({t:rollNumber}): it waits while another session's
// open transaction holds the row (a save whose commit lost the link), so it answers only with what that
// transaction has left behind; row versioning cannot answer it from before the write.
const StatementTemplate& storedRollLocked();
// The three reads above, each under the same lock.
const StatementTemplate& listedRollLocked();
const StatementTemplate& orderStateLocked();
const StatementTemplate& storedMemoLocked();
// Switches the session's row counts back on (SQL Server only): the shift list's statement switches them off for
// the rest of the session, and a write that decides by its count needs them.
const StatementTemplate& rowCountsOn();

} // namespace rollterm::statements
