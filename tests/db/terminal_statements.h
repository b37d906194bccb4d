/*
 * Declares one function per statement the terminal issues, each returning the whole statement text
 * as a QString built from the values passed in. All of them sit in rollterm::testing::statements.
 * Every value is passed as text except the room number in rollInsert, rollCorrection and
 * orderCorrection (an int) and the day flag in board (a bool).
 */
#pragma once
// The statement texts the terminal issues, joined from their fixed pieces exactly as the terminal's windows
// build them (blanks and line breaks included), for the acceptance tests of the engines and the adapter.

#include <QString>

namespace rollterm::testing::statements {

QString machineList(const QString& section); // section selection
QString board(const QString& date, bool day, const QString& section, const QString& machine);
QString nextRollNumber(const QString& machine, const QString& date);
// rollInsert takes the same five roll values as rollCorrection and rollDeletion but in another
// order (date, machine, serl, shift, rollNo rather than rollNo, date, machine, shift, serl).
// Because all of them are QString, a swapped pair still compiles and only shows up as a different
// statement text.
QString rollInsert(const QString& date, const QString& machine, const QString& serl, const QString& shift,
                   const QString& rollNo, const QString& lot, const QString& rpm, const QString& count,
                   const QString& weight, const QString& realKg, int room, const QString& worker);
QString rollCorrection(int room, const QString& lot, const QString& count, const QString& worker,
                       const QString& rollNo, const QString& date, const QString& machine,
                       const QString& shift, const QString& serl);
// orderCorrection and orderClose pass machine, po, com, wsSerl, nameNo, smpNo and bodyGubun in the
// same order.
QString orderCorrection(int room, const QString& lot, const QString& worker, const QString& machine,
                        const QString& po, const QString& com, const QString& wsSerl, const QString& nameNo,
                        const QString& smpNo, const QString& bodyGubun);
QString rollDeletion(const QString& rollNo, const QString& date, const QString& machine, const QString& shift,
                     const QString& serl, const QString& lot);
QString shiftList(const QString& date, const QString& shift, const QString& section, const QString& machine);
QString serverTime();
QString orderClose(const QString& machine, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& nameNo, const QString& smpNo, const QString& bodyGubun);
// lotList takes com before po, the reverse of orderCorrection, orderClose and memoUpdate, so
// arguments copied from those calls must be reordered.
QString lotList(const QString& com, const QString& po, const QString& wsSerl, const QString& nameNo,
                const QString& date);
QString workerList(const QString& team);
QString reprint(const QString& rollNo);
QString textileGroups();
QString requirementLog(const QString& date, const QString& customer, const QString& group,
                       const QString& progress, const QString& po, const QString& buyer,
                       const QString& needles);
QString memoUpdate(const QString& memo, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& step);
// condition defaults to an empty QString, so a caller with no extra condition may leave it out.
QString lookupByName(const QString& table, const QString& codeColumn, const QString& nameColumn,
                     const QString& name, const QString& condition = {});
// The style condition of the code finders: progress "" (none or 보류), "진행" or "미진행".
QString styleCondition(const QString& customer, const QString& group, const QString& progress,
                       const QString& date);

} // namespace rollterm::testing::statements
