/*
 * Reads and writes the JSON file behind a DoubtLedger, and logs each entry it keeps. load accepts
 * the file only when all of it parses as an array of objects that the caller's check passes. A
 * file that fails is renamed aside with a time stamp and an empty list is returned, so add starts
 * a new file. When the rename fails, load returns nothing, which stops add and remove from writing
 * over the file.
 */
#include "terminal/doubt_ledger.h"

#include "frame/log_categories.h"
#include "frame/state_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace rollterm {

DoubtLedgerFile::DoubtLedgerFile(QString stateDir, const char* fileName, const char* what)
    : dir_(std::move(stateDir)), path_(QDir(dir_).filePath(QLatin1String(fileName))), what_(what) {}

std::optional<QList<QJsonObject>>
DoubtLedgerFile::load(const std::function<bool(const QJsonObject&)>& valid) const {
    const std::optional<QByteArray> content = readStateFile(path_, lcTerminal(), what_);
    if (!content) return std::nullopt;
    // An empty file is an empty ledger; fromJson would report it as a parse error.
    if (content->isEmpty()) return QList<QJsonObject>();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*content, &error);
    QList<QJsonObject> entries;
    bool whole = error.error == QJsonParseError::NoError && doc.isArray();
    // A non-array document yields an empty array here, so the loop is skipped. The first bad
    // element stops it, so a partly valid file is never returned in part.
    for (const QJsonValue& v : doc.array()) {
        whole = whole && v.isObject() && valid(v.toObject());
        if (!whole) break;
        entries << v.toObject();
    }
    if (whole) return entries;
    // Kept aside, not lost: the writes it names still need to be looked at.
    const QString aside = path_ + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool moved = QFile::rename(path_, aside);
    qCCritical(lcTerminal, "%s %s is damaged (%s); %s", what_, qPrintable(path_),
               qPrintable(error.error != QJsonParseError::NoError ? error.errorString()
                                                                   : QStringLiteral("an entry lacks a value")),
               moved ? qPrintable(QStringLiteral("kept aside as ") + aside)
                     : "it could not be set aside and is left as it is");
    if (!moved) return std::nullopt;
    return QList<QJsonObject>();
}

bool DoubtLedgerFile::write(const QList<QJsonObject>& entries) const {
    QJsonArray a;
    for (const QJsonObject& o : entries)
        a.append(o);
    return writeStateFile(dir_, path_, QJsonDocument(a).toJson(QJsonDocument::Indented), lcTerminal(), what_);
}

void DoubtLedgerFile::logKept(const QString& entry, qsizetype count) const {
    qCWarning(lcTerminal, "%s is kept in the %s (%lld in doubt)", qPrintable(entry), what_,
              static_cast<long long>(count));
}

} // namespace rollterm
