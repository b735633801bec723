// Input: a recovery journal. It is read from memory and through a device,
// which must agree; a journal that is accepted keeps every limit and is
// exactly what the writer makes of what was read (the format has one
// spelling for each state, so nothing can be read that was never written).
#include <QBuffer>

#include "data/monster_table.h"
#include "file/journal_file.h"
#include "file/translation_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  JournalState fromBytes;
  const bool accepted = ReadJournal(bytes, fromBytes);

  QBuffer device;
  device.setData(bytes);
  device.open(QIODevice::ReadOnly);
  JournalState fromDevice;
  FUZZ_CHECK(ReadJournal(device, fromDevice) == accepted);
  FUZZ_CHECK(fromDevice == fromBytes);
  if (!accepted) {
    FUZZ_CHECK(fromBytes == JournalState());
    return 0;
  }

  FUZZ_CHECK(fromBytes.monster >= 0 && fromBytes.monster < MonsterCount);
  FUZZ_CHECK(fromBytes.records.size() <= MonsterCount);
  FUZZ_CHECK(fromBytes.savedNote.size() <= CopyrightLimit);
  for (const JournalRecord& r : fromBytes.records)
    FUZZ_CHECK(r.textMale.size() <= DescriptionLimit && r.savedFemale.size() <= DescriptionLimit);
  FUZZ_CHECK(fromBytes.marks.size() <= 2 * MonsterCount && fromBytes.notes.size() <= MonsterCount);
  for (const JournalMark& m : fromBytes.marks)
    FUZZ_CHECK(m.state != ReviewState::Draft && m.saved != ReviewState::Draft &&
               (m.state == ReviewState::Reviewed) == !m.reviewedAt.isEmpty());
  for (const JournalNote& n : fromBytes.notes)
    FUZZ_CHECK(n.note.size() <= ReviewNoteLimit && n.saved.size() <= ReviewNoteLimit);
  FUZZ_CHECK(JournalBytes(fromBytes) == bytes);
  return 0;
}
