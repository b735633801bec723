/*
 * Tests for reading and writing the translation file. Each case builds bytes with the Bytes helper
 * or a hex fixture, loads them through LoadTranslations from a QBuffer or a real file, and
 * compares the table, notes and recorded messages. Writes go to in-memory buffers or to devices
 * whose writes fail, and saves go to temporary folders. Every case works on one document reached
 * through TheWork(), replaced before each case and each data row by init. Table(), Fill() and the
 * FixtureRecs list are the common way of stating what the table should hold.
 */
#include "file/translation_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

#include "data/work_model.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_messages.h"
#include "tests/support/translation_bytes.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include "tests/support/in_child.h"

// Each test's own document, made afresh before it (init).
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
// Every helper reaches the document through this accessor. Because init replaces testWork, a
// reference kept across cases would point at a destroyed document.
static WorkModel& TheWork() { return *testWork; }
#endif

namespace {

// These are the texts the user sees, word for word. The cases compare recorded messages against
// them exactly, so a change of wording in the reader or writer must be made here too.
const QString CannotOpen = QStringLiteral("Не могу открыть файл.");
const QString CannotSave = QStringLiteral("Не могу сохранить файл.");
const QString WrongFormat = QStringLiteral("Неверный формат файла.");
const QString DataError = QStringLiteral("Ошибка в файле. Некоторые данные не были прочитаны.");

// Converts through the program's code page, so Russian literals become the same bytes the table
// holds.
AnsiString Ansi(const QString& text) { return UnicodeToAnsi(text); }

// One monster's Russian texts as the table holds them.
struct Rec {
  int index;
  AnsiString male, female;
  // The defaulted comparison covers the index and both texts. Comparing Recs therefore checks
  // order as well as content.
  bool operator==(const Rec&) const = default;
};
using Recs = QList<Rec>;

// QTest uses this overload to print a Rec when a comparison fails. Texts are cut to 40 characters
// so that 8191-character descriptions do not flood the log.
char* toString(const Rec& r) {
  return QTest::toString(QStringLiteral("{%1, \"%2\", \"%3\"}")
                             .arg(r.index)
                             .arg(AnsiToUnicode(r.male.left(40)), AnsiToUnicode(r.female.left(40))));
}

// Every monster with a non-empty current text, and proof that saved = current.
Recs Table() {
  // Walks the monsters in index order, so the list comes out sorted by index. A monster whose two
  // texts are both empty is left out.
  Recs recs;
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = TheWork().Monsters[i];
    if (!m.Text_Rus_Male.isEmpty() || !m.Text_Rus_Female.isEmpty())
      recs.append({i, m.Text_Rus_Male, m.Text_Rus_Female});
  }
  return recs;
}

// Goes through SetField, so the texts count as edits. saveThenLoadGivesTheSameTexts relies on this
// when it checks IsModified.
void Fill(const Recs& recs) {
  for (const Rec& r : recs) {
    SetField(TheWork(), r.index, &MonsterRecord::Text_Rus_Male, r.male);
    SetField(TheWork(), r.index, &MonsterRecord::Text_Rus_Female, r.female);
  }
}

// The range is inclusive. For example, Numbered(3, 4) gives {3, "m3", "f3"} and {4, "m4", "f4"}.
Recs Numbered(int from, int to) {
  Recs recs;
  for (int i = from; i <= to; ++i) recs.append({i, "m" + QByteArray::number(i), "f" + QByteArray::number(i)});
  return recs;
}

// Takes b by value, so a shared prefix such as head in readerErrors_data stays unchanged for the
// next row.
Bytes WithRecords(Bytes b, const Recs& recs) {
  for (const Rec& r : recs) b.Record(r.index, r.male, r.female);
  return b;
}

// Reads through the device overload of LoadTranslations, with no file involved, and returns its 0
// or 1.
int Load(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return LoadTranslations(TheWork(), buffer);
}

// On failure it returns a marker text, so a comparison with expected bytes fails visibly instead
// of matching an empty buffer.
QByteArray Written() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!WriteTranslations(TheWork(), buffer)) return "write failed";
  return buffer.data();
}

