// Input: a translation file, read through LoadTranslations(QIODevice&).
// Whatever it holds, the table afterwards keeps the file's limits; what was
// loaded (result 1) writes back to a file that reads back to the same texts
// up to the code page round trip, with no message.
#include <QBuffer>

#include "data/monster_table.h"
#include "file/translation_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/code_page.h"

namespace {

struct Snapshot {
  AnsiString note;
  QList<AnsiString> texts;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  Snapshot s{CurrentCopyright().CopyrightText(), {}};
  for (const MonsterRecord& m : Monsters) s.texts << m.Text_Rus_Male << m.Text_Rus_Female;
  return s;
}

AnsiString ThroughOem(AnsiString text) {
  for (char& c : text) c = OemToAnsiChar(AnsiToOemChar(c));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CountingMessages& messages = FuzzMessages();
  ClearTranslations();
  messages.shown = 0;

  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer input(&bytes);
  input.open(QIODevice::ReadOnly);
  const int result = LoadTranslations(input);
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(messages.shown <= 1);
  if (result == 0) {
    FUZZ_CHECK(messages.shown == 1);
    return 0;
  }

  FUZZ_CHECK(Saved_Copyright == CurrentCopyright().CopyrightText());
  FUZZ_CHECK(Saved_Copyright.size() <= CopyrightLimit);
  FUZZ_CHECK(!IsModified());
  for (const MonsterRecord& m : Monsters) {
    FUZZ_CHECK(m.Text_Rus_Male.size() <= DescriptionLimit && m.Text_Rus_Female.size() <= DescriptionLimit);
    FUZZ_CHECK(!m.Text_Rus_Male.contains('\0') && !m.Text_Rus_Female.contains('\0'));
  }

  Snapshot expected = Take();
  expected.note = ThroughOem(expected.note);
  for (AnsiString& t : expected.texts) t = ThroughOem(t);

  QByteArray written;
  QBuffer output(&written);
  output.open(QIODevice::WriteOnly);
  FUZZ_CHECK(WriteTranslations(output));
  output.close();
  ClearTranslations();
  messages.shown = 0;
  output.open(QIODevice::ReadOnly);
  FUZZ_CHECK(LoadTranslations(output) == 1);
  FUZZ_CHECK(messages.shown == 0);
  // Read to the end marker, or through 415 records with the marker left unread.
  FUZZ_CHECK(output.pos() >= written.size() - 4);
  FUZZ_CHECK(Take() == expected);
  return 0;
}
