/*
 * Renders the terminal's statements with given values by binding them by name to the catalogue's
 * statements and returning the bound text, so a test can run or compare exactly what the server
 * would receive. Most helpers return text, but sellingCustomers and styleCondition return the
 * bound statement itself, so it can be passed on as a look-up condition. The calls keep no state
 * and may come in any order; a few helpers trim the values the terminal trims before binding.
 */
#include "rendered_statements.h"

#include "statements/plant_statements.h"
#include "statements/requirement_statements.h"

namespace rollterm::testing::statements {
namespace cat = rollterm::statements;
namespace {
// Pads the room number to at least two decimal digits with leading zeros: 3 renders as "03" and 12
// as "12", while 123 keeps all three digits.
QString room(int r) {
    return QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
}
} // namespace

QString machineList(const QString& section) {
    return cat::machineList().bind({{u"section", section}}).text();
}

// Only the date and the machine are trimmed; the section is bound as given. The day flag chooses
// which of the catalogue's board statements is bound.
QString board(const QString& date, bool day, const QString& section, const QString& machine) {
    return cat::board(day)
        .bind({{u"date", date.trimmed()}, {u"section", section}, {u"machine", machine.trimmed()}})
        .text();
}

// Renders the catalogue's highest roll number query for the machine and date; no number is
// computed here.
QString nextRollNumber(const QString& machine, const QString& date) {
    return cat::highestRollNumber().bind({{u"machine", machine}, {u"jobDate", date}}).text();
}

// The short parameter names map onto the catalogue's names: serl to orderSerial, rollNo to
// rollNumber and count to rollCount. The room goes through room(), so 5 is bound as "05".
QString rollInsert(const QString& date, const QString& machine, const QString& serl, const QString& shift,
                   const QString& rollNo, const QString& lot, const QString& rpm, const QString& count,
                   const QString& weight, const QString& realKg, int r, const QString& worker) {
    return cat::rollInsert()
        .bind({{u"jobDate", date},
               {u"machine", machine},
               {u"orderSerial", serl},
               {u"shift", shift},
               {u"rollNumber", rollNo},
               {u"lot", lot},
               {u"rpm", rpm},
               {u"rollCount", count},
               {u"weight", weight},
               {u"realKg", realKg},
               {u"room", room(r)},
               {u"worker", worker}})
        .text();
}

// Binds the same names as rollInsert, and the room is padded the same way.
QString rollCorrection(int r, const QString& lot, const QString& count, const QString& worker,
                       const QString& rollNo, const QString& date, const QString& machine,
                       const QString& shift, const QString& serl) {
    return cat::rollCorrection()
        .bind({{u"room", room(r)},
               {u"lot", lot},
               {u"rollCount", count},
               {u"worker", worker},
               {u"rollNumber", rollNo},
               {u"jobDate", date},
               {u"machine", machine},
               {u"shift", shift},
               {u"orderSerial", serl}})
        .text();
}

// Binds the order's key values (po, com, wsSerl, nameNo, smpNo, bodyGubun) together with the new
// room, lot and worker.
QString orderCorrection(int r, const QString& lot, const QString& worker, const QString& machine,
                        const QString& po, const QString& com, const QString& wsSerl, const QString& nameNo,
                        const QString& smpNo, const QString& bodyGubun) {
    return cat::orderCorrection()
        .bind({{u"room", room(r)},
               {u"lot", lot},
               {u"worker", worker},
               {u"machine", machine},
               {u"po", po},
               {u"com", com},
               {u"wsSerl", wsSerl},
               {u"nameNo", nameNo},
               {u"smpNo", smpNo},
               {u"bodyGubun", bodyGubun}})
        .text();
}

// Binds the roll's full key (roll number, date, machine, shift, order serial) plus the lot.
QString rollDeletion(const QString& rollNo, const QString& date, const QString& machine, const QString& shift,
                     const QString& serl, const QString& lot) {
    return cat::rollDeletion()
        .bind({{u"rollNumber", rollNo},
               {u"jobDate", date},
               {u"machine", machine},
               {u"shift", shift},
               {u"orderSerial", serl},
               {u"lot", lot}})
        .text();
}

// Only the date is trimmed here; the shift, section and machine are bound as given.
QString shiftList(const QString& date, const QString& shift, const QString& section, const QString& machine) {
    return cat::shiftList()
        .bind({{u"date", date.trimmed()}, {u"shift", shift}, {u"section", section}, {u"machine", machine}})
        .text();
}

// Binds an empty value set, since the server clock query takes no values.
QString serverTime() {
    return cat::serverTime().bind({}).text();
}

// The wrapper's name differs from the catalogue's: it renders orderClosing with the order's key
// values.
QString orderClose(const QString& machine, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& nameNo, const QString& smpNo, const QString& bodyGubun) {
    return cat::orderClosing()
        .bind({{u"machine", machine},
               {u"po", po},
               {u"com", com},
               {u"wsSerl", wsSerl},
               {u"nameNo", nameNo},
               {u"smpNo", smpNo},
               {u"bodyGubun", bodyGubun}})
        .text();
}

QString lotList(const QString& com, const QString& po, const QString& wsSerl, const QString& nameNo,
                const QString& date) {
    return cat::lotList()
        .bind({{u"com", com}, {u"po", po}, {u"wsSerl", wsSerl}, {u"nameNo", nameNo}, {u"date", date}})
        .text();
}

QString workerList(const QString& team) {
    return cat::workerList().bind({{u"team", team}}).text();
}

// Renders the catalogue's roll label statement for one roll number.
QString reprint(const QString& rollNo) {
    return cat::rollLabel().bind({{u"rollNumber", rollNo}}).text();
}

QString textileGroups() {
    return cat::textileGroups().bind({}).text();
}

// Renders the requirement call. Here group is bound as textileGroup and po as purchaseOrder; the
// progress text is bound unchanged, not mapped as in styleCondition.
QString requirementLog(const QString& date, const QString& customer, const QString& group,
                       const QString& progress, const QString& po, const QString& buyer,
                       const QString& needles) {
    return cat::requirementCall()
        .bind({{u"date", date},
               {u"customer", customer},
               {u"textileGroup", group},
               {u"progress", progress},
               {u"purchaseOrder", po},
               {u"buyer", buyer},
               {u"needles", needles}})
        .text();
}

QString memoUpdate(const QString& memo, const QString& po, const QString& com, const QString& wsSerl,
                   const QString& step) {
    return cat::memoUpdate()
        .bind({{u"memo", memo}, {u"po", po}, {u"com", com}, {u"wsSerl", wsSerl}, {u"step", step}})
        .text();
}

// Builds the look-up directly instead of binding named values. It passes the table with its code
// and name columns, the fixed flag false, the trimmed name and the optional condition. When no
// condition is given, it renders the plain look-up.
QString lookupByName(const QString& table, const QString& codeColumn, const QString& nameColumn,
                     const QString& name, const std::optional<BoundStatement>& condition) {
    return cat::codeNameLookup({table, codeColumn, nameColumn}, false, name.trimmed(), condition).text();
}

// Returns the bound statement rather than its text, so it can serve as the condition argument of
// lookupByName.
BoundStatement sellingCustomers() {
    return cat::sellingCustomers().bind({});
}

// Maps the window's progress text onto the catalogue's enum: "진행" becomes InProgress and "미진행"
// becomes NotInProgress. Any other text, "" included, becomes Any.
BoundStatement styleCondition(const QString& customer, const QString& group, const QString& progress,
                              const QString& date) {
    const cat::StyleProgress state = progress == u"진행"     ? cat::StyleProgress::InProgress
                                     : progress == u"미진행" ? cat::StyleProgress::NotInProgress
                                                             : cat::StyleProgress::Any;
    return cat::styleCondition(customer, group, state, date);
}

} // namespace rollterm::testing::statements
