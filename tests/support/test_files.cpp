/*
 * Gives tests the build and source tree paths fixed at compile time, the path of a built program
 * under src/app, whole-file reading and writing, and the effective user's account name.
 */
#include "support/test_files.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace rollterm::testing {

QString buildDir() {
    return QStringLiteral(ROLLTERM_BUILD_DIR);
}
QString sourceDir() {
    return QStringLiteral(ROLLTERM_SOURCE_DIR);
}
QString programPath(const QString& name) {
    return buildDir() + QStringLiteral("/src/app/") + name;
}

void writeFile(const QString& path, const QByteArray& content) {
    // Missing parent folders are made first. A file that cannot be opened throws instead of
    // failing the test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
    f.write(content);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString currentUser() {
    const passwd* account = ::getpwuid(::geteuid());
    // Empty when the effective user id has no account entry.
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

} // namespace rollterm::testing
