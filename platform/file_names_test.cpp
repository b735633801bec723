/*
 * Tests the case-insensitive lookup against real files in a temporary directory, and both
 * directory-part rules on fixed names. Each rule is called directly rather than through
 * DirectoryPart, so both run on every platform.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_names.h"

class FileNamesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row lists the files to create, the name the lookup should return, and whether that file
  // exists. The lookup itself always asks for "ADOM.exe".
  void findsWithoutRegardToCase_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exists");
    QTest::newRow("exact") << QStringList{QStringLiteral("ADOM.exe")} << QStringLiteral("ADOM.exe") << true;
    QTest::newRow("lower") << QStringList{QStringLiteral("adom.exe")} << QStringLiteral("adom.exe") << true;
    QTest::newRow("upper") << QStringList{QStringLiteral("ADOM.EXE")} << QStringLiteral("ADOM.EXE") << true;
    // Both spellings are present, and the exact one is returned before the directory listing is
    // consulted.
    QTest::newRow("exact wins") << QStringList{QStringLiteral("adom.exe"), QStringLiteral("ADOM.exe")}
                                << QStringLiteral("ADOM.exe") << true;
    // Only a near name exists, so the lookup falls back to dir/ADOM.exe, a file that is not there.
    QTest::newRow("missing: the name as given") << QStringList{QStringLiteral("ADOM.ex")}
                                                << QStringLiteral("ADOM.exe") << false;
  }
  void findsWithoutRegardToCase() {
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    for (const QString& name : present) {
      QFile f(dir.filePath(name));
      // Opening for writing creates the empty file, and the QFile closes it when it goes out of
      // scope at the end of the loop body.
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString found = FindFileNoCase(dir.path(), QStringLiteral("ADOM.exe"));
    QCOMPARE(found, dir.filePath(expected));
    // Confirms that the fallback path is returned without being created.
    QCOMPARE(QFile::exists(found), exists);
  }

  void directoryPart_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("directory");
    // Named values for the first column, so each row reads as the rule it runs.
    const bool posix = false;
    const bool windows = true;
    QTest::newRow("nested") << posix << QStringLiteral("/home/t/Monsters.dat") << QStringLiteral("/home/t");
    QTest::newRow("root") << posix << QStringLiteral("/Monsters.dat") << QStringLiteral("/");
    QTest::newRow("bare") << posix << QStringLiteral("Monsters.dat") << QString();
    QTest::newRow("empty") << posix << QString() << QString();
    QTest::newRow("win nested") << windows << QStringLiteral("C:\\Games\\Monsters.dat") << QStringLiteral("C:\\Games");
    QTest::newRow("win drive root") << windows << QStringLiteral("C:\\Monsters.dat") << QStringLiteral("C:\\");
    QTest::newRow("win drive relative") << windows << QStringLiteral("C:Monsters.dat") << QStringLiteral("C:");
    QTest::newRow("win share") << windows << QStringLiteral("\\\\srv\\games\\Monsters.dat")
                               << QStringLiteral("\\\\srv\\games");
    // The last separator is the second backslash, and the backslash before it keeps the two from
    // being chopped to one.
    QTest::newRow("win server") << windows << QStringLiteral("\\\\srv") << QStringLiteral("\\\\");
    QTest::newRow("win bare") << windows << QStringLiteral("Monsters.dat") << QString();
  }
  void directoryPart() {
    QFETCH(bool, windows);
    QFETCH(QString, fileName);
    QFETCH(QString, directory);
    QCOMPARE(windows ? WindowsDirectoryPart(fileName) : PosixDirectoryPart(fileName), directory);
  }
};

QTEST_GUILESS_MAIN(FileNamesTest)
#include "file_names_test.moc"
