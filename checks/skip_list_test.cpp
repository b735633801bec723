/*
 * Tests the skip list: key matching, a round trip through its file, whole refusal of damaged
 * files, empty files, special files standing in the list's place, and failed writes. Byte cases
 * are fed to ReadSkipList through a QBuffer. The cases that might block or need a mount run in a
 * child process; the full-disk case runs inside a mount namespace of its own on a small tmpfs.
 */
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "checks/skip_list.h"
#include "tests/support/in_child.h"
#include "tests/support/system_faults.h"
#include "tests/support/file_bytes.h"

namespace {

// The message and the two trailing numbers, the span, do not enter a SkipKey, so any values serve
// here.
Finding At(int monster, Page page, CheckId check) { return {monster, page, check, QStringLiteral("…"), 3, 2}; }

// A hash-shaped field for hand-written lines: 40 lower-case hex digits that pass IsHash without
// hashing any text.
const QByteArray Hash(40, 'a');

}  // namespace

class SkipListTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Changing any one of the four key parts stops the skip: the text ("." to "!"), the page, the
  // monster or the check.
  void skipsUntilTheTextChanges() {
    SkipList list;
    const Finding f = At(12, Page::Male, CheckId::DoubleSpace);
    QVERIFY(list.Add(f, u"Он  охотится."));
    QVERIFY(!list.Add(f, u"Он  охотится."));
    QVERIFY(list.Skips(f, u"Он  охотится."));
    QVERIFY(!list.Skips(f, u"Он  охотится!"));
    QVERIFY(!list.Skips(At(12, Page::Female, CheckId::DoubleSpace), u"Он  охотится."));
    QVERIFY(!list.Skips(At(13, Page::Male, CheckId::DoubleSpace), u"Он  охотится."));
    QVERIFY(!list.Skips(At(12, Page::Male, CheckId::Brackets), u"Он  охотится."));
    // Pins TextHash to lower-case hex SHA-1 of the UTF-8 bytes, so a change of hash or encoding
    // shows up here.
    QCOMPARE(TextHash(u"ёж"), QByteArray("a8d32a0c891cbbaee9be6245d75569a0b6d6cedd"));
    QVERIFY(list.Remove(KeyOf(f, u"Он  охотится.")));
    QVERIFY(list.IsEmpty());
  }

  // The keys are added out of order, so the file must show the sorted order that Keys() gives.
  void roundTripsThroughItsFile() {
    SkipList list;
    list.Add(At(414, Page::Female, CheckId::YoConsistency), u"ещё");
    list.Add(At(0, Page::Male, CheckId::CodePage), u"«а»");
    list.Add(At(-1, Page::Note, CheckId::EdgeSpace), u" Иван");
    list.Add(At(0, Page::Male, CheckId::MixedScript), u"«а»");
    QTemporaryDir dir;
    const QString path = SkipListPath(dir.filePath(QStringLiteral("data")), dir.path());
    QString error;
    QVERIFY2(WriteSkipList(path, list, error), qPrintable(error));
    QVERIFY(path.startsWith(dir.filePath(QStringLiteral("data/skipped-"))));
    const QByteArray bytes = FileBytes(path);
    // The note line comes first because its monster is -1. mixed-script precedes code-page
    // although it sorts after it by name, because checks are ordered by CheckId value.
    QVERIFY(bytes.startsWith("kmd-skip 1\n-1\tnote\tedge-space\t" + TextHash(u" Иван") + "\n0\tmale\tmixed-script\t"));
    // Five line ends: the header plus four keys.
    QCOMPARE(bytes.count('\n'), 5);
    SkipList read;
    QVERIFY2(ReadSkipList(path, read, error), qPrintable(error));
    QCOMPARE(read, list);
    // Writing back what was read must give the file's exact bytes.
    QCOMPARE(SkipListBytes(read), bytes);
    // Another game folder has a list of its own; a missing list is empty.
    QVERIFY(SkipListPath(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("other"))) != path);
    // none.txt was never created, so the read succeeds with an empty list.
    QVERIFY(ReadSkipList(dir.filePath(QStringLiteral("none.txt")), read, error));
    QVERIFY(read.IsEmpty());
  }

  // The first write succeeds. Then a plain file named "blocked" takes the place of the second
  // path's folder, so mkpath fails, and the earlier file must be untouched.
  void writeFailureKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    SkipList list;
    list.Add(At(1, Page::Male, CheckId::Names), u"x");
    QString error;
    QVERIFY(WriteSkipList(path, list, error));
    // A folder where the file's folder should be cannot be written into.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("blocked")), "x"));
    QVERIFY(!WriteSkipList(dir.filePath(QStringLiteral("blocked/list.txt")), list, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(FileBytes(path), SkipListBytes(list));
  }

  // Each row pairs damaged bytes with a fragment that the error must contain.
  void damagedListIsRefusedWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray head = "kmd-skip 1\n";
    const QByteArray good = "12\tmale\tnames\t" + Hash + "\n";
    QTest::newRow("other format") << QByteArray("kmd-skip 2\n") << QStringLiteral("не список");
    QTest::newRow("unended") << head + good.chopped(1) << QStringLiteral("последняя строка не закончена");
    QTest::newRow("three fields") << head + "12\tmale\t" + Hash + "\n" << QStringLiteral("строка 2: нужно четыре поля");
    QTest::newRow("spaces for tabs") << head + "12 male names " + Hash + "\n" << QStringLiteral("строка 2: нужно четыре поля");
    QTest::newRow("index out of range") << head + "415\tmale\tnames\t" + Hash + "\n" << QStringLiteral("номер монстра");
    QTest::newRow("index with zero") << head + "012\tmale\tnames\t" + Hash + "\n" << QStringLiteral("номер монстра");
    QTest::newRow("index signed") << head + "+1\tmale\tnames\t" + Hash + "\n" << QStringLiteral("номер монстра");
    QTest::newRow("note with index") << head + "3\tnote\tnames\t" + Hash + "\n" << QStringLiteral("«От автора»");
    QTest::newRow("page unknown") << head + "3\tboth\tnames\t" + Hash + "\n" << QStringLiteral("неизвестная страница");
    QTest::newRow("check unknown") << head + "3\tmale\tspelling\t" + Hash + "\n" << QStringLiteral("неизвестная проверка");
    QTest::newRow("hash short") << head + "3\tmale\tnames\t" + Hash.chopped(1) + "\n" << QStringLiteral("свёртка");
    QTest::newRow("hash in capitals") << head + "3\tmale\tnames\t" + QByteArray(40, 'A') + "\n" << QStringLiteral("свёртка");
    QTest::newRow("twice") << head + good + good << QStringLiteral("строка 3: замечание повторяется");
    // The extra LF leaves an empty third line, which has one field instead of four.
    QTest::newRow("blank line") << head + good + "\n" << QStringLiteral("строка 3:");
    // The header line is read as "kmd-skip 1\r", which is not the header.
    QTest::newRow("CR LF") << QByteArray("kmd-skip 1\r\n") << QStringLiteral("не список");
    // The header plus SkipListMaxBytes + 1 bytes is over the limit; the read stops at the limit
    // plus one byte.
    QTest::newRow("too big") << head + QByteArray(SkipListMaxBytes, 'x') + "\n" << QStringLiteral("больше 4 МиБ");
  }
  // The list starts non-empty, so the test also shows that a refusal empties it.
  void damagedListIsRefusedWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SkipList list;
    list.Add(At(1, Page::Male, CheckId::Names), u"x");
    QString why;
    QVERIFY(!ReadSkipList(buffer, list, why));
    QVERIFY2(why.contains(error), qPrintable(why));
    QVERIFY(list.IsEmpty());
  }

  // A file cut to nothing holds no skip (a system that failed while the list
  // was written leaves one).
  void headerAloneOrNothingIsAnEmptyList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("header alone") << QByteArray("kmd-skip 1\n");
    QTest::newRow("empty file") << QByteArray();
  }
  // Both rows must read as success with no keys: the header alone yields no key lines, and zero
  // bytes returns early.
  void headerAloneOrNothingIsAnEmptyList() {
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SkipList list;
    QString why;
    QVERIFY(ReadSkipList(buffer, list, why));
    QVERIFY(list.IsEmpty());
  }

  void placesThatAreNoList_data();
  void placesThatAreNoList();
  void fullDiskKeepsTheOldList();
};

