// Input: a glossary file of another tool (TBX or CSV) or of our own. Properties:
// a refused file gives no entries and says why; an accepted one gives only
// entries that may stand in a glossary, no two of one term, and what is
// written of them (TBX, our own file) reads back as the same entries.
#include <QBuffer>
#include <QSet>

#include "fuzz/fuzz_support.h"
#include "interchange/term_exchange.h"
#include "spell/term_file.h"

namespace {

void CheckEntries(const QList<TermEntry>& entries) {
  FUZZ_CHECK(entries.size() <= TermsMaxEntries);
  QSet<QString> keys;
  for (const TermEntry& e : entries) {
    FUZZ_CHECK(TermEntryFault(e).isEmpty());
    FUZZ_CHECK(!keys.contains(TermKey(e.english)));
    keys.insert(TermKey(e.english));
  }
}

void CheckImport(const TermImport& in) {
  if (!in.error.isEmpty()) {
    FUZZ_CHECK(in.entries.isEmpty());
    return;
  }
  CheckEntries(in.entries);
  QByteArray tbx = TbxBytes(in.entries);
  QBuffer device(&tbx);
  device.open(QIODevice::ReadOnly);
  const TermImport back = ReadTbx(device);
  FUZZ_CHECK(in.entries.isEmpty() ? !back.error.isEmpty() : back.error.isEmpty() && back.entries == in.entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    CheckImport(ReadTbx(device));
  }
  {
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    CheckImport(ReadTermCsv(device));
  }
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  QList<TermEntry> entries;
  QString error;
  if (!ReadTermFile(device, entries, error)) {
    FUZZ_CHECK(entries.isEmpty() && !error.isEmpty());
    return 0;
  }
  CheckEntries(entries);
  QByteArray written = TermFileBytes(entries);
  QBuffer again(&written);
  again.open(QIODevice::ReadOnly);
  QList<TermEntry> back;
  FUZZ_CHECK(ReadTermFile(again, back, error) && back == entries);
  return 0;
}
