/*
 * Writes a file through QSaveFile, so the old content stays until the new one is complete, synced
 * and committed. It also takes lock files, only where a regular file or nothing stands. Failures
 * come back as a message, success as an empty string.
 */
#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include "platform/regular_file.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  return WriteFileAtomically(path, [&bytes](QIODevice& file) {
    // write may take only part of the bytes, so the loop goes on from done. A zero or negative
    // count ends it as a failure.
    for (qsizetype done = 0; done < bytes.size();) {
      const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  });
}

QString WriteFileAtomically(const QString& path, const std::function<bool(QIODevice& file)>& write) {
  if (!IsRegularFileOrAbsent(path)) return QStringLiteral("это не обычный файл");
  // QSaveFile puts the new file in place at commit() even when the flush of
  // its buffer failed there, and it ignores a failed sync: hence no buffer,
  // and the sync is done (and checked) here before commit().
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  if (!write(file)) {
    // The file's own error is read before cancelWriting, which leaves the target as it was.
    const QString why = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    file.cancelWriting();
    return why.isEmpty() ? QStringLiteral("запись не удалась") : why;
  }
#ifdef Q_OS_UNIX
  // EINVAL and EROFS mean that the file cannot be synced at all, so they do not count as a
  // failure.
  if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
    return why;
  }
#endif
  if (!file.commit()) return file.errorString();
  return {};
}

// The path is checked before tryLock; the lock error then picks which message is returned.
QString TryLockRegular(QLockFile& lock, const QString& lockPath, int timeoutMs) {
  if (!IsRegularFileOrAbsent(lockPath))
    return QStringLiteral("на месте блокировки %1 не обычный файл").arg(QDir::toNativeSeparators(lockPath));
  if (lock.tryLock(timeoutMs)) return {};
  switch (lock.error()) {
    case QLockFile::LockFailedError:
      return QStringLiteral("файл занят другой программой (%1)").arg(QDir::toNativeSeparators(lockPath));
    case QLockFile::PermissionError:
      return QStringLiteral("нет права создать %1").arg(QDir::toNativeSeparators(lockPath));
    default:
      return QStringLiteral("не удалось создать %1").arg(QDir::toNativeSeparators(lockPath));
  }
}
