#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

// What this editor last saw of a translation file on disk: enough to tell,
// before writing over it, whether another program changed it since. Taken
// from the bytes the reader and the writer pass anyway, never by reading the
// file again.
struct FileStamp {
  qint64 size = -1;  // -1: there was no file
  qint64 time = 0;   // modification time, ms since 1970 UTC
  // XXH3-64 of the content (8 bytes, canonical order); 20 bytes are the
  // SHA-1 of a stamp kept by an older journal.
  QByteArray hash;
  // Not journalled: the status change time as seen (ms; 0 unknown) and when
  // the stamp was taken, for the check that trusts the times alone.
  qint64 changeTime = 0;
  qint64 seenAt = 0;

  bool operator==(const FileStamp& o) const { return size == o.size && time == o.time && hash == o.hash; }
};

// The fingerprint of bytes handed in pieces.
class FileHasher {
 public:
  FileHasher();
  ~FileHasher();
  FileHasher(const FileHasher&) = delete;
  FileHasher& operator=(const FileHasher&) = delete;
  void Add(const char* bytes, qint64 size);
  qint64 Size() const { return size_; }
  QByteArray Result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  qint64 size_ = 0;
};

// The times of path as they are now (size -1 and no times when nothing is
// there); hash empty. Take it before reading, so that a change during the
// read shows as a change of time.
FileStamp StatStamp(const QString& path);
// A stamp of bytes as read or written: before's times, the hasher's size and hash.
FileStamp FinishStamp(const FileStamp& before, const FileHasher& hasher);

// True when the file at path still holds what stamp describes. A size that
// differs answers without reading; so do a size and both times that agree
// with a stamp taken well after the file's last change (a rewrite in the same
// tick of the file system's clock cannot hide then). Anything else is
// decided by the content, read once, and only from a regular file (never
// waiting on a FIFO). A file that is gone or cannot be read is a change.
bool StampStillHolds(const QString& path, const FileStamp& stamp);
