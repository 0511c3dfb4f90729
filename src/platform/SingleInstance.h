#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace hv {

// One running program per user. The lock is a file in the user's runtime
// folder that records the holder's process id; a lock whose holder has died
// (a crash, a kill -9) is taken over, so it never blocks the next start.
class TSingleInstanceLock {
 public:
  explicit TSingleInstanceLock(const QString& Name = QStringLiteral("viridor"));
  // True when this process now holds the lock; false when another running
  // instance does.
  bool TryAcquire();
  QString FilePath() const { return Path_; }

 private:
  QString Path_;
  std::unique_ptr<QLockFile> Lock_;
};

}  // namespace hv