// A device whose Nth write fails; the writes before it land in data.
class FailingDevice final : public QIODevice {
 public:
  // Opens at once, so the writer can use it as it is. With failAt 0 no write ever fails, because
  // writes is at least 1 when it is compared; such a device only counts and records.
  explicit FailingDevice(int failAt) : failAt_(failAt) { open(QIODevice::WriteOnly); }
  QByteArray data;
  // Counts every write call, the failing one included.
  int writes = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* bytes, qint64 size) override {
    // The failing write appends nothing, so data holds exactly the bytes that came before it.
    if (++writes == failAt_) return -1;
    data.append(bytes, size);
    return size;
  }

 private:
  int failAt_;
};

// A save file that runs a hook before its Nth write; the hook may make the
// write fail (return false) or break the target for the commit.
class HookedSaveFile final : public QSaveFile {
 public:
  HookedSaveFile(const QString& path, int at, std::function<bool()> hook)
      : QSaveFile(path), at_(at), hook_(std::move(hook)) {}

 protected:
  qint64 writeData(const char* bytes, qint64 size) override {
    // The hook runs only on the at-th write. If it returns true, the write goes ahead, so the
    // bytes land and only a later step such as the commit can fail.
    if (++writes_ == at_ && !hook_()) return -1;
    return QSaveFile::writeData(bytes, size);
  }

 private:
  int writes_ = 0;
  int at_;
  std::function<bool()> hook_;
};

}  // namespace

// Registering Rec lets Rec and Recs be used as QTest data columns and in QFETCH.
Q_DECLARE_METATYPE(Rec)

class TranslationFileTest : public QObject {
  Q_OBJECT

  // 23 4B 4D 44 | 0F 00 00 00 | note "Ab" | record 2 ("Я\r\n", "") |
  // record 7 ("", "е") | end. OEM 'е' is the key itself: its scrambled byte is 0.
  static QByteArray Fixture() {
    // Must equal Written() byte for byte for FixtureRecs and note "Ab", so any change in the
    // writer's layout shows up here first.
    return QByteArray::fromHex(
        "234B4D44" "0F000000"
        "0300" "E4C7" "00"
        "0200" "0000" "0400" "3AA8AF" "00" "0100" "00"
        "0700" "0000" "0100" "00" "0200" "00" "00"
        "0000" "0100");
  }
  static Recs FixtureRecs() {
    // Each record has one empty text, which is written as a coded string of N = 1 plus its
    // terminator.
    return {{2, Ansi(QStringLiteral("Я\r\n")), ""}, {7, "", Ansi(QStringLiteral("е"))}};
  }

 private Q_SLOTS:
  // QTest calls this before every case and every data row, so no state leaks from one to the next.
  void init() { testWork = std::make_unique<WorkModel>(); }

