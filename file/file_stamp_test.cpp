#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "data/work_model.h"
#include "file/file_stamp.h"
#include "file/translation_file.h"

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A stamp as if taken long after the file last changed.
FileStamp Settled(FileStamp stamp) {
  stamp.seenAt += 60'000;
  return stamp;
}

}  // namespace

class FileStampTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The reader and the writer stamp the same bytes alike, and the stamp
  // holds for the file as they left it, read or not.
  void readerAndWriterAgree() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    WorkModel work;
    work.Accept(3, "male", AnsiString(DescriptionLimit, '\xE0'));
    FileStamp written;
    QVERIFY(StoreTranslations(work, path, &written).isEmpty());
    TranslationTexts texts;
    FileStamp read;
    QCOMPARE(ReadTranslations(path, texts, &read).kind, ReadOutcome::Kind::Whole);
    QCOMPARE(read, written);
    QCOMPARE(read.size, QFileInfo(path).size());
    QCOMPARE(read.hash.size(), 8);
    QVERIFY(StampStillHolds(path, read));
    QVERIFY(StampStillHolds(path, Settled(read)));
  }

  // Bytes past the end marker are part of the file and of its stamp.
  void trailingBytesCount() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    const QByteArray empty("#KMD\x0F\0\0\0\x01\0\0\0\0\x01\0", 15);
    Write(path, empty + "tail");
    TranslationTexts texts;
    FileStamp read;
    QCOMPARE(ReadTranslations(path, texts, &read).kind, ReadOutcome::Kind::Whole);
    QCOMPARE(read.size, 19);
    const FileStamp before = read;
    Write(path, empty + "TAIL");
    QVERIFY(!StampStillHolds(path, before));
  }

  // Another program's change is found whether the times tell it or not: the
  // same size with the old modification time put back still changes the
  // status time, so the content is read.
  void changesAreFound_data() {
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("keepTime");
    QTest::newRow("other size") << QByteArray("0123456789x") << false;
    QTest::newRow("same size") << QByteArray("0123456789").replace(3, 1, "X") << false;
    QTest::newRow("same size, time put back") << QByteArray("0123456789").replace(3, 1, "X") << true;
    QTest::newRow("same bytes written again") << QByteArray("0123456789") << false;
  }
  void changesAreFound() {
    QFETCH(QByteArray, after);
    QFETCH(bool, keepTime);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    Write(path, "0123456789");
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QDateTime time = old.fileTime(QFileDevice::FileModificationTime);
    FileHasher hasher;
    hasher.Add("0123456789", 10);
    const FileStamp stamp = Settled(FinishStamp(StatStamp(path), hasher));
    QVERIFY(StampStillHolds(path, stamp));
    QTest::qWait(20);
    Write(path, after);
    if (keepTime) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QCOMPARE(StampStillHolds(path, stamp), after == "0123456789");
  }

  // Nothing there, a FIFO or a folder in the file's place: a change, at once.
  void onlyRegularFilesHold() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FileStamp stamp = StatStamp(fifo);
    stamp.hash = QByteArray(8, '\0');
    QVERIFY(!StampStillHolds(fifo, stamp));
    FileStamp none;
    none.size = 0;
    QVERIFY(!StampStillHolds(dir.filePath(QStringLiteral("missing")), none));
    QVERIFY(!StampStillHolds(dir.path(), StatStamp(dir.path())));
  }

  // A stamp kept by an older journal holds the SHA-1 of the content.
  void olderStampsHoldBySha1() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    Write(path, "content");
    FileStamp stamp = StatStamp(path);
    stamp.changeTime = 0;
    stamp.hash = QCryptographicHash::hash("content", QCryptographicHash::Sha1);
    QVERIFY(StampStillHolds(path, stamp));
    stamp.hash = QCryptographicHash::hash("other", QCryptographicHash::Sha1);
    QVERIFY(!StampStillHolds(path, stamp));
  }
};

QTEST_GUILESS_MAIN(FileStampTest)
#include "file_stamp_test.moc"
