/*
 * Keeps the waiting roll numbers as one UTF-8 line each in a text file, which is the only state:
 * every call reads the file again, and every change rewrites the whole list. `waiting` trims and
 * de-duplicates the lines; `add` and `remove` build on it and save through `write`.
 */
#include "labels/label_ledger.h"

#include "frame/log_categories.h"
#include "frame/state_file.h"

#include <QDir>

namespace rollterm {

LabelLedger::LabelLedger(QString stateDir)
    : dir_(std::move(stateDir)), path_(QDir(dir_).filePath(QLatin1String(kFileName))) {}

QStringList LabelLedger::waiting() const {
    const std::optional<QByteArray> content = readStateFile(path_, lcLabels(), "label ledger");
    if (!content) return {};
    QStringList rolls;
    // Blank lines and repeats are dropped and first-seen order is kept, so "A\n A\n\nB\n" gives
    // [A, B].
    for (const QByteArray& line : content->split('\n')) {
        const QString roll = QString::fromUtf8(line).trimmed();
        if (!roll.isEmpty() && !rolls.contains(roll)) rolls << roll;
    }
    return rolls;
}

bool LabelLedger::add(const QString& rollNumber) {
    const QString roll = rollNumber.trimmed();
    // A blank roll number counts as noted and writes nothing.
    if (roll.isEmpty()) return true;
    QStringList rolls = waiting();
    if (rolls.contains(roll)) return true;
    rolls << roll;
    if (!write(rolls)) return false;
    qCWarning(lcLabels, "label of roll %s is waiting in the label ledger (%lld waiting)", qPrintable(roll),
              static_cast<long long>(rolls.size()));
    return true;
}

bool LabelLedger::remove(const QString& rollNumber) {
    QStringList rolls = waiting();
    // `removeAll` returns how many were removed, so a roll that was not waiting leaves the file
    // untouched.
    if (!rolls.removeAll(rollNumber.trimmed())) return true;
    return write(rolls);
}

// Every roll, the last included, ends with '\n'; an empty list writes an empty file.
bool LabelLedger::write(const QStringList& rolls) {
    QByteArray content;
    for (const QString& roll : rolls)
        content += roll.toUtf8() + '\n';
    return writeStateFile(dir_, path_, content, lcLabels(), "label ledger");
}

} // namespace rollterm
