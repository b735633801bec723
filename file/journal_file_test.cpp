// The recovery journal's format: what is written reads back equal, anything
// cut or damaged is refused whole, and a writer killed at any moment leaves
// either no journal or one that holds a state that was really written.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <limits>
#include <memory>
#include <zlib.h>

#include "data/monster_table.h"
#include "file/journal_file.h"
#include "file/translation_file.h"
#include "tests/support/in_child.h"
#include "tests/support/journal_bytes.h"

#include <sys/stat.h>

namespace {

// A state of every kind of field, with texts that differ between records
// and depend on generation, so that a mix of two states shows.
JournalState Sample(int generation = 7, int records = 3, int textSize = 12) {
  JournalState s;
  s.writtenAt = 1'800'000'000'000 + generation;
  s.gameFolder = QStringLiteral("/игры/Кельва");
  s.fileName = QStringLiteral("/home/переводчик/Monsters.dat");
  s.fileSize = 4321;
  s.fileTime = 1'700'000'000'123;
  s.fileHash = QByteArray(20, '\x5A');
  s.note = "note " + QByteArray::number(generation);
  s.savedNote = "saved note";
  s.monster = 41;
  s.femalePage = true;
  s.editing = true;
  s.typedMale = "typed\r\n\xE0\xE1";
  s.typedFemale = "typed female " + QByteArray::number(generation);
  for (int i = 0; i < records; ++i) {
    const QByteArray g = QByteArray::number(generation) + ':' + QByteArray::number(i) + ':';
    JournalRecord r;
    r.index = qint16(i * (MonsterCount / qMax(records, 1)));
    r.textMale = (g + "m").leftJustified(textSize, 'm');
    r.savedMale = i % 2 ? r.textMale : QByteArray();
    r.textFemale = (g + "f").leftJustified(textSize, 'f');
    r.savedFemale = "old";
    s.records.append(r);
  }
  return s;
}

// Sample() with review marks of every kind: a description waiting for
// review and saved so, one reviewed since the save (with its text), one
// whose saved mark was taken off, and notes new, changed and removed.
JournalState WithReview(JournalState s) {
  s.marks = {{.index = 0, .state = ReviewState::NeedsReview, .saved = ReviewState::NeedsReview},
             {.index = 0, .female = true, .state = ReviewState::Reviewed, .reviewedAt = "\xCA\xF0\xFB\xF1\xE0."},
             {.index = 414, .female = true, .saved = ReviewState::Reviewed}};
  s.notes = {{.index = 0, .note = QStringLiteral("Проверить род.\nИ число.")},
             {.index = 7, .note = QStringLiteral("ёж"), .saved = QStringLiteral("ёжик")},
             {.index = 414, .saved = QString(ReviewNoteLimit, QChar(0x44F))}};
  return s;
}

// A review part of the journal made by hand, for values the writer will not
// store: marks of (index, page, state, saved, reviewed text), notes of
// (index, UTF-8 note, UTF-8 saved note).
struct RawMark {
  qint16 index;
  quint8 page, state, saved;
  QByteArray reviewedAt;
};
struct RawNote {
  qint16 index;
  QByteArray note, saved;
};
QByteArray RawReview(const QList<RawMark>& marks, const QList<RawNote>& notes) {
  QByteArray out;
  auto put = [&out](auto value) {
    char b[sizeof value];
    qToLittleEndian(value, b);
    out.append(b, sizeof value);
  };
  auto string = [&](const QByteArray& bytes) {
    put(quint32(bytes.size()));
    out += bytes;
  };
  put(qint16(marks.size()));
  for (const RawMark& m : marks) {
    put(m.index);
    put(m.page);
    put(m.state);
    put(m.saved);
    string(m.reviewedAt);
  }
  put(qint16(notes.size()));
  for (const RawNote& n : notes) {
    put(n.index);
    string(n.note);
    string(n.saved);
  }
  return out;
}

// Puts a new body size and checksum into bytes, so that a damaged field is
// met by the field checks rather than by the checksum.
QByteArray Resealed(QByteArray bytes) {
  const qsizetype body = bytes.size() - 16;
  qToLittleEndian(quint32(body), bytes.data() + 8);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData() + 16), uInt(body));
  qToLittleEndian(quint32(crc), bytes.data() + 12);
  return bytes;
}

