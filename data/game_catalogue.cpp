#include "data/game_catalogue.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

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
  // Converted while copied out of the read buffer: one pass over the bytes.
  AnsiString text(zero ? static_cast<const char*>(zero) - bytes : limit, Qt::Uninitialized);
  OemToAnsiCopy(bytes, text.data(), text.size());
  return text;
}

// One executable opened twice: the table handle reads the monster table, the
// string handle the strings. Each reads only what it needs, in as few reads
// as it can: the table whole, then the stretches of the file that hold the
// strings the pointers lead to.
class GameFile {
 public:
  bool Open(const QString& path) {
    if (!OpenRegularFileForReading(table_, path) || !OpenRegularFileForReading(strings_, path)) return false;
    size_ = strings_.size();
    if (table_.seek(GameTableOffset)) entries_ = table_.read(GameTableSize);
    return true;
  }

  // The pointer in field of entry monster; 0 where the file ends first.
  qint32 Pointer(int monster, GameField field) const {
    const qsizetype at = qsizetype(GameFieldOffset(monster, field) - GameTableOffset);
    return at + 4 <= entries_.size() ? qFromLittleEndian<qint32>(entries_.constData() + at) : 0;
  }

  // Reads the parts of the file that hold the strings at offsets: each string
  // with as much after it as a string may run, neighbours merged into one
  // read. Offsets outside the file are left out.
  void ReadStrings(QList<qint64> offsets) {
    // The strings mostly lie in the order of the table: then no sort is needed.
    if (!std::is_sorted(offsets.cbegin(), offsets.cend())) std::sort(offsets.begin(), offsets.end());
    for (qint64 offset : offsets) {
      if (offset < 0 || offset >= size_) continue;
      const qint64 end = qMin(offset + GameStringLimit, size_);
      if (!pieces_.isEmpty() && offset <= pieces_.last().end + GameStringLimit)
        pieces_.last().end = qMax(pieces_.last().end, end);
      else
        pieces_.append({offset, end, {}});
    }
    for (Piece& piece : pieces_)
      if (strings_.seek(piece.start)) piece.bytes = strings_.read(piece.end - piece.start);
  }

  AnsiString StringAt(qint64 offset) const {
    if (offset < 0 || offset >= size_) return {};
    auto after = std::upper_bound(pieces_.cbegin(), pieces_.cend(), offset,
                                  [](qint64 o, const Piece& p) { return o < p.start; });
    if (after == pieces_.cbegin()) return {};
    const Piece& piece = *(after - 1);
    const qint64 at = offset - piece.start;
    if (at >= piece.bytes.size()) return {};
    return ConvertGameString(piece.bytes.constData() + at, piece.bytes.size() - at);
  }

 private:
  QFile table_;
  QFile strings_;
  qint64 size_ = 0;
  QByteArray entries_;
  struct Piece {
    qint64 start;
    qint64 end;
    QByteArray bytes;
  };
  QList<Piece> pieces_;  // in ascending order, apart from each other
};

}  // namespace

AnsiString ReadGameString(QIODevice& file) {
  char buffer[GameStringLimit];
  const qint64 got = file.read(buffer, GameStringLimit);
  return got > 0 ? ConvertGameString(buffer, got) : AnsiString();
}

namespace {

// Opens both executables in dir and, when both opened, hands each
// monster's texts to take, in the order of the table.
GameCatalogue::Outcome ReadGameTexts(const QString& dir,
                                     const std::function<void(int, GameCatalogue::Texts&&)>& take) {
  GameFile adom;
  if (!adom.Open(FindFileNoCase(dir, QLatin1String(AdomFileName)))) return GameCatalogue::Outcome::AdomMissing;
  GameFile kelva;
  if (!kelva.Open(FindFileNoCase(dir, QLatin1String(KelvaFileName)))) return GameCatalogue::Outcome::KelvaMissing;
  QList<qint64> adomOffsets;
  QList<qint64> kelvaOffsets;
  adomOffsets.reserve(3 * MonsterCount);
  kelvaOffsets.reserve(MonsterCount);
  for (int i = 0; i < MonsterCount; ++i) {
    for (GameField field : {GameField::Name, GameField::Male, GameField::Female}) adomOffsets.append(AdomOffset(adom.Pointer(i, field)));
    kelvaOffsets.append(KelvaOffset(kelva.Pointer(i, GameField::Name)));
  }
  adom.ReadStrings(adomOffsets);
  kelva.ReadStrings(kelvaOffsets);
  for (int i = 0; i < MonsterCount; ++i)
    take(i, {adom.StringAt(adomOffsets[3 * i]), kelva.StringAt(kelvaOffsets[i]), adom.StringAt(adomOffsets[3 * i + 1]),
             adom.StringAt(adomOffsets[3 * i + 2])});
  return GameCatalogue::Outcome::Read;
}

void SetGameTexts(WorkModel& work, int index, const GameCatalogue::Texts& m) {
  work.SetGameTexts(index, m.nameEng, m.nameRus, m.engMale, m.engFemale);
}

// Shows why the files could not be read; false then.
bool ReportOutcome(GameCatalogue::Outcome outcome) {
  switch (outcome) {
    case GameCatalogue::Outcome::AdomMissing: ShowError(AdomMissing); return false;
    case GameCatalogue::Outcome::KelvaMissing: ShowError(KelvaMissing); return false;
    case GameCatalogue::Outcome::Read: break;
  }
  return true;
}

}  // namespace

GameCatalogue ReadGameCatalogue(const QString& dir) {
  GameCatalogue catalogue;
  catalogue.monsters.reserve(MonsterCount);
  catalogue.outcome =
      ReadGameTexts(dir, [&catalogue](int, GameCatalogue::Texts&& texts) { catalogue.monsters.append(std::move(texts)); });
  if (catalogue.outcome != GameCatalogue::Outcome::Read) catalogue.monsters.clear();
  return catalogue;
}

bool ApplyGameCatalogue(WorkModel& work, const GameCatalogue& catalogue) {
  if (!ReportOutcome(catalogue.outcome)) return false;
  for (int i = 0; i < MonsterCount; ++i) SetGameTexts(work, i, catalogue.monsters[i]);
  return true;
}

bool LoadGameNames(WorkModel& work, const QString& dir) {
  // Each text goes into the table as it is read, so that the memory of the
  // text it replaces serves the next one.
  return ReportOutcome(ReadGameTexts(dir, [&work](int i, GameCatalogue::Texts&& texts) { SetGameTexts(work, i, texts); }));
}

bool LoadGameNames(WorkModel& work) { return LoadGameNames(work, QStringLiteral(".")); }
