#pragma once
// Refuses a second running copy of the terminal on the same machine: a lock file in the runtime directory.

#include <QLockFile>
#include <QString>

#include <memory>

namespace rollterm {

class SingleInstanceGuard {
  public:
    // lockDir: where the lock lives (default: the user's runtime directory).
    explicit SingleInstanceGuard(const QString& lockDir = {});
    // True when this process holds the lock (no other copy is running).
    bool acquire();

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace rollterm
