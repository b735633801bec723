// Input: a translation file. It is read twice, through LoadTranslations on a
// QBuffer and through LoadTranslations on a path (which reads ahead through
// a buffer of its own), and both must agree on the result, the message and
// every text. Whatever the file holds, the table afterwards keeps the file's
// limits; what was loaded (result 1) writes back to a file that reads back
// to the same texts up to the code page round trip, with no message.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "data/work_model.h"
#include "file/translation_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/code_page.h"

namespace {

struct Snapshot {
  int result = 0;
  int shown = 0;
  QString message;
  AnsiString note;
  AnsiString savedNote;
  QList<AnsiString> texts;  // current and saved, male and female, of every monster
  bool operator==(const Snapshot&) const = default;
};

// The document of the input being read, fresh for each.
std::unique_ptr<WorkModel> work;

Snapshot Take(int result) {
  const CountingMessages& messages = FuzzMessages();
  Snapshot s{result, messages.shown, messages.last, work->Note(), work->Saved_Copyright, {}};
  for (const MonsterRecord& m : work->Monsters)
    s.texts << m.Text_Rus_Male << m.Saved_Rus_Male << m.Text_Rus_Female << m.Saved_Rus_Female;
  return s;
}

void Reset() {
  work = std::make_unique<WorkModel>();
  FuzzMessages().Reset();
}

AnsiString ThroughOem(AnsiString text) {
  for (char& c : text) c = OemToAnsiChar(AnsiToOemChar(c));
  return text;
}

const QString& ScratchFile() {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/kmd-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/kmd-fuzz-XXXXXX"));
  static const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
  FUZZ_CHECK(dir.isValid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  Reset();
  QBuffer input(&bytes);
  input.open(QIODevice::ReadOnly);
  const Snapshot fromDevice = Take(LoadTranslations(*work, input));

  Reset();
  {
    QFile file(ScratchFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
  }
  const Snapshot fromPath = Take(LoadTranslations(*work, ScratchFile()));
  FUZZ_CHECK(fromPath == fromDevice);

  FUZZ_CHECK(fromPath.result == 0 || fromPath.result == 1);
  FUZZ_CHECK(fromPath.shown <= 1);
  if (fromPath.result == 0) {
    FUZZ_CHECK(fromPath.shown == 1);
    return 0;
  }

  FUZZ_CHECK(work->Saved_Copyright == work->Note());
  FUZZ_CHECK(work->Saved_Copyright.size() <= CopyrightLimit);
  FUZZ_CHECK(!IsModified(*work));
  for (const MonsterRecord& m : work->Monsters) {
    FUZZ_CHECK(m.Text_Rus_Male.size() <= DescriptionLimit && m.Text_Rus_Female.size() <= DescriptionLimit);
    FUZZ_CHECK(!m.Text_Rus_Male.contains('\0') && !m.Text_Rus_Female.contains('\0'));
  }

  Snapshot expected = fromPath;
  expected.shown = 0;
  expected.message.clear();
  expected.note = ThroughOem(expected.note);
  expected.savedNote = ThroughOem(expected.savedNote);
  for (AnsiString& t : expected.texts) t = ThroughOem(t);

  QByteArray written;
  QBuffer output(&written);
  output.open(QIODevice::WriteOnly);
  FUZZ_CHECK(WriteTranslations(*work, output));
  output.close();
  Reset();
  output.open(QIODevice::ReadOnly);
  FUZZ_CHECK(Take(LoadTranslations(*work, output)) == expected);
  // Read to the end marker, or through 415 records with the marker left unread.
  FUZZ_CHECK(output.pos() >= written.size() - 4);
  return 0;
}
