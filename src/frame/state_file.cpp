/*
 * Writes and reads the state folder's files, logging each failure under the caller's category with
 * the caller's label. A write creates the folder, then goes through QSaveFile, which replaces the
 * target only on commit. A read returns empty content for a missing file and nullopt for one that
 * cannot be read.
 */
#include "frame/state_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace rollterm {

bool writeStateFile(const QString& dir, const QString& path, const QByteArray& content,
                    const QLoggingCategory& category, const char* what) {
    if (!QDir().mkpath(dir)) {
        qCWarning(category, "%s folder %s cannot be created", what, qPrintable(dir));
        return false;
    }
    QSaveFile file(path);
    // A short write counts as a failure; an uncommitted QSaveFile leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        qCWarning(category, "%s %s cannot be written: %s", what, qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

std::optional<QByteArray> readStateFile(const QString& path, const QLoggingCategory& category, const char* what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists()) return QByteArray();
        qCWarning(category, "%s %s cannot be read: %s", what, qPrintable(path), qPrintable(file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace rollterm
