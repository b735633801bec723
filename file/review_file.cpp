/*
 * Stores a translation's review marks and notes in a file of their own and reads them back. The
 * writer lays out a 16-byte header (magic, version, body size, CRC-32 of the body) and a body
 * holding a game fingerprint, the marks in ascending order and then the notes. Each mark carries a
 * fingerprint of the English text it was set on, and each note a fingerprint of its monster's
 * name. ReviewKeysOf builds those fingerprints, and the same keys must be passed to ReviewBytes
 * and to ReadReview. On reading, an entry whose fingerprint no longer matches is counted in
 * dropped rather than refused. A game fingerprint that does not match refuses the whole file as
 * OtherGame.
 */
#include "file/review_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <zlib.h>

#include "file/file_stamp.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

const char Magic[4] = {'K', 'M', 'D', 'R'};
constexpr qsizetype HeaderSize = 16;
constexpr qsizetype HashSize = 8;
// A note within ReviewNoteLimit UTF-16 units never needs more than 4 UTF-8 bytes per unit, so a
// larger size field is refused before any bytes are taken.
constexpr quint32 NoteByteLimit = 4 * ReviewNoteLimit;

quint32 Crc32(const QByteArray& data) {
  return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

QByteArray HashOf(const QByteArray& bytes) {
  FileHasher hasher;
  hasher.Add(bytes.constData(), bytes.size());
  return hasher.Result();
}

// Writes value in little-endian order whatever the host, matching the qFromLittleEndian reads in
// Reader and ReadReview.
template <class T>
void Put(QByteArray& out, T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  out.append(bytes, sizeof(T));
}

// Takes fields off the body; every taker fails once a field runs past the end.
class Reader {
 public:
  // Holds only a pointer into bytes, so the array must outlive the reader.
  explicit Reader(const QByteArray& bytes) : data_(bytes.constData()), left_(bytes.size()) {}
  template <class T>
  bool Int(T& value) {
    if (left_ < qsizetype(sizeof(T))) return false;
    value = qFromLittleEndian<T>(data_);
    Skip(sizeof(T));
    return true;
  }
  // A negative size or one past what is left fails without moving, so a forged size field cannot
  // read beyond the body.
  bool Raw(QByteArray& bytes, qsizetype size) {
    if (size < 0 || size > left_) return false;
    bytes = QByteArray(data_, size);
    Skip(size);
    return true;
  }
  bool AtEnd() const { return left_ == 0; }

 private:
  void Skip(qsizetype n) {
    data_ += n;
    left_ -= n;
  }
  const char* data_;
  qsizetype left_;
};

bool NoteStorable(const QString& note) { return note.size() <= ReviewNoteLimit && !note.contains(QChar(0)); }

// The body's marks and notes into read.marks; false when the body is not one
// the writer makes.
bool ReadBody(const QByteArray& body, const ReviewKeys& keys, ReviewRead& read, bool& otherGame) {
  Reader r(body);
  QByteArray game;
  if (!r.Raw(game, HashSize)) return false;
  // Empty keys skip every fingerprint comparison, so nothing is dropped and any game is accepted.
  const bool checked = !keys.game.isEmpty();
  if (checked && game != keys.game) {
    otherGame = true;
    return false;
  }
  qint16 count = 0;
  // Each monster has two pages, so more than 2 * MonsterCount marks cannot come from the writer.
  if (!r.Int(count) || count < 0 || count > 2 * MonsterCount) return false;
  int previous = -1;
  for (int k = 0; k < count; ++k) {
    qint16 index = 0;
    quint8 page = 0, state = 0;
    QByteArray english;
    if (!r.Int(index) || !r.Int(page) || !r.Int(state) || !r.Raw(english, HashSize)) return false;
    if (index < 0 || index >= MonsterCount || page > 1 ||
        (state != quint8(ReviewState::NeedsReview) && state != quint8(ReviewState::Reviewed)))
      return false;
    // Keys must rise strictly. Index 5 page 1 gives 11, and a following 6/0 gives 12 and passes. A
    // repeated 5/1 (11) or a 5/0 after it (10) fails.
    const int key = index * 2 + page;
    if (key <= previous) return false;
    previous = key;
    // A mark set on English text that has since changed is left out, but parsing goes on, so later
    // entries still count.
    if (checked && english != keys.english[size_t(index)][page]) {
      ++read.dropped;
      continue;
    }
    read.marks.SetState(index, page == 1, ReviewState(state));
  }
  if (!r.Int(count) || count < 0 || count > MonsterCount) return false;
  previous = -1;
  for (int k = 0; k < count; ++k) {
    qint16 index = 0;
    QByteArray name, bytes;
    quint32 size = 0;
    if (!r.Int(index) || !r.Raw(name, HashSize) || !r.Int(size)) return false;
    // Indices must rise strictly and a note must have at least one byte, because the writer skips
    // empty notes.
    if (index <= previous || index >= MonsterCount || size == 0 || size > NoteByteLimit ||
        !r.Raw(bytes, qsizetype(size)))
      return false;
    previous = index;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString note = decoder.decode(bytes);
    // Stateless decoding reports a truncated sequence such as a lone 0xD0 as an error instead of
    // carrying it over.
    if (decoder.hasError() || !NoteStorable(note) || note.isEmpty()) return false;
    if (checked && name != keys.name[size_t(index)]) {
      ++read.dropped;
      continue;
    }
    read.marks.notes[size_t(index)] = note;
  }
  // Trailing bytes after the last note make the body one the writer does not make.
  return r.AtEnd();
}

}  // namespace