  void emptyFileIsFifteenBytes() {
    const QByteArray expected = QByteArray::fromHex("234B4D44" "0F000000" "0100" "00" "0000" "0100");
    QCOMPARE(Written(), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    RecordingMessages messages;
    SaveTranslations(TheWork(), path);
    QCOMPARE(FileBytes(path), expected);

    // LoadTranslations must replace the note "old" with the file's empty note. The record at 5,
    // absent from the file, must stay, since clearing the table is the caller's job.
    TheWork().SetNote("old");
    SetField(TheWork(), 5, &MonsterRecord::Text_Rus_Male, "kept by the caller");
    QCOMPARE(LoadTranslations(TheWork(), path), 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(TheWork().Note(), AnsiString());
    QCOMPARE(TheWork().Saved_Copyright, AnsiString());
    QCOMPARE(Table(), (Recs{{5, "kept by the caller", ""}}));
  }

  void fixtureBothWays() {
    TheWork().SetNote("Ab");
    Fill(FixtureRecs());
    // Comparing the spaced hex form gives a readable difference when the bytes disagree.
    QCOMPARE(Written().toHex(' '), Fixture().toHex(' '));

    ClearTranslations(TheWork());
    RecordingMessages messages;
    // A successful load sets both the current note and the saved note. It also leaves the work
    // unmodified, as the last check confirms.
    QCOMPARE(Load(Fixture()), 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(TheWork().Saved_Copyright, AnsiString("Ab"));
    QCOMPARE(TheWork().Note(), AnsiString("Ab"));
    QCOMPARE(Table(), FixtureRecs());
    QVERIFY(!IsModified(TheWork()));
  }

  void readerErrors_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<AnsiString>("saved");    // TheWork().Saved_Copyright afterwards
    QTest::addColumn<AnsiString>("current");  // the current note afterwards
    QTest::addColumn<Recs>("kept");

    // Before each load, old is set as the note. Rows that return 0 expect it still to be the
    // current note, which shows that a rejected file does not touch the note.
    const AnsiString old = "old note";
    const AnsiString note = "note";
    const Bytes head = Bytes().Header().Str(note);
    const Recs two = Numbered(3, 4);
    const AnsiString x8191(8191, 'x'), x8192(8192, 'x');

    QTest::newRow("empty file") << QByteArray() << 0 << WrongFormat << AnsiString() << old << Recs();
    QTest::newRow("short magic") << QByteArray("#KM") << 0 << WrongFormat << AnsiString() << old << Recs();
    QTest::newRow("bad magic") << Bytes().Raw("#KMd").I32(15).Str(note).End().data << 0 << WrongFormat
                               << AnsiString() << old << Recs();
    // Seven bytes: the magic and only three bytes of the version.
    QTest::newRow("short version") << Bytes().Raw("#KMD").I16(15).I16(0).data.left(7) << 0 << WrongFormat
                                   << AnsiString() << old << Recs();
    QTest::newRow("version 14") << Bytes().Header(14).Str(note).End().data << 0
                                << QStringLiteral("Этот файл имеет версию 0.14, а требуется 0.15.") << AnsiString()
                                << old << Recs();
    // The version is shown as byte 1 and byte 0 of the value. So 0x0203 gives "2.3", 14 gives
    // "0.14", -1 (FF FF FF FF) gives "255.255" and 0x10F gives "1.15".
    QTest::newRow("version 0x0203") << Bytes().Header(0x0203).Str(note).End().data << 0
                                    << QStringLiteral("Этот файл имеет версию 2.3, а требуется 0.15.") << AnsiString()
                                    << old << Recs();
    // The version is checked before the note, so a file with no note still gets the version
    // message rather than WrongFormat.
    QTest::newRow("version -1") << Bytes().Header(-1).data << 0
                                << QStringLiteral("Этот файл имеет версию 255.255, а требуется 0.15.") << AnsiString()
                                << old << Recs();
    QTest::newRow("version 0x10F") << Bytes().Header(0x10F).data << 0
                                   << QStringLiteral("Этот файл имеет версию 1.15, а требуется 0.15.") << AnsiString()
                                   << old << Recs();

    QTest::newRow("note: no N") << Bytes().Header().data << 0 << WrongFormat << AnsiString() << old << Recs();
    QTest::newRow("note: N = 0") << Bytes().Header().I16(0).End().data << 0 << WrongFormat << AnsiString() << old
                                 << Recs();
    // A negative N is refused even when bytes follow it.
    QTest::newRow("note: N < 0") << Bytes().Header().I16(-2).Raw("abc").End().data << 0 << WrongFormat
                                 << AnsiString() << old << Recs();
    QTest::newRow("note: cut short") << Bytes().Header().Str(note).data.chopped(1) << 0 << WrongFormat
                                     << AnsiString() << old << Recs();
    const AnsiString n127(127, 'n'), n128(128, 'n');
    // The limit of 127 is inclusive: the note is accepted and the result is 1.
    QTest::newRow("note of 127") << Bytes().Header().Str(n127).End().data << 1 << QString() << n127 << n127
                                 << Recs();
    // One character over the limit: the result is 0, yet the saved note takes what was read while
    // the current note stays old. The records that follow are never read.
    QTest::newRow("note of 128") << WithRecords(Bytes().Header().Str(n128), two).End().data << 0 << WrongFormat
                                 << n128 << old << Recs();

    // The note was read, so the result is 1 with the note kept, and the missing end is reported as
    // DataError.
    QTest::newRow("no end marker") << head.data << 1 << DataError << note << note << Recs();
    QTest::newRow("half an end marker") << Bytes(head).I16(0).data << 1 << DataError << note << note << Recs();
    // Any non-zero flag ends the list, whatever the index is. The bytes after it are not read, and
    // no message is shown.
    QTest::newRow("end marker, any index, any flag")
        << WithRecords(head, two).I16(999).I16(-7).Raw("garbage").data << 1 << QString() << note << note << two;
    QTest::newRow("indexes 0 and 414") << WithRecords(head, Numbered(0, 0) + Numbered(414, 414)).End().data << 1
                                       << QString() << note << note << Numbered(0, 0) + Numbered(414, 414);
    // Index 9 appears twice. The second record replaces both of its texts, turning "a", "b" into
    // "", "d".
    QTest::newRow("any order, later wins")
        << Bytes(head).Record(9, "a", "b").Record(1, "c", "").Record(9, "", "d").End().data << 1 << QString()
        << note << note << Recs{{1, "c", ""}, {9, "", "d"}};
    // 415 is one past the last index. The record is refused, and the two records read before it
    // stay.
    QTest::newRow("index 415") << WithRecords(head, two).Record(415, "m", "f").End().data << 1 << DataError << note
                               << note << two;
    QTest::newRow("index -1") << WithRecords(head, two).Record(-1, "m", "f").End().data << 1 << DataError << note
                              << note << two;
    // Only the index of a record is present, without its flag.
    QTest::newRow("record head cut") << WithRecords(head, two).I16(5).data << 1 << DataError << note << note << two;

    QTest::newRow("descriptions of 8191") << Bytes(head).Record(6, x8191, x8191).End().data << 1 << QString()
                                          << note << note << Recs{{6, x8191, x8191}};
    // A description over the limit drops the whole record 6; its female text is not kept either.
    QTest::newRow("male of 8192") << WithRecords(head, two).Record(6, x8192, "f").End().data << 1 << DataError
                                  << note << note << two;
    QTest::newRow("female of 8192") << WithRecords(head, two).Record(6, "m", x8192).End().data << 1 << DataError
                                    << note << note << two;
    // The index is 6, the flag 0, then a male N of 0, which is refused.
    QTest::newRow("male N = 0") << WithRecords(head, two).I16(6).I16(0).I16(0).Str("f").End().data << 1
                                << DataError << note << note << two;
    QTest::newRow("female N < 0") << WithRecords(head, two).I16(6).I16(0).Str("m").I16(-1).End().data << 1
                                  << DataError << note << note << two;
    // Removing two bytes cuts off the terminator and the last character of the female text.
    QTest::newRow("female cut short") << WithRecords(head, two).Record(6, "m", "female").data.chopped(2) << 1
                                      << DataError << note << note << two;

    // The 416th record would be an error if it were read.
    const Recs all = Numbered(0, MonsterCount - 1);
    // The reader stops after 415 records. The bad record and the stray byte are never reached, and
    // no end marker is needed.
    QTest::newRow("415 records, then garbage") << WithRecords(head, all).Record(-1, "bad", "").Raw("\xff").data
                                               << 1 << QString() << note << note << all;
  }

  void readerErrors() {
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(AnsiString, saved);
    QFETCH(AnsiString, current);
    QFETCH(Recs, kept);

    // Set here because the readerErrors_data rows expect "old note" to survive a failed load.
    TheWork().SetNote("old note");
    RecordingMessages messages;
    QCOMPARE(Load(file), result);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Every message must be shown as an error, and none as a question.
    for (const RecordingMessages::Entry& e : messages.entries) {
      QCOMPARE(e.icon, MessageIcon::Error);
      QVERIFY(!e.question);
    }
    QCOMPARE(TheWork().Saved_Copyright, saved);
    QCOMPARE(TheWork().Note(), current);
    QCOMPARE(Table(), kept);
    // Loading marks what it read as saved, so each kept record's saved texts equal its current
    // ones.
    for (const Rec& r : kept) {
      QCOMPARE(TheWork().Monsters[r.index].Saved_Rus_Male, r.male);
      QCOMPARE(TheWork().Monsters[r.index].Saved_Rus_Female, r.female);
    }
  }

  void cannotOpen() {
    QTemporaryDir dir;
    RecordingMessages messages;
    QCOMPARE(LoadTranslations(TheWork(), dir.filePath(QStringLiteral("missing.dat"))), 0);
    // A folder is refused like a missing file. Each failure gives one CannotOpen, and nothing is
    // loaded.
    QCOMPARE(LoadTranslations(TheWork(), dir.path()), 0);
    QCOMPARE(messages.texts(), (QStringList{CannotOpen, CannotOpen}));
  }

#ifdef Q_OS_UNIX
  // Only regular files are read: a FIFO would wait for a writer for ever,
  // a device would pour out whatever it holds. Each is refused at once, as a
  // file that cannot be opened; a link to a regular file is read.
  void readsOnlyRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << 0 << CannotOpen;
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo") << 0 << CannotOpen;
    QTest::newRow("device") << QStringLiteral("device") << 0 << CannotOpen;
    QTest::newRow("link to a file") << QStringLiteral("link to file") << 1 << QString();
  }
  void readsOnlyRegularFiles() {
    QFETCH(QString, kind);
    QFETCH(int, result);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString file = dir.filePath(QStringLiteral("file.dat"));
    // The FIFO has no writer, so opening it for reading would block if the reader tried.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(WriteFile(file, Fixture()));
    // /dev/zero stands for a device that never ends.
    QString path = kind == QLatin1String("device") ? QStringLiteral("/dev/zero") : fifo;
    if (kind.startsWith(QLatin1String("link"))) {
      path = dir.filePath(QStringLiteral("Monsters.dat"));
      QVERIFY(QFile::link(kind.endsWith(QLatin1String("fifo")) ? fifo : file, path));
    }
    // In a child, so that a reader that waits fails the test instead of hanging it.
    const int code = ExitCodeInChild([&] {
      RecordingMessages messages;
      const int got = LoadTranslations(TheWork(), path);
      // Exit code 1 means a wrong result, 2 means wrong messages, and 0 means both matched.
      return got != result ? 1 : messages.texts() != (message.isEmpty() ? QStringList() : QStringList{message}) ? 2 : 0;
    });
    QCOMPARE(code, 0);
  }
#endif

  void scrambleKeyCharacterReadBackWhole() {
    // OEM 'е' is 0xA5, the key: every one of its bytes is zero in the file.
    const AnsiString text = Ansi(QStringLiteral("еее, всё ещё где-то есть"));
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, text);
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Female, Ansi(QStringLiteral("е")));
    const QByteArray bytes = Written();
    // N = 0x19 = 25 is 24 characters plus one. It is followed by the three scrambled zero bytes of
    // the leading "еее".
    QVERIFY(bytes.contains(QByteArray::fromHex("1900" "000000")));
    ClearTranslations(TheWork());
    RecordingMessages messages;
    QCOMPARE(Load(bytes), 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(Table(), (Recs{{0, text, Ansi(QStringLiteral("е"))}}));
  }

