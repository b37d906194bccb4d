#pragma once
// The ledger of changes in doubt: corrections, deletions and order closings whose commit lost the link to the
// server and whose outcome could not be decided (the old session still held the rows, or the server could not
// be reached). Each entry keeps the rows as this terminal wrote them and as they were listed before, so that
// whether the change is stored is later told from the rows themselves, read under a lock once the old session
// can no longer commit. Kept in the terminal's state folder beside the ledger of rolls in doubt, it survives a
// restart and is counted on the start panel until each change is settled. Nothing is ever sent again.

#include "frame/stored_check.h"
#include "terminal/doubt_ledger.h"
#include "terminal/lost_commit_checks.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace rollterm {

enum class ChangeKind { Correction, Deletion, Closing };

struct ChangeInDoubt {
    ChangeKind kind = ChangeKind::Correction;
    ListedRoll listed;         // correction, deletion: the roll as the shift list showed it
    RollCorrection correction; // correction: what was written
    OrderKey order;            // closing: the work order closed
    QDateTime when;            // when the change was tried (the terminal's clock)

    static ChangeInDoubt ofCorrection(const RollCorrection& c, const ListedRoll& listed, const QDateTime& when);
    static ChangeInDoubt ofDeletion(const ListedRoll& listed, const QDateTime& when);
    static ChangeInDoubt ofClosing(const OrderKey& k, const QDateTime& when);

    // "roll correction", "roll deletion", "order closing" (for the log).
    QString action() const;
    // The rows the change touched, to be read back.
    std::vector<CheckedRow> rows() const;
    // What the operator is told when the change is settled (`unknown` is not used).
    OutcomeBoxes settledBoxes() const;
    // What the operator is told when the change is kept in the ledger.
    MessageBox keptBox() const;
    // What the operator is told at once for each outcome.
    OutcomeBoxes outcomeBoxes() const;

    // As kept in the ledger file; nothing when a value the terminal writes is missing.
    QJsonObject toJson() const;
    static std::optional<ChangeInDoubt> fromJson(const QJsonObject& o);
    // One entry per kind and roll (or work order): a later change of the same kind replaces an earlier one.
    QString key() const;
    QString describe() const;
};

class ChangesInDoubt : public DoubtLedger<ChangeInDoubt> {
  public:
    static constexpr const char* kFileName = "changes-in-doubt.json";

    explicit ChangesInDoubt(QString stateDir)
        : DoubtLedger(std::move(stateDir), kFileName, "ledger of changes in doubt") {}
};

} // namespace rollterm