// The journal of s (which holds no review) as version 3 with review in place.
QByteArray WithRawReview(const JournalState& s, const QByteArray& review) {
  QByteArray bytes = JournalBytes(s) + review;
  bytes[4] = '\x03';
  return Resealed(bytes);
}

// Offsets in the body of Sample(): the row field and what follows it.
qsizetype RowOffset(const JournalState& s) {
  return 16 + 8 + 4 + s.gameFolder.toUtf8().size() + 4 + s.fileName.toUtf8().size() + 8 + 8 + 4 + s.fileHash.size() +
         4 + s.note.size() + 4 + s.savedNote.size();
}

// The child of killedWritersLeaveWrittenStates: writes generation after
// generation to path until it is killed.
int WriteForever(const QString& path) {
  for (int generation = 1;; ++generation) {
    if (!SaveJournal(path, Sample(generation, MonsterCount, 2000))) return 2;
    if (generation == 1) QFile(path + QStringLiteral(".ready")).open(QIODevice::WriteOnly);
  }
}

}  // namespace

class JournalFileTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundTrip_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("editing");
    QTest::newRow("empty table, viewing") << 0 << false;
    QTest::newRow("three records, editing") << 3 << true;
    QTest::newRow("every record") << int(MonsterCount) << true;
  }
  void roundTrip() {
    QFETCH(int, records);
    QFETCH(bool, editing);
    JournalState s = Sample(3, records);
    s.editing = editing;
    if (!editing) s.typedMale = s.typedFemale = AnsiString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j"));
    QVERIFY(SaveJournal(path, s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    JournalState back;
    QVERIFY(ReadJournal(file, back));
    QCOMPARE(back, s);
    QCOMPARE(back.ChangedDescriptions(), records);
  }

  // What the writer puts on disk record by record is what JournalBytes
  // makes whole, past several buffers' worth.
  void streamedJournalIsTheWholeBytes() {
    const JournalState s = Sample(4, MonsterCount, 2000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j"));
    QVERIFY(SaveJournal(path, s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), JournalBytes(s));
  }

  // A fingerprint of 8 bytes is stored by version 2 and only there; a SHA-1
  // (20 bytes) or none goes on being written as version 1.
  void fingerprintVersions() {
    JournalState s = Sample(2, 2);
    s.fileHash = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const QByteArray v2 = JournalBytes(s);
    QCOMPARE(qFromLittleEndian<qint32>(v2.constData() + 4), 2);
    JournalState back;
    QVERIFY(ReadJournal(v2, back));
    QCOMPARE(back, s);
    QByteArray asV1 = v2;
    asV1[4] = '\x01';
    QVERIFY(!ReadJournal(asV1, back));
    s.fileHash.clear();
    QCOMPARE(qFromLittleEndian<qint32>(JournalBytes(s).constData() + 4), 1);
    s.fileHash = QByteArray(7, 'x');
    QVERIFY(JournalBytes(s).isEmpty());
  }

  // Review marks and notes go into version 3 and only there, whatever the
  // fingerprint; a journal of version 1 or 2 holds none and reads as before.
  void reviewMarksRoundTrip_data() {
    QTest::addColumn<QByteArray>("fileHash");
    QTest::newRow("no fingerprint") << QByteArray();
    QTest::newRow("SHA-1") << QByteArray(20, 'h');
    QTest::newRow("XXH3-64") << QByteArray(8, 'x');
  }
  void reviewMarksRoundTrip() {
    QFETCH(QByteArray, fileHash);
    JournalState s = WithReview(Sample(2, 3));
    s.fileHash = fileHash;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j"));
    QVERIFY(SaveJournal(path, s));
    JournalState back;
    QVERIFY(ReadJournalFile(path, back));
    QCOMPARE(back, s);
    const QByteArray bytes = JournalBytes(s);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 4), 3);
    for (qsizetype n = 0; n < bytes.size(); ++n)
      if (ReadJournal(bytes.left(n), back)) QFAIL(qPrintable(QStringLiteral("cut at %1 accepted").arg(n)));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      QByteArray damaged = bytes;
      damaged[i] = char(damaged[i] ^ 0x10);
      if (ReadJournal(damaged, back)) QFAIL(qPrintable(QStringLiteral("flip at %1 accepted").arg(i)));
    }
    // Without marks the same state is the old version again.
    JournalState plain = s;
    plain.marks.clear();
    plain.notes.clear();
    QCOMPARE(qFromLittleEndian<qint32>(JournalBytes(plain).constData() + 4), fileHash.size() == 8 ? 2 : 1);
  }

  // A review part behind a valid checksum holding what no editor writes.
  void hostileReviewIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const JournalState s = Sample(1, 2);
    const QByteArray needs = "\x02", reviewed = "\x03";
    const QByteArray note = QStringLiteral("заметка").toUtf8();
    const RawMark good{5, 0, 2, 0, {}};
    auto marks = [&](const QList<RawMark>& m) { return WithRawReview(s, RawReview(m, {})); };
    auto notes = [&](const QList<RawNote>& n) { return WithRawReview(s, RawReview({good}, n)); };
    QVERIFY(ReadJournal(marks({good}), *std::make_unique<JournalState>()));  // the fixture itself reads
    QTest::newRow("version 3 without marks or notes") << marks({});
    QTest::newRow("marks in version 2") << Resealed(JournalBytes(s) + RawReview({good}, {}));
    QTest::newRow("state 1 (a draft is no mark)") << marks({{5, 0, 1, 0, {}}});
    QTest::newRow("state 4") << marks({{5, 0, 4, 0, {}}});
    QTest::newRow("saved state 4") << marks({{5, 0, 2, 4, {}}});
    QTest::newRow("neither state nor saved") << marks({{5, 0, 0, 0, {}}});
    QTest::newRow("page 2") << marks({{5, 2, 2, 0, {}}});
    QTest::newRow("index 415") << marks({{415, 0, 2, 0, {}}});
    QTest::newRow("index -1") << marks({{-1, 0, 2, 0, {}}});
    QTest::newRow("marks repeated") << marks({good, good});
    QTest::newRow("marks descending") << marks({{5, 1, 2, 0, {}}, good});
    QTest::newRow("reviewed without its text") << marks({{5, 0, 3, 0, {}}});
    QTest::newRow("a text kept for another state") << marks({{5, 0, 2, 3, "text"}});
    QTest::newRow("NUL in a reviewed text") << marks({{5, 0, 3, 0, QByteArray("a\0b", 3)}});
    QTest::newRow("reviewed text over the limit") << marks({{5, 0, 3, 0, QByteArray(DescriptionLimit + 1, 'x')}});
    QTest::newRow("count of marks 831") << WithRawReview(s, RawReview({}, {}).replace(0, 2, QByteArray("\x3F\x03", 2)));
    QTest::newRow("note and saved both empty") << notes({{3, {}, {}}});
    QTest::newRow("notes repeated") << notes({{3, note, {}}, {3, note, {}}});
    QTest::newRow("note index 415") << notes({{415, note, {}}});
    QTest::newRow("bad UTF-8 in a note") << notes({{3, "\xD0", {}}});
    QTest::newRow("NUL in a saved note") << notes({{3, note, QByteArray("a\0b", 3)}});
    QTest::newRow("note over the limit") << notes({{3, QByteArray(ReviewNoteLimit + 1, 'n'), {}}});
    QTest::newRow("a byte after the notes") << WithRawReview(s, RawReview({good}, {}) + '\0');
  }
  void hostileReviewIsRefused() {
    QFETCH(QByteArray, bytes);
    JournalState s;
    QVERIFY(!ReadJournal(bytes, s));
    QCOMPARE(s, JournalState());
  }

  void writerRefusesHostileReview() {
    QVERIFY(!JournalBytes(WithReview(Sample())).isEmpty());
    auto refused = [](auto change) {
      JournalState s = WithReview(Sample());
      change(s);
      return JournalBytes(s).isEmpty();
    };
    QVERIFY(refused([](JournalState& s) { s.marks[0].state = ReviewState::Draft; }));
    QVERIFY(refused([](JournalState& s) { s.marks[0].state = s.marks[0].saved = ReviewState::None; }));
    QVERIFY(refused([](JournalState& s) { s.marks[1].reviewedAt.clear(); }));
    QVERIFY(refused([](JournalState& s) { s.marks.swapItemsAt(0, 1); }));
    QVERIFY(refused([](JournalState& s) { s.notes[1].index = 0; }));
    QVERIFY(refused([](JournalState& s) { s.notes[2].saved += QChar(0x44F); }));
    QVERIFY(refused([](JournalState& s) { s.notes[0].note = QString(); s.notes[0].saved = QString(); }));
  }

  void smallestJournal() {
    const QByteArray bytes = JournalBytes(JournalState());
    QCOMPARE(bytes.size(), 16 + 60);
    QCOMPARE(bytes.left(8), QByteArray("KMDJ\x01\x00\x00\x00", 8));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 8), 60u);
    JournalState back = Sample();
    QVERIFY(ReadJournal(bytes, back));
    QCOMPARE(back, JournalState());
  }

  void everyCutIsRefused() {
    const QByteArray bytes = JournalBytes(Sample(5, 4));
    const JournalState untouched = Sample(9);
    for (qsizetype n = 0; n < bytes.size(); ++n) {
      JournalState s = untouched;
      QBuffer cut;
      cut.setData(bytes.left(n));
      cut.open(QIODevice::ReadOnly);
      if (ReadJournal(cut, s) || !(s == untouched)) QFAIL(qPrintable(QStringLiteral("cut at %1 accepted").arg(n)));
    }
  }

  void everyFlippedByteIsRefused() {
    const QByteArray bytes = JournalBytes(Sample(5, 4));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      QByteArray damaged = bytes;
      damaged[i] = char(damaged[i] ^ 0x10);
      JournalState s;
      if (ReadJournal(damaged, s)) QFAIL(qPrintable(QStringLiteral("flip at %1 accepted").arg(i)));
    }
  }

  // Fields out of range behind a valid checksum.
  void badFieldsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const JournalState s = Sample(1, 2);
    const QByteArray good = JournalBytes(s);
    const qsizetype row = RowOffset(s);
    auto patched = [&](qsizetype at, const QByteArray& with) {
      QByteArray b = good;
      b.replace(at, with.size(), with);
      return Resealed(b);
    };
    QTest::newRow("version 2") << QByteArray(good).replace(4, 1, "\x02");
    QTest::newRow("trailing byte") << good + '\0';
    QTest::newRow("resealed trailing byte") << Resealed(good + '\0');
    QTest::newRow("row 0") << patched(row, QByteArray("\0\0\0\0", 4));
    QTest::newRow("row 416") << patched(row, QByteArray("\xA0\x01\0\0", 4));
    QTest::newRow("page 2") << patched(row + 4, "\x02");
    QTest::newRow("editing 2") << patched(row + 5, "\x02");
    QTest::newRow("bad UTF-8 in the folder") << patched(16 + 8 + 4, "\xFF");
    QTest::newRow("string size past the end") << patched(16 + 8, "\xFF\xFF\0\0");
    JournalState viewing = s;
    viewing.editing = false;
    viewing.typedMale = viewing.typedFemale = AnsiString();
    QTest::newRow("typed text while viewing")
        << Resealed(JournalBytes(viewing).replace(row + 5 + 1, 4, QByteArray("\x01\0\0\0", 4)).insert(row + 10, 'x'));
    JournalState long_ = s;
    long_.records[0].textMale = AnsiString(DescriptionLimit, 'x');
    QByteArray longer = JournalBytes(long_);
    const qsizetype at = longer.indexOf(QByteArray("\xFF\x1F\0\0", 4));
    QVERIFY(at > 0);
    QTest::newRow("description over the limit")
        << Resealed(longer.replace(at, 4, QByteArray("\0\x20\0\0", 4)).insert(at + 4, 'x'));
  }
  // Journals that pass the checksum but hold what no editor writes: each is
  // damaged (the keeper renames and keeps it), as is everything else out of
  // range; the writer will not make one either.
  void hostileJournalsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const JournalState s = Sample(1, 2);
    const QByteArray good = JournalBytes(s);
    const qsizetype row = RowOffset(s);
    auto patched = [&](qsizetype at, const QByteArray& with) {
      QByteArray b = good;
      b.replace(at, with.size(), with);
      return Resealed(b);
    };
    auto int64 = [](qint64 v) {
      char b[8];
      qToLittleEndian(v, b);
      return QByteArray(b, 8);
    };
    QTest::newRow("row 374 in edit mode") << patched(row, QByteArray("\x76\x01\0\0", 4));
    const qsizetype record = good.indexOf("1:0:m");
    QTest::newRow("NUL inside a description") << patched(record + 1, QByteArray(1, '\0'));
    QTest::newRow("NUL inside a typed pane") << patched(good.indexOf("typed\r\n"), QByteArray(1, '\0'));
    QTest::newRow("NUL inside the note") << patched(good.indexOf("note 1"), QByteArray(1, '\0'));
    QTest::newRow("NUL inside the folder") << patched(good.indexOf("/\xD0\xB8"), QByteArray(1, '\0'));
    // The typed pane's size field sits just before its bytes.
    const qsizetype typed = good.indexOf("typed\r\n");
    QByteArray big = good;
    big.replace(typed - 4, 4 + 9, QByteArray("\0\0\x40\0", 4) + QByteArray(4 << 20, 'x'));
    QTest::newRow("typed pane of 4 MiB") << Resealed(big);
    QTest::newRow("written in the year 292278994") << patched(16, int64(std::numeric_limits<qint64>::max()));
    QTest::newRow("written before 1970") << patched(16, int64(-1));
    const qsizetype fileTime = 16 + 8 + 4 + s.gameFolder.toUtf8().size() + 4 + s.fileName.toUtf8().size() + 8;
    QTest::newRow("file time past the year 9999") << patched(fileTime, int64(std::numeric_limits<qint64>::max()));
  }
  void hostileJournalsAreRefused() {
    QFETCH(QByteArray, bytes);
    JournalState s;
    QVERIFY(!ReadJournal(bytes, s));
    QCOMPARE(s, JournalState());
  }

  // A FIFO in the journal's place is refused at once (a child stopped after
  // 10 s fails the test); a journal file reads as it does from a device.
  void journalFileMustBeRegular() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(ExitCodeInChild([&] {
               JournalState s;
               return ReadJournalFile(fifo, s) ? 3 : 0;
             }),
             0);
    const QString path = dir.filePath(QStringLiteral("j"));
    QVERIFY(SaveJournal(path, Sample()));
    JournalState back;
    QVERIFY(ReadJournalFile(path, back));
    QCOMPARE(back, Sample());
    QVERIFY(!ReadJournalFile(dir.filePath(QStringLiteral("missing")), back));
  }

  // The state holds the monster's index; the journal keeps the list's row,
  // as it always did: the bytes written before the state changed read back
  // as the same monster, and the same state writes them byte for byte.
  void journalKeepsTheRowOfTheMonster_data() {
    QTest::addColumn<int>("monster");
    QTest::newRow("first") << 0;
    QTest::newRow("fixed, viewing") << int(FixedMonster);
    QTest::newRow("last") << int(MonsterCount - 1);
  }
  void journalKeepsTheRowOfTheMonster() {
    QFETCH(int, monster);
    JournalState old;
    QVERIFY(ReadJournal(JournalOfRow42, old));
    QCOMPARE(old, StateOfRow42());
    QCOMPARE(old.monster, 41);
    QCOMPARE(JournalBytes(old), JournalOfRow42);

    JournalState s = Sample(2, 2);
    s.editing = false;
    s.typedMale = s.typedFemale = AnsiString();
    s.monster = monster;
    const QByteArray bytes = JournalBytes(s);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + RowOffset(s)), monster + 1);
    JournalState back;
    QVERIFY(ReadJournal(bytes, back));
    QCOMPARE(back.monster, monster);
  }

  void writerRefusesHostileStates() {
    QVERIFY(!JournalBytes(Sample(1, 2)).isEmpty());
    JournalState fixed = Sample(1, 2);
    fixed.monster = FixedMonster;
    QVERIFY(JournalBytes(fixed).isEmpty());
    fixed.editing = false;
    fixed.typedMale = fixed.typedFemale = AnsiString();
    QVERIFY(!JournalBytes(fixed).isEmpty());  // viewing it is fine
    JournalState nul = Sample(1, 2);
    nul.records[1].savedFemale = AnsiString("a\0b", 3);
    QVERIFY(JournalBytes(nul).isEmpty());
    JournalState typed = Sample(1, 2);
    typed.typedMale = AnsiString(JournalTextLimit + 1, 'x');
    QVERIFY(JournalBytes(typed).isEmpty());
    typed.typedMale.chop(1);
    QVERIFY(!JournalBytes(typed).isEmpty());
    JournalState late = Sample(1, 2);
    late.writtenAt = std::numeric_limits<qint64>::max();
    QVERIFY(JournalBytes(late).isEmpty());
  }

  void badFieldsAreRefused() {
    QFETCH(QByteArray, bytes);
    JournalState s;
    QVERIFY(!ReadJournal(bytes, s));
    QCOMPARE(s, JournalState());
  }

  void recordsOutOfOrderAreRefused_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("repeated") << 5 << 5;
    QTest::newRow("descending") << 6 << 5;
    QTest::newRow("index 415") << 5 << int(MonsterCount);
    QTest::newRow("index -1") << -1 << 5;
  }
  void recordsOutOfOrderAreRefused() {
    QFETCH(int, first);
    QFETCH(int, second);
    JournalState s = Sample(1, 2);
    QVERIFY(!JournalBytes(s).isEmpty());
    s.records[0].index = qint16(first);
    s.records[1].index = qint16(second);
    QVERIFY(JournalBytes(s).isEmpty());  // the writer will not make one
    // and the reader refuses one made by hand
    JournalState ok = Sample(1, 2);
    ok.records[0].index = 1;
    ok.records[1].index = 2;
    QByteArray bytes = JournalBytes(ok);
    // Each index sits before its record's first string: 4 bytes of size, then "1:<i>:m".
    const qsizetype firstAt = bytes.indexOf("1:0:m") - 6;
    const qsizetype secondAt = bytes.indexOf("1:1:m") - 6;
    QVERIFY(firstAt > 0 && secondAt > firstAt);
    char index[2];
    qToLittleEndian(qint16(first), index);
    bytes.replace(firstAt, 2, QByteArray(index, 2));
    qToLittleEndian(qint16(second), index);
    bytes.replace(secondAt, 2, QByteArray(index, 2));
    JournalState back;
    QVERIFY(!ReadJournal(Resealed(bytes), back));
  }

  void writerRefusesWhatItCannotStore() {
    JournalState s = Sample();
    s.savedNote = AnsiString(CopyrightLimit + 1, 'n');
    QVERIFY(JournalBytes(s).isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j"));
    QVERIFY(SaveJournal(path, Sample()));
    QVERIFY(!SaveJournal(path, s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    JournalState back;
    QVERIFY(ReadJournal(file, back));
    QCOMPARE(back, Sample());  // the old journal stays
    QVERIFY(!SaveJournal(dir.filePath(QStringLiteral("missing/j")), Sample()));
  }

  void killedWritersLeaveWrittenStates() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal"));
    QRandomGenerator random(20261216);
    int seen = 0;
    for (int round = 0; round < 60; ++round) {
      QFile::remove(path + QStringLiteral(".ready"));
      QProcess writer;
      writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-journals"), path});
      QVERIFY(writer.waitForStarted());
      for (int i = 0; i < 500 && !QFile::exists(path + QStringLiteral(".ready")); ++i) QThread::msleep(2);
      QThread::usleep(random.bounded(150'000));
      writer.kill();
      QVERIFY(writer.waitForFinished());
      QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      JournalState back;
      QVERIFY2(ReadJournal(file, back), qPrintable(QStringLiteral("round %1").arg(round)));
      const int generation = int(back.writtenAt - Sample(0).writtenAt);
      QVERIFY(generation >= 1);
      QCOMPARE(back, Sample(generation, MonsterCount, 2000));
      seen += generation > 1;
    }
    QVERIFY(seen > 0);  // some kills fell after the first write
  }
};

int main(int argc, char** argv) {
  if (argc == 3 && qstrcmp(argv[1], "--write-journals") == 0) {
    QCoreApplication app(argc, argv);
    return WriteForever(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication app(argc, argv);
  JournalFileTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "journal_file_test.moc"
