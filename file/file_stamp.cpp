/*
 * Tells whether a file on disk still holds the content a stamp recorded. StatStamp takes size and
 * times before a read or write, FileHasher fingerprints the bytes handed in, and FinishStamp joins
 * the two. StampStillHolds compares a fresh StatStamp with the stamp, trusting agreeing times only
 * when the stamp was taken well after them, and otherwise rereads and hashes the file.
 */
#include "file/file_stamp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <new>

#include "platform/regular_file.h"

// The only user of xxhash.
#include <xxhash.h>

namespace {

// How long after a file's last change a stamp must have been taken for the
// times alone to be trusted: far above any file system's clock tick.
constexpr qint64 RacyWindow = 2000;  // ms

QByteArray Sha1Of(QFile& file) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // On a read error the result is empty, which never equals a 20-byte stamp hash.
  return hash.addData(&file) ? hash.result() : QByteArray();
}

}  // namespace

struct FileHasher::State {
  State() : xxh(XXH3_createState()) {
    // Throwing here means a FileHasher never holds a null state.
    if (!xxh) throw std::bad_alloc();
    XXH3_64bits_reset(xxh);
  }
  ~State() { XXH3_freeState(xxh); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  XXH3_state_t* xxh;
};

FileHasher::FileHasher() : state_(std::make_unique<State>()) {}
FileHasher::~FileHasher() = default;

void FileHasher::Add(const char* bytes, qint64 size) {
  XXH3_64bits_update(state_->xxh, bytes, size_t(size));
  size_ += size;
}

QByteArray FileHasher::Result() const {
  XXH64_canonical_t canonical;
  // Canonical form gives the same byte order on every platform.
  XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(state_->xxh));
  return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

FileStamp StatStamp(const QString& path) {
  FileStamp stamp;
  stamp.seenAt = QDateTime::currentMSecsSinceEpoch();
  const QFileInfo info(path);
  // A missing file keeps size -1 and zero times.
  if (!info.exists()) return stamp;
  stamp.size = info.size();
  stamp.time = info.lastModified().toMSecsSinceEpoch();
  stamp.changeTime = info.metadataChangeTime().toMSecsSinceEpoch();
  return stamp;
}

FileStamp FinishStamp(const FileStamp& before, const FileHasher& hasher) {
  FileStamp stamp = before;
  stamp.size = hasher.Size();
  stamp.hash = hasher.Result();
  return stamp;
}

bool StampStillHolds(const QString& path, const FileStamp& stamp) {
  const FileStamp now = StatStamp(path);
  // A negative size means the file is gone, so even a stamp of no file never holds.
  if (now.size != stamp.size || now.size < 0) return false;
  // Example: a stamp seen at 10000 with both times at 7000 trusts the times (3000 > 2000); a
  // changeTime of 0 always rereads.
  if (now.time == stamp.time && stamp.changeTime != 0 && now.changeTime == stamp.changeTime &&
      stamp.seenAt - stamp.changeTime > RacyWindow && stamp.seenAt - stamp.time > RacyWindow)
    return true;
  QFile file;
  if (!OpenRegularFileForReading(file, path)) return false;
  if (stamp.hash.size() == 20) return Sha1Of(file) == stamp.hash;  // a stamp from an older journal
  FileHasher hasher;
  QByteArray buffer(256 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 got = file.read(buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) break;
    hasher.Add(buffer.constData(), got);
  }
  // Comparing sizes also catches a file that grew or shrank during the read.
  return hasher.Size() == stamp.size && hasher.Result() == stamp.hash;
}
