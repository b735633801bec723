#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_names.h"

class FileNamesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void findsWithoutRegardToCase_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");  // empty: not found
    QTest::newRow("exact") << QStringList{QStringLiteral("ADOM.exe")} << QStringLiteral("ADOM.exe");
    QTest::newRow("lower") << QStringList{QStringLiteral("adom.exe")} << QStringLiteral("adom.exe");
    QTest::newRow("upper") << QStringList{QStringLiteral("ADOM.EXE")} << QStringLiteral("ADOM.EXE");
    QTest::newRow("exact wins") << QStringList{QStringLiteral("adom.exe"), QStringLiteral("ADOM.exe")}
                                << QStringLiteral("ADOM.exe");
    QTest::newRow("missing") << QStringList{QStringLiteral("ADOM.ex")} << QString();
  }
  void findsWithoutRegardToCase() {
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString& name : present) {
      QFile f(dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString found = FindFileNoCase(dir.path(), QStringLiteral("ADOM.exe"));
    if (expected.isEmpty()) {
      QCOMPARE(found, dir.filePath(QStringLiteral("ADOM.exe")));
      QVERIFY(!QFile::exists(found));
    } else {
      QCOMPARE(found, dir.filePath(expected));
    }
  }
};

QTEST_GUILESS_MAIN(FileNamesTest)
#include "file_names_test.moc"
