// The review side file: what is written reads back equal; a cut, a flipped
// byte, a hostile value or a file of another game is refused whole; a mark
// whose English changed is dropped and counted.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <sys/stat.h>
#include <zlib.h>

#include "file/review_file.h"

// Registers the reader's result kind with Qt's meta-type system, so that it can be used with the
// test macros below.
Q_DECLARE_METATYPE(ReviewRead::Kind)

namespace {

// A distinct text for each monster and page, as in "English 7 she", so each English hash in the
// keys differs from the others.
AnsiString English(int i, bool female) { return "English " + QByteArray::number(i) + (female ? " she" : " he"); }
AnsiString Name(int i) { return "Monster " + QByteArray::number(i); }
// The keys of the default game; a test passes a lambda in place of one function to make a game
// that differs in a single text or name.
ReviewKeys Keys(const std::function<AnsiString(int, bool)>& english = English,
                const std::function<AnsiString(int)>& name = Name) {
  return ReviewKeysOf(english, name);
}

// Four marks, which the writer puts in (index, page) order as 0 male, 0 female, 7 female, last
// male, and two notes. One note holds a line break and the other a four-byte UTF-8 character,
// which is two UTF-16 units.
ReviewMarks Sample() {
  ReviewMarks m;
  m.SetState(0, false, ReviewState::NeedsReview);
  m.SetState(0, true, ReviewState::Reviewed);
  m.SetState(7, true, ReviewState::NeedsReview);
  m.SetState(MonsterCount - 1, false, ReviewState::Reviewed);
  m.notes[0] = QStringLiteral("Проверить род:\nкрыса или крыс?");
  m.notes[MonsterCount - 1] = QStringLiteral("ё ✓ 🐀");
  return m;
}

// A new body size and checksum, so that a damaged field is met by the field
// checks rather than by the checksum.
QByteArray Resealed(QByteArray bytes) {
  // The body is everything past the 16-byte header.
  const qsizetype body = bytes.size() - 16;
  qToLittleEndian(quint32(body), bytes.data() + 8);
  qToLittleEndian(
      quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData() + 16), uInt(body))),
      bytes.data() + 12);
  return bytes;
}

// Offsets of the sample's first mark and first note in its bytes.
constexpr qsizetype FirstMark = 16 + 8 + 2;
// The first mark (26) follows the header, the game hash and the mark count. The first note follows
// the sample's four 12-byte marks and the note count: 26 + 48 + 2 = 76.
constexpr qsizetype FirstNote = FirstMark + 4 * 12 + 2;

}  // namespace

class ReviewFileTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundTrip() {
    QTemporaryDir dir;
    const QString path = ReviewPathFor(dir.filePath(QStringLiteral("Monsters.dat")));
    QCOMPARE(path, dir.filePath(QStringLiteral("Monsters.dat.review")));
    const ReviewKeys keys = Keys();
    QCOMPARE(SaveReviewFile(path, Sample(), keys), QString());
    const ReviewRead read = ReadReviewFile(path, keys);
    QCOMPARE(read.kind, ReviewRead::Kind::Read);
    QCOMPARE(read.dropped, 0);
    QVERIFY(read.marks == Sample());
  }

  // The header's worked example; a draft mark is not stored.
  void emptyFileIsTwentyEightBytes() {
    ReviewMarks m;
    m.SetState(3, false, ReviewState::Draft);
    const QByteArray bytes = ReviewBytes(m, Keys());
    // 16 header bytes, 8 of game hash, and two zero counts of 2 bytes each.
    QCOMPARE(bytes.size(), 28);
    // Magic, version 1, and a body size of 0x0C, which is 12.
    QCOMPARE(bytes.left(12), QByteArray::fromHex("4B4D4452 01000000 0C000000"));
    QCOMPARE(bytes.right(4), QByteArray(4, '\0'));
    const ReviewRead read = ReadReview(bytes, Keys());
    QCOMPARE(read.kind, ReviewRead::Kind::Read);
    QVERIFY(read.marks.IsEmpty());
  }

  void missingFileIsAbsent() {
    QTemporaryDir dir;
    QCOMPARE(ReadReviewFile(dir.filePath(QStringLiteral("none.review")), Keys()).kind, ReviewRead::Kind::Absent);
  }

  // Every cut of a whole file is refused, never read in part.
  void everyTruncationIsRefused() {
    const QByteArray bytes = ReviewBytes(Sample(), Keys());
    // Every proper prefix, from the empty one up to all but the last byte.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
      const ReviewRead read = ReadReview(bytes.left(n), Keys());
      QVERIFY2(read.kind == ReviewRead::Kind::Damaged, qPrintable(QString::number(n)));
      QVERIFY(read.marks.IsEmpty());
    }
    // One byte past the end is refused too, as bytes left over.
    QCOMPARE(ReadReview(bytes + 'x', Keys()).kind, ReviewRead::Kind::Damaged);
  }

  void everyFlippedByteIsRefused() {
    const QByteArray bytes = ReviewBytes(Sample(), Keys());
    for (qsizetype n = 0; n < bytes.size(); ++n) {
      QByteArray flipped = bytes;
      // XOR with 0x10 flips one bit. A header byte breaks the magic, version, size or checksum,
      // and a body byte no longer matches the CRC.
      flipped[n] = char(flipped[n] ^ 0x10);
      QVERIFY2(ReadReview(flipped, Keys()).kind == ReviewRead::Kind::Damaged, qPrintable(QString::number(n)));
    }
  }

  // Values the writer never makes, behind a good checksum.
  void hostileValues_data() {
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("version 2") << qsizetype(4) << QByteArray::fromHex("02000000");
    QTest::newRow("mark count negative") << qsizetype(24) << QByteArray::fromHex("FFFF");
    // 0x033F is 831, one more than the 830 marks that 415 monsters can have.
    QTest::newRow("mark count past the table") << qsizetype(24) << QByteArray::fromHex("3F03");
    // 0x019F is 415, the first index past a table of 415 monsters.
    QTest::newRow("mark index past the table") << FirstMark << QByteArray::fromHex("9F01");
    QTest::newRow("mark index negative") << FirstMark << QByteArray::fromHex("FFFF");
    QTest::newRow("page 2") << FirstMark + 2 << QByteArray::fromHex("02");
    QTest::newRow("state none") << FirstMark + 3 << QByteArray::fromHex("00");
    QTest::newRow("state draft") << FirstMark + 3 << QByteArray::fromHex("01");
    QTest::newRow("state 4") << FirstMark + 3 << QByteArray::fromHex("04");
    // The second mark's page becomes male, so two marks both read (0, male), and the order is no
    // longer strictly ascending.
    QTest::newRow("marks out of order") << FirstMark + 12 + 2 << QByteArray::fromHex("00");  // 0 female -> 0 male twice
    // 0x01A0 is 416, more notes than there are monsters.
    QTest::newRow("note count past the table") << FirstNote - 2 << QByteArray::fromHex("A001");
    QTest::newRow("note index past the table") << FirstNote << QByteArray::fromHex("9F01");
    // The size follows the note's 2-byte index and 8-byte name hash.
    QTest::newRow("note size zero") << FirstNote + 10 << QByteArray::fromHex("00000000");
    // 0x7FFFFFFF, far past both the size limit and the bytes that are left.
    QTest::newRow("note size huge") << FirstNote + 10 << QByteArray::fromHex("FFFFFF7F");
    // The note's first text byte. 0xFF never occurs in valid UTF-8.
    QTest::newRow("note not UTF-8") << FirstNote + 14 << QByteArray::fromHex("FF");
    QTest::newRow("note holds a NUL") << FirstNote + 14 << QByteArray::fromHex("00");
  }
  void hostileValues() {
    QFETCH(qsizetype, offset);
    QFETCH(QByteArray, value);
    QByteArray bytes = ReviewBytes(Sample(), Keys());
    bytes.replace(offset, value.size(), value);
    // The header is resealed, so the checksum passes and only the field check can refuse the file.
    const ReviewRead read = ReadReview(Resealed(bytes), Keys());
    QCOMPARE(read.kind, ReviewRead::Kind::Damaged);
    QVERIFY(read.marks.IsEmpty());
  }

  // Notes in index order, each once; a note over the limit is not written.
  void notesOutOfOrderAndTooLong() {
    ReviewMarks m;
    m.notes[5] = QStringLiteral("a");
    m.notes[6] = QStringLiteral("b");
    QByteArray bytes = ReviewBytes(m, Keys());
    // The second note's index: header 16, game hash 8, mark count 2, note count 2, then the first
    // note's 2 + 8 + 4 + 1 bytes. That gives 43.
    const qsizetype second = 16 + 8 + 2 + 2 + 15;
    // Both notes now say index 5.
    bytes[second] = 5;
    QCOMPARE(ReadReview(Resealed(bytes), Keys()).kind, ReviewRead::Kind::Damaged);
    m.notes[6] = QString(ReviewNoteLimit + 1, QLatin1Char('x'));
    QVERIFY(ReviewBytes(m, Keys()).isEmpty());
    // Each character takes two UTF-8 bytes, so this note is 2 × ReviewNoteLimit bytes. It still
    // fits, since the limit counts characters and not bytes.
    m.notes[6] = QString(ReviewNoteLimit, QChar(0x0439));
    QCOMPARE(ReadReview(ReviewBytes(m, Keys()), Keys()).marks.notes[6], m.notes[6]);
  }

  void fileOfAnotherGame() {
    const QByteArray bytes = ReviewBytes(Sample(), Keys());
    const ReviewRead read =
        ReadReview(bytes, Keys(English, [](int i) { return i == 200 ? AnsiString("Other") : Name(i); }));
    QCOMPARE(read.kind, ReviewRead::Kind::OtherGame);
    QVERIFY(read.marks.IsEmpty());
  }

  // A mark given for an English text that has since changed is dropped and
  // counted, the rest kept.
  void englishChanged() {
    const QByteArray bytes = ReviewBytes(Sample(), Keys());
    const ReviewRead read = ReadReview(
        bytes, Keys([](int i, bool female) { return i == 0 && female ? AnsiString("changed") : English(i, female); }));
    QCOMPARE(read.kind, ReviewRead::Kind::Read);
    QCOMPARE(read.dropped, 1);
    ReviewMarks expected = Sample();
    expected.SetState(0, true, ReviewState::None);
    QVERIFY(read.marks == expected);
  }

  // Not a regular file, or one past the largest legal size: refused unread.
  void onlyRegularFilesOfLegalSize() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.review"));
    // A FIFO would block a read until a writer came, so it must be refused before any read.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(ReadReviewFile(fifo, Keys()).kind, ReviewRead::Kind::Damaged);
    QCOMPARE(ReadReviewFile(dir.path(), Keys()).kind, ReviewRead::Kind::Damaged);
    QFile big(dir.filePath(QStringLiteral("big.review")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte past the largest legal file. No read is needed to refuse it.
    QVERIFY(big.resize(16 + qint64(ReviewBodyLimit) + 1));
    big.close();
    QCOMPARE(ReadReviewFile(big.fileName(), Keys()).kind, ReviewRead::Kind::Damaged);
  }

  void damagedFileIsKeptAside() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.review"));
    // The first round takes ".damaged". The second finds that name already taken and moves on to
    // ".damaged-2".
    for (const QString& expected : {path + QStringLiteral(".damaged"), path + QStringLiteral(".damaged-2")}) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("junk");
      f.close();
      QCOMPARE(KeepReviewAside(path), expected);
      QVERIFY(!QFile::exists(path));
      QVERIFY(QFile::exists(expected));
    }
  }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(ReviewFileTest)
#include "review_file_test.moc"
