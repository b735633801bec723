/*
 * Tests that the game catalogue reader fills the four texts of each monster from two executables,
 * and reports the right message when one cannot be opened. Each test gets a fresh WorkModel and an
 * emptied temporary directory from init(). It builds GameImage byte images, setting pointers
 * through AdomPointer or KelvaPointer, saves them as ADOM.exe and KELVA.exe, and calls
 * LoadGameNames. RecordingMessages captures what is shown during a test for comparison. Sentinel
 * texts written beforehand show which records a load did or did not overwrite.
 */
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "tests/support/recording_messages.h"
#include "tools/game_image.h"
#include "tools/sample_game.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include "tests/support/in_child.h"
#endif

namespace {

// These must match the messages in game_catalogue.cpp character for character, because the tests
// compare whole strings.
const QString AdomMessage = QStringLiteral(
    "Не могу открыть файл ADOM.EXE.\nИз этого файла читаются английские названия монстров,\n"
    "а также их описания, он должен находиться\nв одном каталоге с данной программой.");
const QString KelvaMessage = QStringLiteral(
    "Не могу открыть файл KELVA.EXE.\nИз этого файла читаются русские названия монстров,\n"
    "он должен находиться в одном каталоге с данной программой.");

// Puts a zero-terminated string at offset and returns offset.
qint64 PutString(GameImage& image, qint64 offset, const QByteArray& text) {
  // The zero byte ends the string; without it the reader would run on to the next zero byte, the
  // end of the file or GameStringLimit.
  image.Put(offset, text + '\0');
  return offset;
}

// Non-empty texts that a load must replace; a test expecting no record touched sees "e", "r" and
// "m" again.
void FillSentinels(WorkModel& work) {
  for (int i = 0; i < MonsterCount; ++i) work.SetGameTexts(i, "e", "r", "m", "f");
}

}  // namespace

class GameCatalogueTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Replaced in init() so that texts loaded by one test never carry into the next.
  std::unique_ptr<WorkModel> doc_;  // each test's own
  WorkModel& work() { return *doc_; }

  // The && short-circuits, so nothing is loaded when either save fails.
  bool Load(const GameImage& adom, const GameImage& kelva) {
    return adom.Save(dir_.filePath(QStringLiteral("ADOM.exe"))) &&
           kelva.Save(dir_.filePath(QStringLiteral("KELVA.exe"))) && LoadGameNames(work(), dir_.path());
  }

 private Q_SLOTS:
  // Runs before each test function; emptying the directory keeps files from an earlier test (a
  // lower-case name, a FIFO) from being found without regard to case.
  void init() {
    doc_ = std::make_unique<WorkModel>();
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
  }

  void readsTheSampleGame() {
    QVERIFY(WriteSampleGame(dir_.path()));
    RecordingMessages messages;
    QVERIFY(LoadGameNames(work(), dir_.path()));
    QVERIFY(messages.entries.isEmpty());
    for (int i = 0; i < MonsterCount; ++i) {
      QCOMPARE(AnsiToUnicode(work().Monsters[i].Name_Eng), SampleNameEng(i));
      // Stored in code page 866, arrives as the same letters in 1251.
      QCOMPARE(AnsiToUnicode(work().Monsters[i].Name_Rus), SampleNameRus(i));
      QCOMPARE(AnsiToUnicode(work().Monsters[i].Text_Eng_Male), SampleDescription(i, true));
      QCOMPARE(AnsiToUnicode(work().Monsters[i].Text_Eng_Female), SampleDescription(i, false));
    }
    // The blank line between paragraphs survives reading and conversion.
    QVERIFY(work().Monsters[0].Text_Eng_Male.contains("\n\n"));
    // A monster's name is in its own descriptions, once each, and in no
    // other's: finding a name finds that monster alone.
    for (int i = 0; i < MonsterCount; ++i) {
      // Both sides are lower-cased, so the count ignores case: 1 in the monster's own two
      // descriptions, 0 in every other monster's.
      const AnsiString name = AnsiLowerCase(work().Monsters[i].Name_Eng);
      for (int j = 0; j < MonsterCount; ++j)
        for (const AnsiString* text : {&work().Monsters[j].Text_Eng_Male, &work().Monsters[j].Text_Eng_Female})
          QCOMPARE(AnsiLowerCase(*text).count(name), i == j ? 1 : 0);
    }
  }

  void missingFiles_data() {
    QTest::addColumn<bool>("adom");
    QTest::addColumn<bool>("kelva");
    QTest::addColumn<QString>("message");
    QTest::newRow("only ADOM.exe") << true << false << KelvaMessage;
    QTest::newRow("only KELVA.exe") << false << true << AdomMessage;
    // ADOM.exe is tried first and reading stops at the first failure, so with neither file present
    // only the ADOM message appears.
    QTest::newRow("neither") << false << false << AdomMessage;
  }
  void missingFiles() {
    QFETCH(bool, adom);
    QFETCH(bool, kelva);
    QFETCH(QString, message);
    // Only whether each file exists matters here; the outcome is decided when the files are
    // opened.
    const GameImage image;
    if (adom) QVERIFY(image.Save(dir_.filePath(QStringLiteral("ADOM.exe"))));
    if (kelva) QVERIFY(image.Save(dir_.filePath(QStringLiteral("KELVA.exe"))));
    FillSentinels(work());
    RecordingMessages messages;
    // Reading alone (as on the start-up's second thread) tells nothing yet.
    const GameCatalogue read = ReadGameCatalogue(dir_.path());
    QVERIFY(read.outcome != GameCatalogue::Outcome::Read);
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(!LoadGameNames(work(), dir_.path()));
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    // After a failed load the sentinels remain, so no record was touched.
    for (const MonsterRecord& m : work().Monsters) QCOMPARE(m.Name_Eng + m.Name_Rus + m.Text_Eng_Male, "erm");
  }

  void directoryInPlaceOfAFileCannotBeOpened() {
    QVERIFY(GameImage().Save(dir_.filePath(QStringLiteral("ADOM.exe"))));
    // ADOM.exe opens, but a directory under KELVA's name fails to open, so only the KELVA message
    // is expected.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("KELVA.exe")));
    RecordingMessages messages;
    QVERIFY(!LoadGameNames(work(), dir_.path()));
    QCOMPARE(messages.texts(), QStringList{KelvaMessage});
  }

