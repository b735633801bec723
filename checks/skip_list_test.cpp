#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "checks/skip_list.h"
#include "tests/support/file_bytes.h"

namespace {

Finding At(int monster, Page page, CheckId check) { return {monster, page, check, QStringLiteral("…"), 3, 2}; }

const QByteArray Hash(40, 'a');

}  // namespace

class SkipListTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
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
    QCOMPARE(TextHash(u"ёж"), QByteArray("a8d32a0c891cbbaee9be6245d75569a0b6d6cedd"));
    QVERIFY(list.Remove(KeyOf(f, u"Он  охотится.")));
    QVERIFY(list.IsEmpty());
  }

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
    QVERIFY(bytes.startsWith("kmd-skip 1\n-1\tnote\tedge-space\t" + TextHash(u" Иван") + "\n0\tmale\tmixed-script\t"));
    QCOMPARE(bytes.count('\n'), 5);
    SkipList read;
    QVERIFY2(ReadSkipList(path, read, error), qPrintable(error));
    QCOMPARE(read, list);
    QCOMPARE(SkipListBytes(read), bytes);
    // Another game folder has a list of its own; a missing list is empty.
    QVERIFY(SkipListPath(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("other"))) != path);
    QVERIFY(ReadSkipList(dir.filePath(QStringLiteral("none.txt")), read, error));
    QVERIFY(read.IsEmpty());
  }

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

  void damagedListIsRefusedWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray head = "kmd-skip 1\n";
    const QByteArray good = "12\tmale\tnames\t" + Hash + "\n";
    QTest::newRow("empty") << QByteArray() << QStringLiteral("последняя строка не закончена");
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
    QTest::newRow("blank line") << head + good + "\n" << QStringLiteral("строка 3:");
    QTest::newRow("CR LF") << QByteArray("kmd-skip 1\r\n") << QStringLiteral("не список");
    QTest::newRow("too big") << head + QByteArray(SkipListMaxBytes, 'x') + "\n" << QStringLiteral("больше 4 МиБ");
  }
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

  void headerAloneIsAnEmptyList() {
    QByteArray bytes = "kmd-skip 1\n";
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    SkipList list;
    QString why;
    QVERIFY(ReadSkipList(buffer, list, why));
    QVERIFY(list.IsEmpty());
  }
};

QTEST_GUILESS_MAIN(SkipListTest)
#include "skip_list_test.moc"
