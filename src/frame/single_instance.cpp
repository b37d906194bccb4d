#include "frame/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace rollterm {

SingleInstanceGuard::SingleInstanceGuard(const QString& lockDir) {
    QString dir = lockDir;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(QStringLiteral("rollterm.lock"));
}

bool SingleInstanceGuard::acquire() {
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // a lock left by a crashed copy is taken over once its process is gone
    return lock_->tryLock(0);
}

} // namespace rollterm
