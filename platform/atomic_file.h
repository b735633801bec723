#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

class QLockFile;

// Every file of the user's own (the recovery journal, the word list) and
// every file a tool writes goes through here, so that no failure of the
// system can leave a short or empty file in the old one's place.

// Writes bytes to path atomically: they go to a new file beside it, written
// without a buffer (a full disk or the file size limit fails the write that
// meets it, not a flush after it), synced to the disk, and only then put in
// the old file's place. The target's folder must be there already. A target
// that exists and is not a regular file (or a link to one) is refused.
// Returns an empty string on success, else the reason (without the path);
// the old file is then as it was and nothing is left beside it.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);
// The same with the bytes written by write into the new file (unbuffered,
// open for writing, and seekable), piece by piece, so that a large file is
// never whole in memory; write returns false when a write failed or the
// content cannot be made, and nothing is then put in place.
QString WriteFileAtomically(const QString& path, const std::function<bool(QIODevice& file)>& write);

// Takes lock (a QLockFile on some path) within timeoutMs. A lock file that
// is not a regular file (a FIFO, which QLockFile would open and wait on for
// ever; a directory) is never taken and never waited on. Returns an empty
// string when the lock is held, else the reason, in Russian.
QString TryLockRegular(QLockFile& lock, const QString& lockPath, int timeoutMs);
