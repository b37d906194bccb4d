#include "labels/label_ledger.h"

#include "frame/log_categories.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtGlobal>

namespace rollterm {

LabelLedger::LabelLedger(QString stateDir)
    : dir_(std::move(stateDir)), path_(QDir(dir_).filePath(QLatin1String(kFileName))) {}

QStringList LabelLedger::waiting() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qCWarning(lcLabels, "label ledger %s cannot be read: %s", qPrintable(path_),
                      qPrintable(file.errorString()));
        return {};
    }
    QStringList rolls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString roll = QString::fromUtf8(line).trimmed();
        if (!roll.isEmpty() && !rolls.contains(roll)) rolls << roll;
    }
    return rolls;
}

bool LabelLedger::add(const QString& rollNumber) {
    const QString roll = rollNumber.trimmed();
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
    if (!rolls.removeAll(rollNumber.trimmed())) return true;
    return write(rolls);
}

bool LabelLedger::write(const QStringList& rolls) {
    // A whole new file each time: a power cut leaves either the old or the new ledger, never half of one.
    if (!QDir().mkpath(dir_)) {
        qCWarning(lcLabels, "label ledger folder %s cannot be created", qPrintable(dir_));
        return false;
    }
    QSaveFile file(path_);
    QByteArray content;
    for (const QString& roll : rolls)
        content += roll.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        qCWarning(lcLabels, "label ledger %s cannot be written: %s", qPrintable(path_),
                  qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace rollterm
