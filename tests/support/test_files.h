#pragma once
// Files for tests: a fresh temporary folder per test, and the paths of the build and source trees.

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace rollterm::testing {

QString buildDir();                       // the CMake build tree (for the project's programs)
QString sourceDir();                      // the source tree
QString programPath(const QString& name); // a program built by the project, e.g. "rollterm-siteconf"
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// The user running the tests (root in CI): rollterm --check looks with that user's rights when given
// "--check-user" and it, since the service's user may not exist on a build machine.
QString currentUser();

} // namespace rollterm::testing
