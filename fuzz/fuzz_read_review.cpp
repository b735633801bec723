// Input: the body of a review side file. The target puts the header in
// front (magic, version, size and the body's true checksum), since a
// mutated body would almost never match its checksum and the reader would
// refuse it before looking inside; the header's own checks are the unit
// test's. The file is read against a known game and unchecked (as kmd reads
// one without the game), and the two readings must agree: the checked one
// is the unchecked one less what it drops, or a refusal of another game. A
// file accepted whole is exactly what the writer makes of what was read
// (the format has one spelling for each set of marks).
#include <QtEndian>
#include <zlib.h>

#include "data/review_state.h"
#include "file/review_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/review_input.h"

namespace {

QByteArray Framed(const QByteArray& body) {
  char header[16] = {'K', 'M', 'D', 'R'};
  qToLittleEndian(ReviewVersion, header + 4);
  qToLittleEndian(quint32(body.size()), header + 8);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
  qToLittleEndian(quint32(crc), header + 12);
  return QByteArray(header, sizeof header) + body;
}

// What any accepted reading must keep.
void CheckLimits(const ReviewMarks& marks) {
  for (int i = 0; i < MonsterCount; ++i) {
    for (bool female : {false, true}) {
      const ReviewState s = marks.State(i, female);
      FUZZ_CHECK(s == ReviewState::None || s == ReviewState::NeedsReview || s == ReviewState::Reviewed);
    }
    const QString& note = marks.notes[size_t(i)];
    FUZZ_CHECK(note.size() <= ReviewNoteLimit && !note.contains(QChar(0)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
  // Without its header the body is no side file at all.
  FUZZ_CHECK(ReadReview(body, ReviewKeys()).kind == ReviewRead::Kind::Damaged || body.startsWith("KMDR"));

  const QByteArray bytes = Framed(body);
  const ReviewKeys& keys = review_input::Keys();
  const ReviewRead checked = ReadReview(bytes, keys);
  const ReviewRead unchecked = ReadReview(bytes, ReviewKeys());

  FUZZ_CHECK(unchecked.kind == ReviewRead::Kind::Read || unchecked.kind == ReviewRead::Kind::Damaged);
  FUZZ_CHECK(unchecked.dropped == 0);
  if (unchecked.kind != ReviewRead::Kind::Read) {
    FUZZ_CHECK(unchecked.marks == ReviewMarks() && checked.kind != ReviewRead::Kind::Read);
    return 0;
  }
  CheckLimits(unchecked.marks);
  if (checked.kind != ReviewRead::Kind::Read) {
    FUZZ_CHECK(checked.kind == ReviewRead::Kind::OtherGame && checked.marks == ReviewMarks() && checked.dropped == 0);
    return 0;
  }

  // Every mark and note read against the game is one of the unchecked
  // reading's, and every one left out of it is counted as dropped.
  int missing = 0;
  for (int i = 0; i < MonsterCount; ++i) {
    for (bool female : {false, true}) {
      const ReviewState s = checked.marks.State(i, female);
      FUZZ_CHECK(s == ReviewState::None || s == unchecked.marks.State(i, female));
      if (s != unchecked.marks.State(i, female)) ++missing;
    }
    const QString& note = checked.marks.notes[size_t(i)];
    FUZZ_CHECK(note.isEmpty() || note == unchecked.marks.notes[size_t(i)]);
    if (note != unchecked.marks.notes[size_t(i)]) ++missing;
  }
  FUZZ_CHECK(missing == checked.dropped);
  if (checked.dropped == 0) FUZZ_CHECK(ReviewBytes(checked.marks, keys) == bytes);
  return 0;
}
