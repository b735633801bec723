/*
 * Opens only regular files for reading, tells whether a path is free or holds a regular file,
 * compares two paths by file identity, and words an open failure in Russian. On Unix the checks
 * use the opened descriptor or stat, and elsewhere they use QFileInfo.
 */
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool OpenRegularFileForReading(QFile& file, const QString& path, QIODevice::OpenMode extra) {
#ifdef Q_OS_UNIX
  // Checked on the opened descriptor, so that nothing can be swapped in
  // between the check and the read; O_NONBLOCK keeps the open of a FIFO from
  // waiting for its writer.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const int flags = fcntl(fd, F_GETFL);
  // Any failing step closes the descriptor here. Once file.open succeeds, AutoCloseHandle hands
  // the descriptor to file. O_NONBLOCK is cleared first so that later reads block the way ordinary
  // reads do.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      !file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
#else
  // With no descriptor check, the file type is tested by name before the open.
  if (!QFileInfo(path).isFile()) return false;
  file.setFileName(path);
  return file.open(QIODevice::ReadOnly | extra);
#endif
}

bool IsRegularFileOrAbsent(const QString& path) {
  const QFileInfo info(path);
  return !info.exists() || info.isFile();
}

bool IsSameFile(const QString& a, const QString& b) {
  // An empty path never names a file, so it never counts as the same as another path.
  if (a.isEmpty() || b.isEmpty()) return false;
#ifdef Q_OS_UNIX
  struct stat sa {}, sb {};
  // The same device and inode mean one file, whatever links lead to it, since stat follows links.
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
  // A path that does not resolve gives an empty canonical path and so never matches.
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

QString OpenFailure(const QString& path) {
  const QString notRegular = QStringLiteral("это не обычный файл");
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
    switch (errno) {
      case ENOENT:
        return QStringLiteral("нет такого файла");
      case ELOOP:
        return QStringLiteral("символические ссылки на пути замкнуты в кольцо");
      case ENOTDIR:
        return QStringLiteral("часть пути не папка");
      case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
      default:
        // Every other stat error, including EACCES, is reported as no access.
        return QStringLiteral("нет доступа");
    }
  }
  if (!S_ISREG(st.st_mode)) return notRegular;
  // The file exists and is regular, so the failure is put down to access.
  return QStringLiteral("нет доступа");
#else
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("нет такого файла");
  if (!info.isFile()) return notRegular;
  return QStringLiteral("нет доступа");
#endif
}
