/*
 * Qt Test cases for the word list. Parsing rows are fed through a QBuffer. Other cases cover a
 * write and read round trip, writes that fail and leave the old file, additions merging with the
 * list on disk or refusing a damaged one, the shared size limit, and a FIFO in place of the list
 * or its lock. The FIFO case runs in a child process through ExitCodeInChild.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "spell/word_list.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_child.h"

#include <sys/stat.h>

class WordListTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void read_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("two words") << QByteArray("ёжик\nКельва\n") << true
                               << QStringList{QStringLiteral("ёжик"), QStringLiteral("Кельва")};
    QTest::newRow("empty file") << QByteArray() << true << QStringList{};
    QTest::newRow("hyphenated") << QByteArray("кто-то\n") << true << QStringList{QStringLiteral("кто-то")};
    QTest::newRow("empty line") << QByteArray("ёжик\n\n") << false << QStringList{};
    // Edited by hand in a Windows editor, or without a final line break.
    QTest::newRow("last line not ended") << QByteArray("ёжик\nкот") << true
                                         << QStringList{QStringLiteral("ёжик"), QStringLiteral("кот")};
    QTest::newRow("CR LF") << QByteArray("ёжик\r\nкот\r\n") << true
                           << QStringList{QStringLiteral("ёжик"), QStringLiteral("кот")};
    QTest::newRow("CR LF, last line not ended") << QByteArray("ёжик\r\nкот") << true
                                                << QStringList{QStringLiteral("ёжик"), QStringLiteral("кот")};
    QTest::newRow("one word, no line break") << QByteArray("кот") << true << QStringList{QStringLiteral("кот")};
    // The CR stays inside the first word, which then fails as white space.
    QTest::newRow("lone CR") << QByteArray("ёжик\rкот\n") << false << QStringList{};
    QTest::newRow("empty line in CR LF") << QByteArray("ёжик\r\n\r\n") << false << QStringList{};
    // The CR is removed before the repeat check, so both lines read as "кот".
    QTest::newRow("twice, once with CR") << QByteArray("кот\r\nкот\n") << false << QStringList{};
    QTest::newRow("space in a word") << QByteArray("два слова\n") << false << QStringList{};
    QTest::newRow("twice") << QByteArray("кот\nкот\n") << false << QStringList{};
    QTest::newRow("not UTF-8") << QByteArray("\xEA\xEE\xF2\n") << false << QStringList{};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "кот\n") << false << QStringList{};
    QTest::newRow("NUL") << QByteArray("ко\0т\n", 6) << false << QStringList{};
    // A word of 101 ASCII characters, one more than WordListMaxWord allows.
    QTest::newRow("word too long") << QByteArray(WordListMaxWord + 1, 'a') + '\n' << false << QStringList{};
    // "кот\n" is 7 bytes in UTF-8, repeated 262145 times: far over 1 MiB, so the size check
    // refuses it first.
    QTest::newRow("file too big") << QByteArray("кот\n").repeated(WordListMaxBytes / 4 + 1)
                                  << false << QStringList{};
  }
  void read() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, words);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Filled in advance to check that the reader clears words, on failure as well as on success.
    QStringList read{QStringLiteral("left over")};
    QString error;
    QCOMPARE(ReadWordList(buffer, read, error), ok);
    QCOMPARE(read, words);
    // The error is set exactly when the read fails.
    QCOMPARE(error.isEmpty(), ok);
  }

  void writeThenRead() {
    QTemporaryDir dir;
    // Both missing folders, a and b, are created by the write.
    const QString path = dir.filePath(QStringLiteral("a/b/words.txt"));
    const QStringList words{QStringLiteral("ёжик"), QStringLiteral("Кельва")};
    QString error;
    QVERIFY(WriteWordList(path, words, error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("ёжик\nКельва\n"));
    QStringList read;
    QVERIFY(ReadWordList(path, read, error));
    QCOMPARE(read, words);
    // A missing file is an empty list.
    QVERIFY(ReadWordList(dir.filePath(QStringLiteral("none.txt")), read, error));
    QVERIFY(read.isEmpty());
  }

  void failedWriteKeepsOldFile() {
    QTemporaryDir dir;
    // A folder where the list's folder should be: the write fails.
    QFile blocker(dir.filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!WriteWordList(dir.filePath(QStringLiteral("folder/words.txt")), {QStringLiteral("кот")}, error));
    QVERIFY(!error.isEmpty());
    // A folder in the file's place: nothing replaces it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("words.txt")));
    error.clear();
    QVERIFY(!WriteWordList(dir.filePath(QStringLiteral("words.txt")), {QStringLiteral("кот")}, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("words.txt"))).isDir());
  }

  // An addition merges with the list as it is on disk now: words another
  // editor or a hand edit put there since are kept, and the hand-edited
  // form is written back plainly.
  void additionMergesWithListOnDisk() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/words.txt"));
    QStringList words;
    QString error;
    QVERIFY2(AddToWordList(path, QStringLiteral("ёжик"), words, error), qPrintable(error));
    QCOMPARE(words, QStringList{QStringLiteral("ёжик")});
    // A hand edit with CR LF and no final line end, which the next addition has to read and keep.
    QVERIFY(WriteFile(path, "ёжик\r\nКельва"));  // meanwhile, by another hand
    QVERIFY2(AddToWordList(path, QStringLiteral("зубохвост"), words, error), qPrintable(error));
    const QStringList all{QStringLiteral("ёжик"), QStringLiteral("Кельва"), QStringLiteral("зубохвост")};
    QCOMPARE(words, all);
    // The merged list is written back with LF endings only.
    QCOMPARE(FileBytes(path), QByteArray("ёжик\nКельва\nзубохвост\n"));
    // A word already there changes nothing; the lock is gone after each.
    QVERIFY(AddToWordList(path, QStringLiteral("Кельва"), words, error));
    QCOMPARE(words, all);
    // Hidden files are listed too, so neither a lock file nor a temporary file may be left behind.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("words.txt")});
  }

  void additionKeepsDamagedList() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.txt"));
    // The empty line makes the list damaged.
    QVERIFY(WriteFile(path, "кот\n\nпёс\n"));
    QStringList words;
    QString error;
    QVERIFY(!AddToWordList(path, QStringLiteral("ёжик"), words, error));
    QVERIFY(error.contains(QStringLiteral("повреждён")));
    QCOMPARE(FileBytes(path), QByteArray("кот\n\nпёс\n"));
  }

  // The one size limit: a list the reader would refuse is never written; the
  // addition that would make one is refused with a message instead.
  void listNeverGrowsPastWhatIsRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.txt"));
    QStringList full;
    qint64 size = 0;
    // Each word is "w" plus 7 digits plus an LF, 9 bytes. The loop stops at 116508 words, 1048572
    // bytes, 4 bytes under the limit.
    for (int i = 0; size + 9 <= WordListMaxBytes; ++i) {
      full.append(QStringLiteral("w%1").arg(i, 7, 10, QLatin1Char('0')));
      size += 9;
    }
    QString error;
    QVERIFY2(WriteWordList(path, full, error), qPrintable(error));
    QStringList read;
    QVERIFY2(ReadWordList(path, read, error), qPrintable(error));
    QCOMPARE(read.size(), full.size());
    const QByteArray before = FileBytes(path);
    QStringList words;
    // "ещё_одно_слово" plus its LF needs more than the 4 bytes that are left, so the addition is
    // refused with the size message and the file stays the same.
    QVERIFY(!AddToWordList(path, QStringLiteral("ещё_одно_слово"), words, error));
    QVERIFY2(error.contains(QStringLiteral("1 МиБ")), qPrintable(error));
    QCOMPARE(FileBytes(path), before);
    // Even "ещё" plus its LF is 7 bytes, more than the 4 that remain.
    QVERIFY(!WriteWordList(path, full + QStringList{QStringLiteral("ещё")}, error));
    QCOMPARE(FileBytes(path), before);
  }

  // A FIFO as the list or as its lock is refused at once: nothing waits for a
  // writer that never comes (a child stopped after 10 s fails the test).
  void fifoIsRefusedWithoutWaiting_data() {
    QTest::addColumn<QString>("fifo");
    QTest::newRow("the list") << QStringLiteral("words.txt");
    QTest::newRow("its lock") << QStringLiteral("words.txt.lock");
  }
  void fifoIsRefusedWithoutWaiting() {
    QFETCH(QString, fifo);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.txt"));
    // When the FIFO is the lock, a real list is written first, so only the lock is a FIFO.
    if (fifo != QLatin1String("words.txt")) QVERIFY(WriteFile(path, "кот\n"));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(fifo)).constData(), 0600), 0);
    // The check runs in a child. Code 3 means a FIFO list was read or failed without a message;
    // code 4 means the addition succeeded or failed without one.
    const int code = ExitCodeInChild([&] {
      QStringList words;
      QString error;
      const bool read = ReadWordList(path, words, error);
      if (fifo == QLatin1String("words.txt") && (read || error.isEmpty())) return 3;
      if (AddToWordList(path, QStringLiteral("ёжик"), words, error) || error.isEmpty()) return 4;
      return 0;
    });
    QCOMPARE(code, 0);
    // The FIFO is still there and was not replaced by a regular file.
    QVERIFY(QFileInfo(dir.filePath(fifo)).exists() && !QFileInfo(dir.filePath(fifo)).isFile());
  }
};

QTEST_GUILESS_MAIN(WordListTest)
#include "word_list_test.moc"
