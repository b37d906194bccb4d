#pragma once
// The ledger of rolls in doubt: rolls whose save lost the link to the server while it was being committed and
// whose outcome could not be decided. Each entry keeps every value the terminal wrote for the roll, so that
// whether the roll is stored can later be told from the stored row itself (never from its number alone: another
// terminal may have stored a roll of its own under that number). The ledger lives in the terminal's state folder
// beside the label ledger, survives a restart, and is shown on the start panel until each roll is settled.

#include "terminal/doubt_ledger.h"
#include "terminal/roll_insert.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace rollterm {

struct RollInDoubt {
    QString rollNumber;
    QString machineCode, jobDate, shiftCode, orderSerial;
    QString lotNumber, rollCount, rpm;
    double billedWeight = 0, scaleWeight = 0;
    QString inspectionRoom, workerCode;
    QDateTime when; // when the save was tried (the terminal's clock)
    friend bool operator==(const RollInDoubt&, const RollInDoubt&) = default;

    // The roll as the terminal wrote it, kept with the time of the save; and back, to check it against its row.
    static RollInDoubt of(const RollRecord& roll, const QDateTime& when);
    RollRecord record() const;

    // As kept in the ledger file; nothing when a value the terminal writes is missing.
    QJsonObject toJson() const;
    static std::optional<RollInDoubt> fromJson(const QJsonObject& o);
    QString key() const { return rollNumber; }
    QString describe() const { return QStringLiteral("roll ") + rollNumber + QStringLiteral(" machine ") + machineCode; }
};

class RollsInDoubt : public DoubtLedger<RollInDoubt> {
  public:
    static constexpr const char* kFileName = "rolls-in-doubt.json";

    explicit RollsInDoubt(QString stateDir)
        : DoubtLedger(std::move(stateDir), kFileName, "ledger of rolls in doubt") {}
};

} // namespace rollterm
