#include "file/journal_file.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

#include "data/monster_table.h"
#include "file/translation_file.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

const char Magic[4] = {'K', 'M', 'D', 'J'};
constexpr qsizetype HeaderSize = 16;

quint32 Crc32(const char* data, qsizetype size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call; bodies are far below.
  return quint32(crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(size)));
}

// Puts the journal's fields together: all in memory, or, with a device,
// through a buffer of ChunkSize bytes written out whenever it fills, so that
// a journal of many megabytes is never whole in memory. The body's checksum
// is taken piece by piece as it is appended, while the piece is still in the
// cache, rather than in a second pass over megabytes.
class Writer {
 public:
  static constexpr qsizetype ChunkSize = 256 * 1024;

  Writer(qsizetype capacity, QIODevice* device) : device_(device) {
    data_.reserve(device ? qMin(capacity, ChunkSize) : capacity);
  }
  template <class T>
  void Int(T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    Append(bytes, sizeof(T));
  }
  void Bytes(const QByteArray& bytes) {
    Int(quint32(bytes.size()));
    Append(bytes.constData(), bytes.size());
  }
  void Header(const char* bytes, qsizetype size) { data_.append(bytes, size); }
  quint32 Checksum() const { return quint32(crc_); }
  QByteArray& Data() { return data_; }
  // Writes out what is left in the buffer. False when a write failed, then
  // or at any flush before.
  bool Flush() {
    if (device_ && ok_ && !data_.isEmpty()) ok_ = device_->write(data_) == data_.size();
    data_.resize(0);
    return ok_;
  }

 private:
  void Append(const char* bytes, qsizetype size) {
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes), uInt(size));
    if (device_ && data_.size() + size > ChunkSize) Flush();
    data_.append(bytes, size);
  }
  QIODevice* device_;
  bool ok_ = true;
  QByteArray data_;
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

