// The game catalogue reader at the edges of what an executable can hold: a
// large file of noise with no zero byte anywhere, so that no string ends,
// with every pointer aimed before the start, at or past the end, or at the
// last bytes; and tables cut at every field of an entry.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <limits>

#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "tests/support/recording_messages.h"
#include "tools/game_image.h"

namespace {

// Deterministic noise: byte i of a stream, computable without the stream.
// Zero never occurs, so a string in the noise ends only at the limit or at
// the end of the file.
quint64 SplitMix(quint64 x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

char NoiseByte(quint64 seed, qint64 i) {
  const quint8 b = quint8(SplitMix(seed ^ quint64(i / 8) * 0x100000001B3ull) >> (8 * (i % 8)));
  return char(b == 0 ? 1 : b);
}

bool WriteNoise(const QString& path, quint64 seed, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (qint64 at = 0; at < size; at += chunk.size()) {
    const qint64 n = qMin<qint64>(chunk.size(), size - at);
    for (qint64 i = 0; i < n; ++i) chunk[i] = NoiseByte(seed, at + i);
    if (file.write(chunk.constData(), n) != n) return false;
  }
  return true;
}

bool PutPointer(QFile& file, int monster, GameField field, qint32 pointer) {
  char le[4];
  qToLittleEndian(pointer, le);
  return file.seek(GameFieldOffset(monster, field)) && file.write(le, 4) == 4;
}

// A pointer aimed at a file offset (or the given pointer itself when the
// offset cannot be reached through the executable's rule).
struct Aim {
  const char* what;
  qint64 offset;      // from the start ...
  bool fromEnd;       // ... or back from the end of the file
  qint32 rawPointer;  // used instead when not 0
  qint64 length;      // of the text read there
};

constexpr qint32 Min32 = std::numeric_limits<qint32>::min();
constexpr qint32 Max32 = std::numeric_limits<qint32>::max();

const Aim Aims[] = {
    {"most negative pointer", 0, false, Min32, 0},
    {"pointer -1", 0, false, -1, 0},
    {"one byte before the start", -1, false, 0, 0},
    {"2048 bytes before the start", -2048, false, 0, 0},
    {"at the end", 0, true, 0, 0},
    {"past the end", -1000, true, 0, 0},
    {"largest pointer", 0, false, Max32, 0},
    {"last byte", 1, true, 0, 1},
    {"ten bytes before the end", 10, true, 0, 10},
    {"8191 before the end", 8191, true, 0, 8191},
    {"8192 before the end", 8192, true, 0, 8192},
    {"9000 before the end", 9000, true, 0, 8192},
    {"middle of the file", 20 << 20, false, 0, 8192},
};
constexpr int AimCount = int(std::size(Aims));

qint64 OffsetOf(const Aim& aim, qint64 size, int monster) {
  if (aim.fromEnd) return size - aim.offset;
  // Spread the strings in the middle so that they differ.
  return aim.offset >= (1 << 20) ? aim.offset + 9 * monster : aim.offset;
}

qint32 AimedAdomPointer(const Aim& aim, qint64 size, int monster) {
  return aim.rawPointer ? aim.rawPointer : AdomPointer(OffsetOf(aim, size, monster));
}

qint32 AimedKelvaPointer(const Aim& aim, qint64 size, int monster) {
  return aim.rawPointer ? aim.rawPointer : KelvaPointer(OffsetOf(aim, size, monster));
}

// What the reader must find at offset of a noise file of size bytes whose
// strings lie clear of the table.
AnsiString Expected(quint64 seed, qint64 size, qint64 offset) {
  if (offset < 0 || offset >= size) return {};
  AnsiString text(qMin<qint64>(GameStringLimit, size - offset), Qt::Uninitialized);
  for (qint64 i = 0; i < text.size(); ++i) text[i] = NoiseByte(seed, offset + i);
  OemToAnsiBuff(text.data(), text.size());
  return text;
}

void FillSentinels(WorkModel& work) {
  for (int i = 0; i < MonsterCount; ++i) work.SetGameTexts(i, "stale", "stale", "stale", "stale");
}

}  // namespace

class CatalogueLimitsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Two 32 MB executables of noise: each monster's pointers cycle through the
  // aims above, so every aim meets every field in both files.
  void largeNoiseWithoutEndingStrings() {
    constexpr qint64 Size = qint64(32) << 20;
    constexpr quint64 AdomSeed = 1, KelvaSeed = 2;
    QTemporaryDir dir;
    const QString adomPath = dir.filePath(QStringLiteral("ADOM.exe"));
    const QString kelvaPath = dir.filePath(QStringLiteral("KELVA.exe"));
    QVERIFY(WriteNoise(adomPath, AdomSeed, Size));
    QVERIFY(WriteNoise(kelvaPath, KelvaSeed, Size));
    {
      QFile adom(adomPath), kelva(kelvaPath);
      QVERIFY(adom.open(QIODevice::ReadWrite) && kelva.open(QIODevice::ReadWrite));
      for (int i = 0; i < MonsterCount; ++i) {
        QVERIFY(PutPointer(adom, i, GameField::Name, AimedAdomPointer(Aims[(3 * i) % AimCount], Size, i)));
        QVERIFY(PutPointer(adom, i, GameField::Male, AimedAdomPointer(Aims[(3 * i + 1) % AimCount], Size, i)));
        QVERIFY(PutPointer(adom, i, GameField::Female, AimedAdomPointer(Aims[(3 * i + 2) % AimCount], Size, i)));
        QVERIFY(PutPointer(kelva, i, GameField::Name, AimedKelvaPointer(Aims[i % AimCount], Size, i)));
      }
    }

    WorkModel work;
    FillSentinels(work);
    RecordingMessages messages;
    QVERIFY(LoadGameNames(work, dir.path()));
    QCOMPARE(messages.texts(), QStringList());

    auto check = [&](const AnsiString& actual, const Aim& aim, quint64 seed, int monster, const char* field) {
      const qint64 offset = aim.rawPointer ? -1 : OffsetOf(aim, Size, monster);
      const AnsiString expected = Expected(seed, Size, offset);
      if (actual != expected || actual.size() != aim.length) {
        qWarning("monster %d, %s aimed %s: %lld characters, expected %lld", monster, field, aim.what,
                 qlonglong(actual.size()), qlonglong(expected.size()));
        return false;
      }
      return true;
    };
    for (int i = 0; i < MonsterCount; ++i) {
      const MonsterRecord& m = work.Record(i);
      QVERIFY(check(m.Name_Eng, Aims[(3 * i) % AimCount], AdomSeed, i, "name"));
      QVERIFY(check(m.Text_Eng_Male, Aims[(3 * i + 1) % AimCount], AdomSeed, i, "male"));
      QVERIFY(check(m.Text_Eng_Female, Aims[(3 * i + 2) % AimCount], AdomSeed, i, "female"));
      QVERIFY(check(m.Name_Rus, Aims[i % AimCount], KelvaSeed, i, "Russian name"));
    }
  }

