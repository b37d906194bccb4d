#pragma once
// The ledger of rolls in doubt: rolls whose save lost the link to the server while it was being committed and
// whose outcome could not be decided. Each entry keeps every value the terminal wrote for the roll, so that
// whether the roll is stored can later be told from the stored row itself (never from its number alone: another
// terminal may have stored a roll of its own under that number). The ledger lives in the terminal's state folder
// beside the label ledger, survives a restart, and is shown on the start panel until each roll is settled.
//
// A damaged ledger file is never thrown away: it is set aside under another name (logged) and a new ledger
// begins, so that IT staff can still read what it held.

#include "terminal/roll_insert.h"

#include <QDateTime>
#include <QList>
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
};

class RollsInDoubt {
  public:
    static constexpr const char* kFileName = "rolls-in-doubt.json";

    explicit RollsInDoubt(QString stateDir);

    // The rolls in doubt, oldest first; the file is read each time (it is small). A damaged file is set aside.
    QList<RollInDoubt> entries();
    qsizetype count() { return entries().size(); }

    // Keeps a roll in doubt (an entry of the same roll number is replaced). False if the file could not be
    // written (logged).
    bool add(const RollInDoubt& roll);
    // A settled roll leaves the ledger. False if the file could not be written (logged).
    bool remove(const QString& rollNumber);

    QString filePath() const { return path_; }

  private:
    // The entries; nothing when the file exists but cannot be read or set aside.
    std::optional<QList<RollInDoubt>> load();
    bool write(const QList<RollInDoubt>& rolls);

    QString dir_;
    QString path_;
};

} // namespace rollterm