// What stands in the list's place is never waited on, and a message about it
// is Russian (a child stopped after 10 s fails the test).
void SkipListTest::placesThatAreNoList_data() {
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("error");
  QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("это не обычный файл");
  QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("это не обычный файл");
  QTest::newRow("loop of links") << QStringLiteral("loop") << QStringLiteral("символические ссылки на пути замкнуты в кольцо");
}
// Opening a FIFO for reading could wait for a writer. Running in a child, stopped after 10 s,
// turns such a wait into a failure instead of a hang. A symlink pointing at itself makes the loop
// case. The exact Russian message is compared.
void SkipListTest::placesThatAreNoList() {
  QFETCH(QString, what);
  QFETCH(QString, error);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.txt"));
  const QByteArray name = QFile::encodeName(path);
  if (what == QLatin1String("fifo")) QCOMPARE(mkfifo(name.constData(), 0600), 0);
  if (what == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
  if (what == QLatin1String("loop")) QCOMPARE(symlink(name.constData(), name.constData()), 0);
  QCOMPARE(ExitCodeInChild([&] {
             SkipList list;
             QString why;
             if (ReadSkipList(path, list, why)) return 3;
             if (why != error) return 4;
             return 0;
           }),
           0);
}

// On a full disk the write fails with a reason and the old list stays whole
// (a child in a mount namespace of its own, with a small disk).
void SkipListTest::fullDiskKeepsTheOldList() {
  QTemporaryDir dir;
  QByteArray seen;
  QVERIFY(BytesFromChild(
      [&]() -> QByteArray {
        if (!MountPrivateTmpfs(dir.path(), "size=256k")) return "no mount";
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        SkipList list;
        list.Add(At(1, Page::Male, CheckId::Names), u"x");
        QString error;
        if (!WriteSkipList(path, list, error)) return "first write: " + error.toUtf8();
        const QByteArray old = FileBytes(path);
        if (!FillDisk(dir.path(), QStringLiteral("filler"))) return "disk not filled";
        SkipList bigger = list;
        bigger.Add(At(2, Page::Female, CheckId::DoubleSpace), u"y");
        if (WriteSkipList(path, bigger, error)) return "written on a full disk";
        if (error.isEmpty()) return "no reason given";
        if (FileBytes(path) != old) return "old list changed";
        // The atomic write must leave no temporary file beside the list, only the filler and
        // list.txt.
        if (Entries(dir.path()) != QStringList({QStringLiteral("filler"), QStringLiteral("list.txt")}))
          return "left beside it: " + Entries(dir.path()).join(u' ').toUtf8();
        SkipList read;
        if (!ReadSkipList(path, read, error) || !(read == list)) return "old list unreadable";
        return "ok";
      },
      seen));
  // Where the child cannot mount a private tmpfs, the test is skipped rather than failed.
  if (seen == "no mount") QSKIP("no mount namespace here");
  QCOMPARE(seen, QByteArray("ok"));
}

QTEST_GUILESS_MAIN(SkipListTest)
#include "skip_list_test.moc"