  // A table cut inside an entry: what lies before the cut is read, a pointer
  // cut through reads as outside the file, and nothing after it is made up.
  void tableCutAtEveryField_data() {
    QTest::addColumn<int>("monster");
    QTest::addColumn<int>("within");  // bytes of the entry left
    const int monsters[] = {0, MonsterCount - 1};
    const int withins[] = {0, 2, 4, 100, 128, 130, 132, 135};
    for (int m : monsters)
      for (int w : withins) QTest::addRow("entry %d, %d bytes left", m, w) << m << w;
  }
  void tableCutAtEveryField() {
    QFETCH(int, monster);
    QFETCH(int, within);
    GameImage adom, kelva;
    for (int i = 0; i < MonsterCount; ++i) {
      adom.SetPointer(i, GameField::Name, AdomPointer(adom.AppendString("n" + QByteArray::number(i))));
      adom.SetPointer(i, GameField::Male, AdomPointer(adom.AppendString("m" + QByteArray::number(i))));
      adom.SetPointer(i, GameField::Female, AdomPointer(adom.AppendString("f" + QByteArray::number(i))));
      // The lower rule, which still holds once the strings are moved down.
      kelva.SetPointer(i, GameField::Name, qint32(kelva.AppendString("r" + QByteArray::number(i)) + 2048));
    }
    // The strings move before the table, which then ends at the cut.
    auto cut = [&](GameImage& image) {
      const QByteArray strings = image.bytes.mid(GameTableEnd);
      const qint64 shift = GameTableEnd - 65536;
      for (qint64 p = GameTableOffset; p < GameTableEnd; p += 4) {
        const qint32 pointer = qFromLittleEndian<qint32>(image.bytes.constData() + p);
        if (pointer) qToLittleEndian(qint32(pointer - shift), image.bytes.data() + p);
      }
      image.Put(65536, strings);
      image.bytes.truncate(GameFieldOffset(monster, GameField::Name) + within);
    };
    cut(adom);
    cut(kelva);
    QTemporaryDir dir;
    QVERIFY(adom.Save(dir.filePath(QStringLiteral("ADOM.exe"))));
    QVERIFY(kelva.Save(dir.filePath(QStringLiteral("KELVA.exe"))));

    WorkModel work;
    FillSentinels(work);
    RecordingMessages messages;
    QVERIFY(LoadGameNames(work, dir.path()));
    QCOMPARE(messages.texts(), QStringList());
    for (int i = 0; i < MonsterCount; ++i) {
      const MonsterRecord& m = work.Record(i);
      const QByteArray n = QByteArray::number(i);
      const bool whole = i < monster;
      const bool cutHere = i == monster;
      QCOMPARE(m.Name_Eng, whole || (cutHere && within >= 4) ? "n" + n : AnsiString());
      QCOMPARE(m.Name_Rus, whole || (cutHere && within >= 4) ? "r" + n : AnsiString());
      QCOMPARE(m.Text_Eng_Male, whole || (cutHere && within >= 132) ? "m" + n : AnsiString());
      QCOMPARE(m.Text_Eng_Female, whole ? "f" + n : AnsiString());
    }
  }
};

QTEST_GUILESS_MAIN(CatalogueLimitsTest)
#include "catalogue_limits_test.moc"
