/*
 * Finds a file in a directory regardless of the case of its name, and cuts a file name down to its
 * directory by POSIX or Windows rules. The platform the program is built for picks which rule
 * DirectoryPart uses.
 */
#include "platform/file_names.h"

#include <QDir>
#include <QFileInfo>

QString FindFileNoCase(const QString& dir, const QString& name) {
  const QDir directory(dir);
  const QString exact = directory.filePath(name);
  if (QFileInfo::exists(exact)) return exact;
  // Reached only when the exact path is missing. Entries are sorted by name, so when several
  // spellings match, name order alone decides which is returned.
  const QStringList entries =
      directory.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return directory.filePath(entry);
  return exact;
}

QString PosixDirectoryPart(const QString& fileName) {
  const qsizetype last = fileName.lastIndexOf(QLatin1Char('/'));
  if (last < 0) return QString();
  return last == 0 ? QStringLiteral("/") : fileName.left(last);
}

QString WindowsDirectoryPart(const QString& fileName) {
  const qsizetype last = qMax(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char(':')));
  if (last < 0) return QString();
  QString dir = fileName.left(last + 1);
  if (dir.endsWith(QLatin1Char('\\')) && dir.size() >= 2 && dir[dir.size() - 2] != QLatin1Char(':') &&
      dir[dir.size() - 2] != QLatin1Char('\\'))
    dir.chop(1);
  return dir;
}

QString DirectoryPart(const QString& fileName) {
#ifdef Q_OS_WIN
  return WindowsDirectoryPart(fileName);
#else
  return PosixDirectoryPart(fileName);
#endif
}