  // A text ends at its first byte that was the key (a zero once
  // unscrambled), wherever that falls: in the first or last byte, or on
  // either side of the edge of a read-ahead buffer. From a file (read ahead)
  // and from a device, the same texts.
  void textEndsAtItsFirstZeroAcrossReadBuffers() {
    Bytes b = Bytes().Header().Str("");
    Recs expected;
    for (int i = 0; i < 100; ++i) {
      // Russian and ASCII letters and signs of both pages: every kernel path is met.
      AnsiString male = Ansi(QStringLiteral("Ёжик в тумане, №%1 бродит; 5° ").arg(i));
      while (male.size() < DescriptionLimit) male += male;
      // Each text is one byte shorter than the last, so record edges fall at different offsets in
      // the file.
      male.truncate(DescriptionLimit - i);
      // For example, i = 1 gives a length of 8190 and zeroAt = 1237, so the expected male text is
      // its first 1237 characters. A row where i is a multiple of 5 has no zero and stays whole.
      const qsizetype zeroAt = (qsizetype(i) * 1237) % male.size();
      AnsiString stored = male;
      if (i % 5) stored[zeroAt] = '\0';
      // When i is a multiple of 3, the female text is "f". Otherwise it starts with a zero and
      // reads back empty, since the "x" after the zero is dropped.
      const AnsiString female = i % 3 ? AnsiString(1, '\0') + "x" : AnsiString("f");
      b.Record(i, stored, female);
      expected.append({i, i % 5 ? male.left(zeroAt) : male, i % 3 ? AnsiString() : AnsiString("f")});
    }
    // A record whose two texts both read back empty does not appear in Table(), so it is removed
    // from the expectation.
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const Rec& r) { return r.male.isEmpty() && r.female.isEmpty(); }),
                   expected.end());
    const QByteArray bytes = b.End().data;
    // The size check ensures the file runs well past 768 KiB, so its texts straddle several
    // read-buffer edges.
    QVERIFY(bytes.size() > 3 * 256 * 1024);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(path, bytes));
    RecordingMessages messages;
    QCOMPARE(LoadTranslations(TheWork(), path), 1);
    QCOMPARE(Table(), expected);
    ClearTranslations(TheWork());
    // The same bytes are read from a buffer, so the file path and the device path must agree.
    QCOMPARE(Load(bytes), 1);
    QCOMPARE(Table(), expected);
    QCOMPARE(messages.texts(), QStringList());
  }

  // Texts read from a file share its bytes, yet each is a text of its own:
  // changing one, or a copy of one, leaves every other as it was, each ends
  // with its zero, and the last one kept may grow over what the others held.
  void textsReadFromAFileStandAlone() {
    const Recs recs = {{0, "first", "second"}, {1, "third", ""}, {2, "", "fourth"}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(path, WithRecords(Bytes().Header().Str("note"), recs).End().data));
    TranslationTexts texts;
    QCOMPARE(ReadTranslations(path, texts).kind, ReadOutcome::Kind::Whole);
    QCOMPARE(texts.note, std::optional<AnsiString>("note"));
    for (const Rec& r : recs) {
      QCOMPARE(texts.texts[size_t(r.index)][0], std::optional<AnsiString>(r.male));
      QCOMPARE(texts.texts[size_t(r.index)][1], std::optional<AnsiString>(r.female));
      // The byte just past each text must be its terminating zero.
      for (const auto& text : texts.texts[size_t(r.index)]) QCOMPARE(text->constData()[text->size()], '\0');
    }
    // A copy is changed and grown, and the texts it came from must keep their contents.
    AnsiString first = *texts.texts[0][0];
    first[0] = 'F';
    first += " grown";
    QCOMPARE(first, AnsiString("First grown"));
    QCOMPARE(*texts.texts[0][0], AnsiString("first"));
    QCOMPARE(*texts.texts[0][1], AnsiString("second"));
    AnsiString last = *texts.texts[1][0];
    // The texts are dropped while last is still held. last must stay valid and grow, and qstrlen
    // equal to its size shows that the zero moved with it.
    texts = {};
    last += " and more";
    QCOMPARE(last, AnsiString("third and more"));
    QCOMPARE(qsizetype(qstrlen(last.constData())), last.size());
  }

  void cutAtEveryLength() {
    // Record ends, so a cut file can be checked for data past the cut.
    Bytes b = Bytes().Header().Str(Ansi(QStringLiteral("Автор")));
    const Recs recs = {{0, Ansi(QStringLiteral("Самец\r\nстрока")), ""},
                       {200, "", Ansi(QStringLiteral("Самка"))},
                       {414, "m", "f"}};
    QList<qsizetype> ends;
    // Any cut before this point leaves the note incomplete, so the load returns 0.
    const qsizetype noteEnd = b.data.size();
    // Remembers the file size after each record, so a cut of a given length should keep exactly
    // the records that end at or before it.
    for (const Rec& r : recs) ends.append(b.Record(r.index, r.male, r.female).data.size());
    const QByteArray full = b.End().data;

    // The full length is never loaded, so every cut lacks at least the last byte of the end marker
    // and gives exactly one message.
    for (qsizetype length = 0; length < full.size(); ++length) {
      ClearTranslations(TheWork());
      RecordingMessages messages;
      const int result = Load(full.left(length));
      QCOMPARE(messages.entries.size(), 1);
      QCOMPARE(result, length < noteEnd ? 0 : 1);
      QCOMPARE(messages.texts().first(), result == 0 ? WrongFormat : DataError);
      if (result == 1) QCOMPARE(TheWork().Saved_Copyright, Ansi(QStringLiteral("Автор")));
      Recs expected;
      for (int i = 0; i < recs.size(); ++i)
        if (ends[i] <= length) expected.append(recs[i]);
      QCOMPARE(Table(), expected);
    }
  }

  void saveThenLoadGivesTheSameTexts() {
    AnsiString note = Ansi(QStringLiteral("Перевод: Иван Петров, 2004 (ёЁ) "));
    note += AnsiString(CopyrightLimit - note.size(), 'z');
    Recs recs;
    for (int i = 0; i < MonsterCount; i += 7)
      recs.append({i, Ansi(QStringLiteral("Описание самца №%1.\r\n\r\nВторой абзац.").arg(i)),
                   i % 2 ? AnsiString() : Ansi(QStringLiteral("Самка %1").arg(i))});
    recs.append({FixedMonster, "", Ansi(QStringLiteral("Только самка"))});
    recs.append({414, AnsiString(8191, 'y'), AnsiString(8191, '\xE5')});
    // Sorted because Table() lists records by index.
    std::sort(recs.begin(), recs.end(), [](const Rec& a, const Rec& b) { return a.index < b.index; });
    TheWork().SetNote(note);
    Fill(recs);
    QVERIFY(IsModified(TheWork()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    RecordingMessages messages;
    QVERIFY(SaveTranslations(TheWork(), path));
    // Writing leaves the work as it was: the command that saved marks it.
    QVERIFY(IsModified(TheWork()));
    // Saving does not mark the work saved. Only after MarkSaved is it unmodified, with the note as
    // the saved one.
    TheWork().MarkSaved();
    QVERIFY(!IsModified(TheWork()));
    QCOMPARE(TheWork().Saved_Copyright, note);

    ClearTranslations(TheWork());
    QCOMPARE(LoadTranslations(TheWork(), path), 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(TheWork().Note(), note);
    QCOMPARE(Table(), recs);
    QVERIFY(!IsModified(TheWork()));
  }

  void charactersCp866LacksComeBackAsStandIns() {
    // « » — of code page 1251 have no place in 866.
    SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Male, Ansi(QStringLiteral("«Орк» — зелёный")));
    TheWork().SetNote(Ansi(QStringLiteral("— автор")));
    const QByteArray bytes = Written();
    ClearTranslations(TheWork());
    RecordingMessages messages;
    QCOMPARE(Load(bytes), 1);
    // Code page 866 has no place for these 1251 characters. Written and read back, « and » become
    // < and >, and the dash becomes -. The same holds for the note.
    QCOMPARE(TheWork().Monsters[1].Text_Rus_Male, Ansi(QStringLiteral("<Орк> - зелёный")));
    QCOMPARE(TheWork().Saved_Copyright, Ansi(QStringLiteral("- автор")));
    QVERIFY(!IsModified(TheWork()));
  }

  void writerReportsEveryFailedWrite() {
    TheWork().SetNote("Ab");
    Fill(FixtureRecs());
    const QByteArray full = Written();
    // With failAt 0 the device never fails, so it records the complete output and counts the
    // writes.
    FailingDevice counter(0);
    QVERIFY(WriteTranslations(TheWork(), counter));
    QCOMPARE(counter.data, full);
    for (int n = 1; n <= counter.writes; ++n) {
      FailingDevice device(n);
      QVERIFY2(!WriteTranslations(TheWork(), device), qPrintable(QString::number(n)));
      // writes equal to n shows that the writer stops at the first failed write and makes no
      // further calls.
      QCOMPARE(device.writes, n);  // stops at the failure
    }
  }

  void tooLongTextIsNotWritten() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // 32767 characters would need N = 32768, which does not fit in an int16. The string is refused
    // and the buffer stays empty.
    QVERIFY(!WriteCodedString(buffer, AnsiString(32767, 'x')));
    QCOMPARE(buffer.size(), 0);
    QVERIFY(WriteCodedString(buffer, AnsiString(32766, 'x')));
    // 32766 characters give N = 32767 = 0x7FFF, stored little-endian as FF 7F.
    QCOMPARE(buffer.data().left(2), QByteArray::fromHex("FF7F"));
  }

  // A failed save leaves the old file byte for byte, the saved state as it
  // was (still modified), and says so once.
  void failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("target");  // relative to a fresh folder
    QTest::addColumn<int>("failAt");      // 0: no write fails
    QTest::addColumn<bool>("breakCommit");
    QTest::newRow("missing folder") << QStringLiteral("no/such/Monsters.dat") << 0 << false;
    QTest::newRow("directory in the file's place") << QStringLiteral("Monsters.dat/") << 0 << false;
    QTest::newRow("empty name") << QString() << 0 << false;
    // The file goes to the disk in one write.
    QTest::newRow("the write fails") << QStringLiteral("Monsters.dat") << 1 << false;
    // The hook removes the old file and puts a folder with a child in its place. It then lets the
    // write go ahead, so only the final replace fails.
    QTest::newRow("commit fails") << QStringLiteral("Monsters.dat") << 1 << true;
  }

  void failedSaveChangesNothing() {
    QFETCH(QString, target);
    QFETCH(int, failAt);
    QFETCH(bool, breakCommit);

    QTemporaryDir dir;
    const QByteArray oldBytes = Fixture();
    const QString oldPath = dir.filePath(QStringLiteral("Monsters.dat"));
    const bool directoryTarget = target.endsWith(QLatin1Char('/'));
    if (directoryTarget) {
      // A non-empty folder in the target's place cannot be replaced by the saved file.
      QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Monsters.dat/inner")));
      target.chop(1);
    } else {
      QVERIFY(WriteFile(oldPath, oldBytes));
    }
    // Loading the fixture first gives a known saved state for the later checks to compare with.
    QVERIFY(Load(oldBytes) == 1);
    SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, "changed");
    SetField(TheWork(), 100, &MonsterRecord::Text_Rus_Female, "new");
    TheWork().SetNote("new note");

    // An empty target stands for a save with no file name at all.
    const QString path = target.isEmpty() ? QString() : dir.filePath(target);
    RecordingMessages messages;
    if (failAt == 0) {
      SaveTranslations(TheWork(), path);
    } else {
      HookedSaveFile file(path, failAt, [&] {
        if (!breakCommit) return false;
        // The rename over the target can no longer succeed.
        QFile::remove(oldPath);
        return QDir(dir.path()).mkpath(QStringLiteral("Monsters.dat/inner"));
      });
      SaveTranslations(TheWork(), file);
    }
    // A failed save shows CannotSave exactly once, as an error.
    QCOMPARE(messages.texts(), QStringList{CannotSave});
    QCOMPARE(messages.entries.first().icon, MessageIcon::Error);

    // The saved state must still be the fixture's. The note "Ab", record 2's male text and record
    // 100's empty female text all stay saved, so the work remains modified.
    QCOMPARE(TheWork().Saved_Copyright, AnsiString("Ab"));
    QCOMPARE(TheWork().Monsters[2].Saved_Rus_Male, Ansi(QStringLiteral("Я\r\n")));
    QCOMPARE(TheWork().Monsters[100].Saved_Rus_Female, AnsiString());
    QVERIFY(IsModified(TheWork()));
    if (directoryTarget || breakCommit) {
      QVERIFY(QFileInfo(oldPath).isDir());
    } else {
      QCOMPARE(FileBytes(oldPath), oldBytes);
    }
    // The failed save must not create the missing folders on its way.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
    // No temporary file is left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Monsters.dat")});
  }

  void saveReplacesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    // The old file is longer than the new one, so a save that overwrote it without truncating
    // would leave a tail behind.
    QVERIFY(WriteFile(path, QByteArray(4000, 'o')));
    TheWork().SetNote("Ab");
    Fill(FixtureRecs());
    RecordingMessages messages;
    QVERIFY(SaveTranslations(TheWork(), path));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(FileBytes(path), Fixture());
  }
};

// Runs the cases without a GUI application. The moc include supplies the meta-object code for the
// Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TranslationFileTest)
#include "translation_file_test.moc"