#ifdef Q_OS_UNIX
  // A FIFO in an executable's place is refused at once, as a missing file,
  // instead of waiting for a writer for ever.
  void fifoInPlaceOfAFileCannotBeOpened_data() {
    QTest::addColumn<QString>("fifo");
    QTest::addColumn<QString>("message");
    QTest::newRow("ADOM.exe") << QStringLiteral("ADOM.exe") << AdomMessage;
    QTest::newRow("adom.exe") << QStringLiteral("adom.exe") << AdomMessage;
    QTest::newRow("KELVA.exe") << QStringLiteral("KELVA.exe") << KelvaMessage;
  }
  void fifoInPlaceOfAFileCannotBeOpened() {
    QFETCH(QString, fifo);
    QFETCH(QString, message);
    QVERIFY(WriteSampleGame(dir_.path()));
    // Removes the real file the FIFO replaces; for "adom.exe" the upper-case ADOM.exe goes, so the
    // lower-case FIFO is the only match.
    QVERIFY(QFile::remove(dir_.filePath(fifo.startsWith(QLatin1Char('K')) ? QStringLiteral("KELVA.exe")
                                                                           : QStringLiteral("ADOM.exe"))));
    QCOMPARE(mkfifo(QFile::encodeName(dir_.filePath(fifo)).constData(), 0600), 0);
    // Exit code 1 means the load wrongly succeeded, 2 means the wrong message, 0 means as
    // expected.
    const int code = ExitCodeInChild([&] {
      RecordingMessages messages;
      return LoadGameNames(work(), dir_.path()) ? 1 : messages.texts() != QStringList{message} ? 2 : 0;
    });
    QCOMPARE(code, 0);
  }
