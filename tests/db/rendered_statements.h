#pragma once
// The terminal's statements with given values, as the catalogue renders them (the text SQL Server receives),
// for the tests of the engines, the adapter and the benches. They hold no statement text of their own: the
// literal texts the catalogue must render are in its own test (catalogue_samples).

#include "frame/statement_value.h"

#include <QString>

#include <optional>

namespace rollterm::testing::statements {

QString machineList(const QString& section); // section selection
QString board(const QString& date, bool day, const QString& section, const QString& machine);
QString nextRollNumber(const QString& machine, const QString& date);
QString rollInsert(const QString& date, const QString& machine, const QString& serl, const QString& shift,
                   const QString& rollNo, const QString& lot, const QString& rpm, const QString& count,
                   const QString& weight, const QString& realKg, int room, const QString& worker);
QString rollCorrection(int room, const QString& lot, const QString& count, const QString& worker,
                       const QString& rollNo, const QString& date, const QString& machine,
                       const QString& shift, const QString& serl);
QString orderCorrection(int room, const QString& lot, const QString& worker, const QString& machine,
                        const QString& po, const QString& com, const QString& wsSerl, const QString& nameNo,
                        const QString& smpNo, const QString& bodyGubun);
QString rollDeletion(const QString& rollNo, const QString& date, const QString& machine, const QString& shift,
                     const QString& serl, const QString& lot);
QString shiftList(const QString& date, const QString& shift, const QString& section, const QString& machine);
QString serverTime();
QString orderClose(const QString& machine, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& nameNo, const QString& smpNo, const QString& bodyGubun);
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
// The exact look-up of a name (trimmed), with a condition or without.
QString lookupByName(const QString& table, const QString& codeColumn, const QString& nameColumn,
                     const QString& name, const std::optional<BoundStatement>& condition = {});
// The selling customers' condition of the customer look-up.
BoundStatement sellingCustomers();
// The style condition of the code finders: progress "" (none or 보류), "진행" or "미진행".
BoundStatement styleCondition(const QString& customer, const QString& group, const QString& progress,
                              const QString& date);

} // namespace rollterm::testing::statements
