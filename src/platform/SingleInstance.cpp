#include "platform/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace hv {

TSingleInstanceLock::TSingleInstanceLock(const QString& Name) {
  QString Dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (Dir.isEmpty()) Dir = QDir::tempPath();
  QDir().mkpath(Dir);
  Path_ = QDir(Dir).filePath(Name + QStringLiteral(".lock"));
}

bool TSingleInstanceLock::TryAcquire() {
  if (Lock_ && Lock_->isLocked()) return true;
  Lock_ = std::make_unique<QLockFile>(Path_);
  // Never stale by age: only a holder that no longer runs gives the lock up.
  Lock_->setStaleLockTime(0);
  return Lock_->tryLock(0);
}

}  // namespace hv
