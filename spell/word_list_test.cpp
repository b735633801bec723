#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "spell/word_list.h"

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
    QTest::newRow("last line not ended") << QByteArray("ёжик\nкот") << false << QStringList{};
    QTest::newRow("CR LF") << QByteArray("ёжик\r\n") << false << QStringList{};
    QTest::newRow("space in a word") << QByteArray("два слова\n") << false << QStringList{};
    QTest::newRow("twice") << QByteArray("кот\nкот\n") << false << QStringList{};
    QTest::newRow("not UTF-8") << QByteArray("\xEA\xEE\xF2\n") << false << QStringList{};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "кот\n") << false << QStringList{};
    QTest::newRow("NUL") << QByteArray("ко\0т\n", 6) << false << QStringList{};
    QTest::newRow("word too long") << QByteArray(WordListMaxWord + 1, 'a') + '\n' << false << QStringList{};
    QTest::newRow("file too big") << QByteArray("кот\n").repeated(WordListMaxBytes / 4 + 1)
                                  << false << QStringList{};
  }
  void read() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, words);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringList read{QStringLiteral("left over")};
    QString error;
    QCOMPARE(ReadWordList(buffer, read, error), ok);
    QCOMPARE(read, words);
    QCOMPARE(error.isEmpty(), ok);
  }

  void writeThenRead() {
    QTemporaryDir dir;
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
};

QTEST_GUILESS_MAIN(WordListTest)
#include "word_list_test.moc"