// Takes fields off the body; every taker fails, and keeps failing, once a
// field runs past the end.
class Reader {
 public:
  Reader(const char* data, qsizetype size) : data_(data), left_(size) {}
  template <class T>
  bool Int(T& value) {
    if (left_ < qsizetype(sizeof(T))) return false;
    value = qFromLittleEndian<T>(data_);
    Skip(sizeof(T));
    return true;
  }
  bool Flag(bool& value) {
    quint8 byte = 0;
    if (!Int(byte) || byte > 1) return false;
    value = byte == 1;
    return true;
  }
  bool Bytes(QByteArray& bytes, quint32 limit) {
    quint32 size = 0;
    if (!Int(size) || size > limit || qsizetype(size) > left_) return false;
    bytes = QByteArray(data_, qsizetype(size));
    Skip(size);
    return true;
  }
  bool Utf8(QString& text) {
    QByteArray bytes;
    if (!Bytes(bytes, JournalTextLimit)) return false;
    // A leading BOM is kept as a character: what was read writes back the same.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = decoder.decode(bytes);
    return !decoder.hasError();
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

// Milliseconds from 1970 to the end of the year 9999, the last instant a
// date can show; a time past it (or, for a journal, before 1970) is no time
// this program wrote.
constexpr qint64 LatestTime = 253402300799999;

bool HasNul(const QByteArray& bytes) { return bytes.contains('\0'); }

bool StoredState(ReviewState s) {
  return s == ReviewState::None || s == ReviewState::NeedsReview || s == ReviewState::Reviewed;
}

bool NoteFits(const QString& note) {
  return note.size() <= ReviewNoteLimit && !note.contains(QChar(0)) && quint32(note.toUtf8().size()) <= JournalTextLimit;
}

// The review part's rules: one entry per description and monster, in
// order, each holding something; a reviewed text is the one it was given
// for, and no other state keeps one.
bool ReviewInRange(const JournalState& s) {
  if (s.marks.size() > 2 * MonsterCount || s.notes.size() > MonsterCount) return false;
  int previous = -1;
  for (const JournalMark& m : s.marks) {
    const int key = m.index * 2 + (m.female ? 1 : 0);
    if (m.index < 0 || m.index >= MonsterCount || key <= previous || !StoredState(m.state) || !StoredState(m.saved) ||
        (m.state == ReviewState::None && m.saved == ReviewState::None) ||
        (m.state == ReviewState::Reviewed) == m.reviewedAt.isEmpty() || quint32(m.reviewedAt.size()) > DescriptionLimit ||
        HasNul(m.reviewedAt))
      return false;
    previous = key;
  }
  previous = -1;
  for (const JournalNote& n : s.notes) {
    if (n.index <= previous || n.index >= MonsterCount || (n.note.isEmpty() && n.saved.isEmpty()) || !NoteFits(n.note) ||
        !NoteFits(n.saved))
      return false;
    previous = n.index;
  }
  return true;
}

// What both the writer and the reader demand of a state beyond the sizes of
// its fields: a state outside this is never written, and a journal that
// holds one is damaged (however well its checksum matches). No text holds a
// NUL (no pane can show one, and the translation file ends a text at it),
// the monster whose description the game keeps is never being edited, and both times are real dates.
bool InRange(const JournalState& s) {
  auto fits = [](const QByteArray& text, quint32 limit) { return quint32(text.size()) <= limit && !HasNul(text); };
  if (!fits(s.note, JournalTextLimit) || !fits(s.savedNote, CopyrightLimit) || !fits(s.typedMale, JournalTextLimit) ||
      !fits(s.typedFemale, JournalTextLimit) || (!s.fileHash.isEmpty() && s.fileHash.size() != 8 && s.fileHash.size() != 20) ||
      s.monster < 0 || s.monster >= MonsterCount || s.records.size() > MonsterCount || s.fileSize < -1 ||
      (!s.editing && (!s.typedMale.isEmpty() || !s.typedFemale.isEmpty())) || (s.editing && s.monster == FixedMonster) ||
      s.writtenAt < 0 || s.writtenAt > LatestTime || s.fileTime < -LatestTime || s.fileTime > LatestTime ||
      s.gameFolder.contains(QChar(0)) || s.fileName.contains(QChar(0)))
    return false;
  int previous = -1;
  for (const JournalRecord& r : s.records) {
    if (r.index <= previous || r.index >= MonsterCount) return false;
    for (const AnsiString* t : {&r.textMale, &r.savedMale, &r.textFemale, &r.savedFemale})
      if (!fits(*t, DescriptionLimit)) return false;
    previous = r.index;
  }
  return ReviewInRange(s);
}

// The review part; its values are checked with the rest (InRange).
bool ParseReview(Reader& in, JournalState& s) {
  qint16 count = 0;
  if (!in.Int(count) || count < 0 || count > 2 * MonsterCount) return false;
  s.marks.resize(count);
  for (JournalMark& m : s.marks) {
    quint8 page = 0, state = 0, saved = 0;
    if (!in.Int(m.index) || !in.Int(page) || !in.Int(state) || !in.Int(saved) || page > 1 ||
        !in.Bytes(m.reviewedAt, DescriptionLimit))
      return false;
    m.female = page == 1;
    m.state = ReviewState(state);
    m.saved = ReviewState(saved);
  }
  if (!in.Int(count) || count < 0 || count > MonsterCount) return false;
  s.notes.resize(count);
  for (JournalNote& n : s.notes)
    if (!in.Int(n.index) || !in.Utf8(n.note) || !in.Utf8(n.saved)) return false;
  return true;
}

bool Parse(Reader& in, JournalState& s, qint32 version) {
  qint16 count = 0;
  quint8 page = 0;
  qint32 row = 0;
  if (!in.Int(s.writtenAt) || !in.Utf8(s.gameFolder) || !in.Utf8(s.fileName) || !in.Int(s.fileSize) ||
      !in.Int(s.fileTime) || !in.Bytes(s.fileHash, 20) || !in.Bytes(s.note, JournalTextLimit) ||
      !in.Bytes(s.savedNote, CopyrightLimit) || !in.Int(row) || !in.Int(page) || !in.Flag(s.editing) ||
      !in.Bytes(s.typedMale, JournalTextLimit) || !in.Bytes(s.typedFemale, JournalTextLimit) ||
      !in.Int(count))
    return false;
  if (page > 1 || count < 0 || count > MonsterCount || row < 1 || row > MonsterCount) return false;
  s.monster = row - 1;  // the row the list shows it in
  s.femalePage = page == 1;
  s.records.resize(count);
  int previous = -1;
  for (JournalRecord& r : s.records) {
    if (!in.Int(r.index) || r.index <= previous || r.index >= MonsterCount) return false;
    previous = r.index;
    if (!in.Bytes(r.textMale, DescriptionLimit) || !in.Bytes(r.savedMale, DescriptionLimit) ||
        !in.Bytes(r.textFemale, DescriptionLimit) || !in.Bytes(r.savedFemale, DescriptionLimit))
      return false;
  }
  if (version == 3 && !ParseReview(in, s)) return false;
  return in.AtEnd() && InRange(s);
}

}  // namespace

int JournalState::ChangedDescriptions() const {
  int n = 0;
  for (const JournalRecord& r : records)
    if (r.textMale != r.savedMale || r.textFemale != r.savedFemale) ++n;
  return n;
}

namespace {

// The oldest version that holds the state: review marks and notes are
// stored only by version 3; a fingerprint of the translation file only by
// version 2 and on, and a state with neither (or with a SHA-1 kept from an
// older journal) is written as version 1 always was.
qint32 VersionFor(const JournalState& s) {
  if (!s.marks.isEmpty() || !s.notes.isEmpty()) return 3;
  return s.fileHash.size() == 8 ? 2 : 1;
}

// Writes the journal of s to device, or into the returned bytes without one.
// Empty bytes and false written when s cannot be journalled or a write failed.
QByteArray Emit(const JournalState& s, QIODevice* device, bool& written) {
  written = false;
  if (!InRange(s)) return {};
  const QByteArray folder = s.gameFolder.toUtf8();
  const QByteArray fileName = s.fileName.toUtf8();
  if (quint32(folder.size()) > JournalTextLimit || quint32(fileName.size()) > JournalTextLimit) return {};

  // The body's size is known before its bytes, so it is checked and written
  // first; only the checksum is put in its place once the body is out.
  const qsizetype fixed = 8 + 8 + 8 + 4 + 1 + 1 + 2 + 4 * 7;
  qsizetype body = fixed + folder.size() + fileName.size() + s.fileHash.size() + s.note.size() + s.savedNote.size() +
                   s.typedMale.size() + s.typedFemale.size();
  for (const JournalRecord& r : s.records)
    body += 2 + 16 + r.textMale.size() + r.savedMale.size() + r.textFemale.size() + r.savedFemale.size();
  const qint32 version = VersionFor(s);
  QList<QPair<QByteArray, QByteArray>> notes;  // UTF-8 of each note, now and saved
  if (version == 3) {
    body += 2 + 2;
    for (const JournalMark& m : s.marks) body += 2 + 1 + 1 + 1 + 4 + m.reviewedAt.size();
    for (const JournalNote& n : s.notes) {
      notes.append({n.note.toUtf8(), n.saved.toUtf8()});
      body += 2 + 4 + notes.last().first.size() + 4 + notes.last().second.size();
    }
  }
  if (quint64(body) > JournalBodyLimit) return {};

  Writer out(HeaderSize + body, device);
  char header[HeaderSize] = {};  // the checksum filled in below
  std::memcpy(header, Magic, 4);
  qToLittleEndian(version, header + 4);
  qToLittleEndian(quint32(body), header + 8);
  out.Header(header, HeaderSize);
  out.Int(s.writtenAt);
  out.Bytes(folder);
  out.Bytes(fileName);
  out.Int(s.fileSize);
  out.Int(s.fileTime);
  out.Bytes(s.fileHash);
  out.Bytes(s.note);
  out.Bytes(s.savedNote);
  out.Int(qint32(s.monster + 1));  // the row the list shows it in
  out.Int(quint8(s.femalePage ? 1 : 0));
  out.Int(quint8(s.editing ? 1 : 0));
  out.Bytes(s.typedMale);
  out.Bytes(s.typedFemale);
  out.Int(qint16(s.records.size()));
  for (const JournalRecord& r : s.records) {
    out.Int(r.index);
    out.Bytes(r.textMale);
    out.Bytes(r.savedMale);
    out.Bytes(r.textFemale);
    out.Bytes(r.savedFemale);
  }
  if (version == 3) {
    out.Int(qint16(s.marks.size()));
    for (const JournalMark& m : s.marks) {
      out.Int(m.index);
      out.Int(quint8(m.female ? 1 : 0));
      out.Int(quint8(m.state));
      out.Int(quint8(m.saved));
      out.Bytes(m.reviewedAt);
    }
    out.Int(qint16(s.notes.size()));
    for (qsizetype k = 0; k < s.notes.size(); ++k) {
      out.Int(s.notes[k].index);
      out.Bytes(notes[k].first);
      out.Bytes(notes[k].second);
    }
  }
  char checksum[4];
  qToLittleEndian(out.Checksum(), checksum);
  if (!device) {
    QByteArray& bytes = out.Data();
    Q_ASSERT(bytes.size() == HeaderSize + body);
    std::memcpy(bytes.data() + 12, checksum, 4);
    written = true;
    return bytes;
  }
  written = out.Flush() && device->seek(12) && device->write(checksum, 4) == 4;
  return {};
}

}  // namespace

QByteArray JournalBytes(const JournalState& s) {
  bool written = false;
  return Emit(s, nullptr, written);
}

bool SaveJournal(const QString& path, const JournalState& state) {
  return WriteFileAtomically(path, [&state](QIODevice& file) {
           bool written = false;
           Emit(state, &file, written);
           return written;
         }).isEmpty();
}

bool ReadJournal(const QByteArray& bytes, JournalState& state) {
  if (bytes.size() < HeaderSize || std::memcmp(bytes.constData(), Magic, 4) != 0) return false;
  const char* header = bytes.constData();
  const qint32 version = qFromLittleEndian<qint32>(header + 4);
  if (version < 1 || version > JournalVersion) return false;
  const quint32 body = qFromLittleEndian<quint32>(header + 8);
  if (body > JournalBodyLimit || qsizetype(body) != bytes.size() - HeaderSize) return false;
  if (qFromLittleEndian<quint32>(header + 12) != Crc32(header + HeaderSize, body)) return false;
  Reader in(header + HeaderSize, body);
  JournalState read;
  if (!Parse(in, read, version) || VersionFor(read) != version) return false;
  state = std::move(read);
  return true;
}

bool ReadJournal(QIODevice& file, JournalState& state) {
  // The size is checked before the body is taken, so a damaged size field
  // cannot make the reader allocate more than the limit.
  char header[HeaderSize];
  if (file.read(header, HeaderSize) != HeaderSize) return false;
  const quint32 body = qFromLittleEndian<quint32>(header + 8);
  if (body > JournalBodyLimit) return false;
  QByteArray bytes(header, HeaderSize);
  bytes += file.read(qint64(body) + 1);  // one byte more shows a trailing excess
  return ReadJournal(bytes, state);
}

bool ReadJournalFile(const QString& path, JournalState& state) {
  QFile file;
  return OpenRegularFileForReading(file, path) && ReadJournal(file, state);
}