ReviewKeys ReviewKeysOf(const std::function<AnsiString(int, bool)>& english,
                        const std::function<AnsiString(int)>& name) {
  ReviewKeys keys;
  QByteArray names;
  for (int i = 0; i < MonsterCount; ++i) {
    const AnsiString n = name(i);
    keys.name[size_t(i)] = HashOf(n);
    names += n;
    // The NUL after each name keeps "ab","c" and "a","bc" from hashing to the same game
    // fingerprint.
    names += '\0';
    keys.english[size_t(i)] = {HashOf(english(i, false)), HashOf(english(i, true))};
  }
  keys.game = HashOf(names);
  return keys;
}

QString ReviewPathFor(const QString& translationPath) { return translationPath + QStringLiteral(".review"); }

QByteArray ReviewBytes(const ReviewMarks& marks, const ReviewKeys& keys) {
  // Truncating or padding every fingerprint to HashSize keeps each field exactly the width
  // ReadBody takes.
  QByteArray body = keys.game.leftJustified(HashSize, '\0', true);
  QByteArray entries;
  qint16 count = 0;
  // Walking index then page yields the strictly rising keys that ReadBody demands. Only
  // NeedsReview and Reviewed are stored.
  for (int i = 0; i < MonsterCount; ++i)
    for (int page = 0; page < 2; ++page) {
      const ReviewState s = marks.State(i, page == 1);
      if (s != ReviewState::NeedsReview && s != ReviewState::Reviewed) continue;
      Put(entries, qint16(i));
      Put(entries, quint8(page));
      Put(entries, quint8(s));
      entries += keys.english[size_t(i)][page].leftJustified(HashSize, '\0', true);
      ++count;
    }
  Put(body, count);
  body += entries;
  entries.clear();
  count = 0;
  for (int i = 0; i < MonsterCount; ++i) {
    const QString& note = marks.notes[size_t(i)];
    if (note.isEmpty()) continue;
    // One unstorable note fails the whole write with empty bytes, which SaveReviewFile turns into
    // its error text.
    if (!NoteStorable(note)) return QByteArray();
    const QByteArray utf8 = note.toUtf8();
    Put(entries, qint16(i));
    entries += keys.name[size_t(i)].leftJustified(HashSize, '\0', true);
    Put(entries, quint32(utf8.size()));
    entries += utf8;
    ++count;
  }
  Put(body, count);
  body += entries;

  QByteArray out(Magic, 4);
  Put(out, ReviewVersion);
  Put(out, quint32(body.size()));
  Put(out, Crc32(body));
  return out + body;
}

QString SaveReviewFile(const QString& path, const ReviewMarks& marks, const ReviewKeys& keys) {
  const QByteArray bytes = ReviewBytes(marks, keys);
  if (bytes.isEmpty()) return QStringLiteral("заметка длиннее %1 символов или содержит нулевой символ").arg(ReviewNoteLimit);
  return WriteFileAtomically(path, bytes);
}

ReviewRead ReadReview(const QByteArray& bytes, const ReviewKeys& keys) {
  ReviewRead read;
  read.kind = ReviewRead::Kind::Damaged;
  if (bytes.size() < HeaderSize || !bytes.startsWith(QByteArray(Magic, 4))) return read;
  const qint32 version = qFromLittleEndian<qint32>(bytes.constData() + 4);
  const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + 8);
  const quint32 checksum = qFromLittleEndian<quint32>(bytes.constData() + 12);
  // The file length must equal the header plus the stated size exactly, so a cut or extended file
  // is Damaged before the checksum.
  if (version != ReviewVersion || size > ReviewBodyLimit || bytes.size() - HeaderSize != qsizetype(size)) return read;
  const QByteArray body = bytes.mid(HeaderSize);
  if (Crc32(body) != checksum) return read;
  bool otherGame = false;
  if (!ReadBody(body, keys, read, otherGame)) {
    // Resetting discards any marks taken before the failure, so a refused body yields no partial
    // state.
    read = ReviewRead{};
    read.kind = otherGame ? ReviewRead::Kind::OtherGame : ReviewRead::Kind::Damaged;
    return read;
  }
  read.kind = ReviewRead::Kind::Read;
  return read;
}

ReviewRead ReadReviewFile(const QString& path, const ReviewKeys& keys) {
  const QFileInfo info(path);
  // A missing file yields a default result, while a dangling symlink goes on to the open and is
  // judged there.
  if (!info.exists() && !info.isSymLink()) return ReviewRead{};
  ReviewRead damaged;
  damaged.kind = ReviewRead::Kind::Damaged;
  QFile file;
  if (!OpenRegularFileForReading(file, path)) return damaged;
  // Size first: a file past the largest legal one is refused unread.
  if (file.size() > HeaderSize + qint64(ReviewBodyLimit)) return damaged;
  // Reading one byte past the largest legal size means a file that grew after the size check fails
  // ReadReview's exact-length test.
  const QByteArray bytes = file.read(HeaderSize + qint64(ReviewBodyLimit) + 1);
  return ReadReview(bytes, keys);
}

QString KeepReviewAside(const QString& path) {
  QString target = path + QStringLiteral(".damaged");
  // Tries .damaged, then .damaged-2 up to .damaged-1000. Once all are taken, or the rename fails,
  // it returns an empty string.
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
    if (n > 1000) return QString();
    target = path + QStringLiteral(".damaged-%1").arg(n);
  }
  return QFile::rename(path, target) ? target : QString();
}
