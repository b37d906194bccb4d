#pragma once
// The ledger of labels still to print: the roll numbers whose label could not be printed (printer missing,
// off or refusing), kept in a small text file in the terminal's state folder so they survive a restart. A
// label that prints leaves the ledger, whichever way it was printed (after the save, from the shift list,
// from the reprint by barcode, or from the start panel's reminder).
//
// The ledger never stands in the way of a roll: a file that cannot be written is logged and the terminal
// goes on (the roll itself is already in the database).

#include <QString>
#include <QStringList>

namespace rollterm {

class LabelLedger {
  public:
    static constexpr const char* kFileName = "labels-waiting.txt";

    // The ledger file in `stateDir` (created with the file when the first label waits).
    explicit LabelLedger(QString stateDir);

    // Roll numbers waiting for their label, oldest first; the file is read each time (it is small).
    QStringList waiting() const;
    qsizetype count() const { return waiting().size(); }

    // Notes a roll whose label was not printed (once, however often it fails). False if the file could not
    // be written (logged).
    bool add(const QString& rollNumber);
    // A label printed: the roll leaves the ledger. False if the file could not be written (logged).
    bool remove(const QString& rollNumber);

    QString filePath() const { return path_; }

  private:
    bool write(const QStringList& rolls);

    QString dir_;
    QString path_;
};

} // namespace rollterm