#endif

  void namesMatchWithoutRegardToCase() {
    GameImage adom, kelva;
    adom.SetPointer(0, GameField::Name, AdomPointer(PutString(adom, 100, "rat")));
    // Lower-case ADOM and upper-case KELVA names, both of which the case-blind lookup must find.
    QVERIFY(adom.Save(dir_.filePath(QStringLiteral("adom.exe"))));
    QVERIFY(kelva.Save(dir_.filePath(QStringLiteral("KELVA.EXE"))));
    QVERIFY(LoadGameNames(work(), dir_.path()));
    QCOMPARE(work().Monsters[0].Name_Eng, AnsiString("rat"));
  }

  // Lengths around the 8192-byte limit, terminated or running into the end
  // of the file.
  void stringLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<int>("expected");
    QTest::newRow("8191") << 8191 << false << 8191;
    QTest::newRow("8192") << 8192 << false << 8192;
    QTest::newRow("8193 cut") << 8193 << false << 8192;
    QTest::newRow("20000 cut") << 20000 << false << 8192;
    QTest::newRow("unterminated 10 at end") << 10 << true << 10;
    QTest::newRow("unterminated 9000 at end") << 9000 << true << 8192;
  }
  void stringLimit() {
    QFETCH(int, length);
    QFETCH(bool, atEnd);
    QFETCH(int, expected);
    GameImage adom, kelva;
    const QByteArray text(length, 'x');
    // The string goes at the current end of the image, so with atEnd it is unterminated and runs
    // into the end of the file: 10 bytes give 10, 9000 give 8192.
    const qint64 offset = adom.bytes.size();
    adom.Put(offset, atEnd ? text : text + '\0');
    // All three ADOM fields share one offset, so one merged piece serves all three reads.
    for (GameField f : {GameField::Name, GameField::Male, GameField::Female})
      adom.SetPointer(7, f, AdomPointer(offset));
    QVERIFY(Load(adom, kelva));
    QCOMPARE(work().Monsters[7].Name_Eng, QByteArray(expected, 'x'));
    QCOMPARE(work().Monsters[7].Text_Eng_Male, QByteArray(expected, 'x'));
    QCOMPARE(work().Monsters[7].Text_Eng_Female, QByteArray(expected, 'x'));
  }

  void kelvaPointerRules_data() {
    QTest::addColumn<qint32>("pointer");
    QTest::addColumn<qint64>("offset");
    // 1835008 is the top of the lower rule: 1835008 - 2048 = 1832960. One more switches to the
    // upper rule: 1835009 - 206848 = 1628161. For "small", 4096 - 2048 = 2048.
    QTest::newRow("1835008 subtracts 2048") << qint32(1835008) << qint64(1835008 - 2048);
    QTest::newRow("1835009 subtracts 206848") << qint32(1835009) << qint64(1835009 - 206848);
    QTest::newRow("small") << qint32(4096) << qint64(2048);
  }
  void kelvaPointerRules() {
    QFETCH(qint32, pointer);
    QFETCH(qint64, offset);
    QCOMPARE(KelvaOffset(pointer), offset);
    GameImage adom, kelva;
    // One string at each candidate offset; the name found shows which rule the pointer took.
    PutString(kelva, 1835008 - 2048, "low");
    PutString(kelva, 1835009 - 206848, "high");
    PutString(kelva, 2048, "small");
    kelva.SetPointer(3, GameField::Name, pointer);
    // ADOM.exe knows only one rule.
    PutString(adom, 1835009 - 2048, "adom");
    // Under ADOM's single rule this pointer leads to 1835009 - 2048 = 1832961, not the offset
    // KELVA's upper rule would give.
    adom.SetPointer(3, GameField::Name, 1835009);
    QVERIFY(Load(adom, kelva));
    const AnsiString expected = offset == 2048 ? "small" : offset == 1835008 - 2048 ? "low" : "high";
    QCOMPARE(work().Monsters[3].Name_Rus, expected);
    QCOMPARE(work().Monsters[3].Name_Eng, AnsiString("adom"));
  }

  void cyrillicArrivesInAnsi() {
    GameImage adom, kelva;
    // "Крыса" in code page 866.
    kelva.SetPointer(0, GameField::Name, KelvaPointer(PutString(kelva, 64, "\x8A\xE0\xEB\xE1\xA0")));
    QVERIFY(Load(adom, kelva));
    // The OEM bytes arrive converted to the ANSI code page; the next check compares the same
    // letters through Unicode.
    QCOMPARE(work().Monsters[0].Name_Rus, AnsiString("\xCA\xF0\xFB\xF1\xE0"));
    QCOMPARE(AnsiToUnicode(work().Monsters[0].Name_Rus), QStringLiteral("Крыса"));
  }

  void pointersOutsideTheFileGiveEmptyTexts_data() {
    QTest::addColumn<qint32>("pointer");
    QTest::newRow("zero") << qint32(0);
    // 2047 leads to offset -1, one byte before the start; 0 leads to -2048; the maximum lies past
    // the end of the file.
    QTest::newRow("before the start") << qint32(2047);
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min();
    QTest::newRow("past the end") << std::numeric_limits<qint32>::max();
  }
  void pointersOutsideTheFileGiveEmptyTexts() {
    QFETCH(qint32, pointer);
    GameImage adom, kelva;
    for (int i = 0; i < MonsterCount; ++i) {
      for (GameField f : {GameField::Name, GameField::Male, GameField::Female})
        adom.SetPointer(i, f, pointer);
      kelva.SetPointer(i, GameField::Name, pointer);
    }
    // Sentinels make sure the empty texts were written by the load rather than left over.
    FillSentinels(work());
    QVERIFY(Load(adom, kelva));
    for (const MonsterRecord& m : work().Monsters)
      QVERIFY(m.Name_Eng.isEmpty() && m.Name_Rus.isEmpty() && m.Text_Eng_Male.isEmpty() &&
              m.Text_Eng_Female.isEmpty());
  }

  void tableCutShortReadsEmptyFromTheCut() {
    GameImage adom, kelva;
    const qint64 name = PutString(adom, 200, "first");
    for (int i = 0; i < MonsterCount; ++i) adom.SetPointer(i, GameField::Name, AdomPointer(name));
    // Cut in the middle of entry 2's name pointer.
    adom.bytes.truncate(GameFieldOffset(2, GameField::Name) + 2);
    // Cut before the table starts, so every KELVA pointer reads 0 and every Russian name is empty.
    kelva.bytes.truncate(100);
    QVERIFY(Load(adom, kelva));
    QCOMPARE(work().Monsters[0].Name_Eng, AnsiString("first"));
    QCOMPARE(work().Monsters[1].Name_Eng, AnsiString("first"));
    QCOMPARE(work().Monsters[2].Name_Eng, AnsiString());
    QCOMPARE(work().Monsters[414].Name_Eng, AnsiString());
    QCOMPARE(work().Monsters[0].Name_Rus, AnsiString());
  }

  // Strings far apart in a large file are read one by one, with the same result.
  void stringsScatteredOverALargeFile() {
    GameImage adom, kelva;
    // 40 MB away, far beyond GameStringLimit from "near", so ReadStrings reads it as a separate
    // piece; the string 10 bytes after it merges into that piece.
    const qint64 far = 40 << 20;
    adom.SetPointer(0, GameField::Name, AdomPointer(PutString(adom, 100, "near")));
    adom.SetPointer(1, GameField::Name, AdomPointer(PutString(adom, far, "far")));
    adom.SetPointer(2, GameField::Name, AdomPointer(PutString(adom, far + 10, QByteArray(9000, 'x'))));
    QVERIFY(Load(adom, kelva));
    QCOMPARE(work().Monsters[0].Name_Eng, AnsiString("near"));
    QCOMPARE(work().Monsters[1].Name_Eng, AnsiString("far"));
    // 9000 bytes, terminated, are cut to GameStringLimit.
    QCOMPARE(work().Monsters[2].Name_Eng, AnsiString(GameStringLimit, 'x'));
    QCOMPARE(work().Monsters[3].Name_Eng, AnsiString());
  }

  void readGameStringFromADevice() {
    // The first read stops at the zero byte; after seek(4) it reads "def" to the end; a third read
    // gets 0 bytes, so empty.
    QByteArray bytes = "abc" + QByteArray(1, '\0') + "def";
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(ReadGameString(buffer), AnsiString("abc"));
    buffer.seek(4);
    QCOMPARE(ReadGameString(buffer), AnsiString("def"));
    QCOMPARE(ReadGameString(buffer), AnsiString());
  }
};

QTEST_GUILESS_MAIN(GameCatalogueTest)
#include "game_catalogue_test.moc"
