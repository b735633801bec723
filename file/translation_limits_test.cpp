// The translation file at its limits: the whole table at the longest texts
// the format allows, and 100 MB files of noise, which the reader must leave
// after the few bytes that decide its answer rather than take in whole.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "data/work_model.h"
#include "file/file_stamp.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"

// Each test's own document, made afresh before it (init).
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }

namespace {

const QString WrongFormat = QStringLiteral("Неверный формат файла.");
const QString DataError = QStringLiteral("Ошибка в файле. Некоторые данные не были прочитаны.");
const QString Version14 = QStringLiteral("Этот файл имеет версию 0.14, а требуется 0.15.");

constexpr qint64 NoiseSize = qint64(100) << 20;
// The most one record can take: index, flag and two strings of the largest N.
constexpr qint64 LargestRecord = 4 + 2 * (2 + 32767);

QByteArray Le16(qint16 value) {
  char b[2];
  qToLittleEndian(value, b);
  return QByteArray(b, 2);
}

QByteArray Coded(const AnsiString& text) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteCodedString(buffer, text);
  return bytes;
}

QByteArray Header(qint32 version = FileVersion) {
  char b[4];
  qToLittleEndian(version, b);
  return QByteArray("#KMD") + QByteArray(b, 4);
}

QByteArray Record(qint16 index, const AnsiString& male, const AnsiString& female) {
  return Le16(index) + Le16(0) + Coded(male) + Coded(female);
}

// One MiB of noise (xorshift64*, fixed seed) with no byte equal to
// ScrambleKey, so a coded string in it never ends early at a zero.
const QByteArray& NoiseBlock() {
  static const QByteArray block = [] {
    quint64 state = 0x2545F4914F6CDD1Dull;
    QByteArray b(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < b.size(); i += 8) {
      state ^= state >> 12;
      state ^= state << 25;
      state ^= state >> 27;
      const quint64 word = state * 0x2545F4914F6CDD1Dull;
      for (int k = 0; k < 8; ++k) {
        const char c = char(word >> (8 * k));
        b[i + k] = c == char(ScrambleKey) ? char(ScrambleKey + 1) : c;
      }
    }
    return b;
  }();
  return block;
}

// Writes prefix, then noise up to NoiseSize bytes.
bool WriteNoiseFile(const QString& path, const QByteArray& prefix) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(prefix) != prefix.size())
    return false;
  const QByteArray& block = NoiseBlock();
  for (qint64 left = NoiseSize - prefix.size(); left > 0; left -= block.size()) {
    const qint64 n = qMin<qint64>(left, block.size());
    if (file.write(block.constData(), n) != n) return false;
  }
  return true;
}

// A text of length characters cycling through every character that survives
// the trip through the OEM code page, starting at a different one for each
// seed, so that no two texts are alike.
AnsiString Cycling(int length, int seed) {
  static const QByteArray alphabet = [] {
    QByteArray a;
    for (int c = 1; c < 256; ++c)
      if (OemToAnsiChar(AnsiToOemChar(char(c))) == char(c)) a.append(char(c));
    return a;
  }();
  AnsiString text(length, Qt::Uninitialized);
  for (int i = 0; i < length; ++i) text[i] = alphabet[(seed * 31 + i) % alphabet.size()];
  return text;
}

}  // namespace

class TranslationLimitsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { testWork = std::make_unique<WorkModel>(); }
  void cleanupTestCase() { ClearTranslations(TheWork()); }

  // 415 records, both descriptions of 8191 characters, a note of 127: the
  // largest file the writer makes, saved and read back whole.
  void fullTableAtTheLimits() {
    const AnsiString note = Cycling(CopyrightLimit, 1000);
    TheWork().SetNote(note);
    for (int i = 0; i < MonsterCount; ++i) {
      SetField(TheWork(), i, &MonsterRecord::Text_Rus_Male, Cycling(DescriptionLimit, 2 * i));
      SetField(TheWork(), i, &MonsterRecord::Text_Rus_Female, Cycling(DescriptionLimit, 2 * i + 1));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    RecordingMessages messages;
    QVERIFY(SaveTranslations(TheWork(), path));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(QFileInfo(path).size(),
             8 + (2 + CopyrightLimit + 1) + MonsterCount * (4 + 2 * (2 + DescriptionLimit + 1)) + 4);

    ClearTranslations(TheWork());
    QCOMPARE(LoadTranslations(TheWork(), path), 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(TheWork().Note(), note);
    for (int i = 0; i < MonsterCount; ++i) {
      QCOMPARE(TheWork().Monsters[i].Text_Rus_Male, Cycling(DescriptionLimit, 2 * i));
      QCOMPARE(TheWork().Monsters[i].Text_Rus_Female, Cycling(DescriptionLimit, 2 * i + 1));
    }
    QVERIFY(!IsModified(TheWork()));
  }

  // Past the largest file the writer makes: 414 records at the limits, then
  // one whose strings have the largest N, each text ending early at its
  // zero. Every byte is read, past what the reader sets aside for a file,
  // and the stamp covers every byte.
  void pastTheLargestFile() {
    QByteArray bytes = Header() + Coded(Cycling(CopyrightLimit, 7));
    for (int i = 0; i < MonsterCount - 1; ++i)
      bytes += Record(qint16(i), Cycling(DescriptionLimit, 2 * i), Cycling(DescriptionLimit, 2 * i + 1));
    const AnsiString male = Cycling(DescriptionLimit, 1);
    const AnsiString female = Cycling(100, 2);
    bytes += Record(MonsterCount - 1, male + AnsiString(32766 - male.size(), '\0'),
                    female + AnsiString(32766 - female.size(), '\0')) +
             Le16(0) + Le16(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    TranslationTexts texts;
    FileStamp seen;
    QCOMPARE(int(ReadTranslations(path, texts, &seen).kind), int(ReadOutcome::Kind::Whole));
    QCOMPARE(texts.note, std::optional<AnsiString>(Cycling(CopyrightLimit, 7)));
    for (int i = 0; i < MonsterCount - 1; ++i) {
      QCOMPARE(texts.texts[size_t(i)][0], std::optional<AnsiString>(Cycling(DescriptionLimit, 2 * i)));
      QCOMPARE(texts.texts[size_t(i)][1], std::optional<AnsiString>(Cycling(DescriptionLimit, 2 * i + 1)));
    }
    QCOMPARE(texts.texts[MonsterCount - 1][0], std::optional<AnsiString>(male));
    QCOMPARE(texts.texts[MonsterCount - 1][1], std::optional<AnsiString>(female));
    FileHasher hasher;
    hasher.Add(bytes.constData(), bytes.size());
    QCOMPARE(seen.size, qint64(bytes.size()));
    QCOMPARE(seen.hash, hasher.Result());
  }

  // 100 MB files that are noise after a prefix. Each ends with the answer
  // the prefix calls for, having read no further than the bytes it needs.
  void hundredMegabytesOfNoise_data() {
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<qint64>("readAtMost");
    QTest::addColumn<int>("monster");      // and its male text afterwards
    QTest::addColumn<AnsiString>("male");
    const QByteArray note = Header() + Coded("note");
    const QByteArray three = Record(3, "three", "");
    QByteArray all = note;
    for (int i = 0; i < MonsterCount; ++i) all += Record(qint16(i), "m" + AnsiString::number(i), "f");

    QTest::newRow("noise") << QByteArray() << 0 << WrongFormat << qint64(8) << 5 << AnsiString();
    QTest::newRow("version 14, then noise") << Header(14) << 0 << Version14 << qint64(8) << 5 << AnsiString();
    QTest::newRow("note, then noise") << note << 1 << QString() << note.size() + 4 << 5 << AnsiString();
    // Strings of the largest N, whose noise never ends at a zero: too long.
    QTest::newRow("a record of the largest strings")
        << note + Le16(5) + Le16(0) + Le16(32767) << 1 << DataError << note.size() + LargestRecord << 5
        << AnsiString();
    QTest::newRow("a record, then an index out of range")
        << note + three + Le16(415) + Le16(0) << 1 << DataError << note.size() + three.size() + 4 << 3
        << AnsiString("three");
    QTest::newRow("415 records, then noise")
        << all << 1 << QString() << qint64(all.size()) << 414 << AnsiString("m414");
    QTest::newRow("end marker, then noise")
        << note + Le16(0) + Le16(1) << 1 << QString() << note.size() + 4 << 5 << AnsiString();
  }
  void hundredMegabytesOfNoise() {
    QFETCH(QByteArray, prefix);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(qint64, readAtMost);
    QFETCH(int, monster);
    QFETCH(AnsiString, male);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("noise.dat"));
    QVERIFY(WriteNoiseFile(path, prefix));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), NoiseSize);

    const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message};

    {
      RecordingMessages messages;
      QCOMPARE(LoadTranslations(TheWork(), file), result);
      QCOMPARE(messages.texts(), expected);
    }
    QVERIFY2(file.pos() <= readAtMost, qPrintable(QStringLiteral("read %1 bytes").arg(file.pos())));
    if (result == 1) QCOMPARE(TheWork().Note(), AnsiString("note"));
    QCOMPARE(TheWork().Monsters[monster].Text_Rus_Male, male);

    // By name, as Open reads it (ahead through a buffer of its own).
    ClearTranslations(TheWork());
    RecordingMessages messages;
    QCOMPARE(LoadTranslations(TheWork(), path), result);
    QCOMPARE(messages.texts(), expected);
    if (result == 1) QCOMPARE(TheWork().Note(), AnsiString("note"));
    QCOMPARE(TheWork().Monsters[monster].Text_Rus_Male, male);
  }
};

QTEST_GUILESS_MAIN(TranslationLimitsTest)
#include "translation_limits_test.moc"
