#include "data/game_catalogue.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

#include "data/monster_table.h"
#include "platform/code_page.h"
#include "platform/file_names.h"
#include "platform/messages.h"

namespace {

const QString AdomMissing = QStringLiteral(
    "Не могу открыть файл ADOM.EXE.\n"
    "Из этого файла читаются английские названия монстров,\n"
    "а также их описания, он должен находиться\n"
    "в одном каталоге с данной программой.");

const QString KelvaMissing = QStringLiteral(
    "Не могу открыть файл KELVA.EXE.\n"
    "Из этого файла читаются русские названия монстров,\n"
    "он должен находиться в одном каталоге с данной программой.");

AnsiString ConvertGameString(const char* bytes, qsizetype available) {
  const qsizetype limit = qMin<qsizetype>(available, GameStringLimit);
  const void* zero = std::memchr(bytes, 0, size_t(limit));
  AnsiString text(bytes, zero ? static_cast<const char*>(zero) - bytes : limit);
  OemToAnsiBuff(text.data(), text.size());
  return text;
}

// One executable opened twice: the table handle walks the monster table, the
// string handle jumps to the strings. The string handle is mapped into memory
// where the system allows it, read through seeks otherwise.
class GameFile {
 public:
  bool Open(const QString& path) {
    table_.setFileName(path);
    strings_.setFileName(path);
    if (!table_.open(QIODevice::ReadOnly) || !strings_.open(QIODevice::ReadOnly)) return false;
    size_ = strings_.size();
    if (size_ > 0) mapped_ = strings_.map(0, size_);
    table_.seek(GameTableOffset);
    return true;
  }

  // Next pointer of the table; 0 for bytes past the end of the file.
  qint32 ReadPointer() {
    char bytes[4];
    return table_.read(bytes, 4) == 4 ? qFromLittleEndian<qint32>(bytes) : 0;
  }

  void Skip(qint64 count) { table_.seek(table_.pos() + count); }

  AnsiString StringAt(qint64 offset) {
    if (offset < 0 || offset >= size_) return {};
    if (mapped_) return ConvertGameString(reinterpret_cast<const char*>(mapped_) + offset, size_ - offset);
    if (!strings_.seek(offset)) return {};
    return ReadGameString(strings_);
  }

 private:
  QFile table_;
  QFile strings_;
  qint64 size_ = 0;
  uchar* mapped_ = nullptr;
};

}  // namespace

AnsiString ReadGameString(QIODevice& file) {
  char buffer[GameStringLimit];
  const qint64 got = file.read(buffer, GameStringLimit);
  return got > 0 ? ConvertGameString(buffer, got) : AnsiString();
}

bool LoadGameNames(const QString& dir) {
  GameFile adom;
  if (!adom.Open(FindFileNoCase(dir, QLatin1String(AdomFileName)))) {
    ShowError(AdomMissing);
    return false;
  }
  GameFile kelva;
  if (!kelva.Open(FindFileNoCase(dir, QLatin1String(KelvaFileName)))) {
    ShowError(KelvaMissing);
    return false;
  }
  for (MonsterRecord& monster : Monsters) {
    monster.Name_Eng = adom.StringAt(AdomOffset(adom.ReadPointer()));
    monster.Name_Rus = kelva.StringAt(KelvaOffset(kelva.ReadPointer()));
    kelva.Skip(GameEntrySize - 4);
    adom.Skip(124);
    monster.Text_Eng_Male = adom.StringAt(AdomOffset(adom.ReadPointer()));
    monster.Text_Eng_Female = adom.StringAt(AdomOffset(adom.ReadPointer()));
  }
  return true;
}

bool LoadGameNames() { return LoadGameNames(QStringLiteral(".")); }
