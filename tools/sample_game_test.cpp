// The sample-game program's command line: its help, a wrong option and a
// folder are each told apart, and nothing is written but into the folder.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program as a separate process, once per data row.
class SampleGameTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the arguments, the expected exit code, an expected stdout prefix and stderr
  // part (empty means nothing printed), and the only entry expected in the working folder.
  void commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");   // the start of what it prints to stdout
    QTest::addColumn<QString>("err");   // a part of what it prints to stderr
    QTest::addColumn<QString>("game");  // the folder it writes the game into, or none
    const QString usage = QStringLiteral("Использование: sample-game КАТАЛОГ\n");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage << QString() << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usage << QString() << QString();
    // --help wins over a folder given with it: the usage, exit code 0 and nothing written.
    QTest::newRow("help and a folder") << QStringList{QStringLiteral("game"), QStringLiteral("--help")} << 0 << usage
                                       << QString() << QString();
    // An unknown option fails with code 2 even beside a valid folder, and no folder is made.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--game"), QStringLiteral("game")} << 2 << QString()
                                    << QStringLiteral("sample-game: неизвестный параметр «--game»\n"
                                                      "Справка: sample-game --help\n")
                                    << QString();
    QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << 2 << QString()
                                          << QStringLiteral("неизвестный параметр «-x»") << QString();
    // Zero or two folders both print the usage to stderr and exit with code 2.
    QTest::newRow("no folder") << QStringList{} << 2 << QString() << usage << QString();
    QTest::newRow("two folders") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 2 << QString() << usage
                                 << QString();
    QTest::newRow("a folder") << QStringList{QStringLiteral("game")} << 0 << QString() << QString()
                              << QStringLiteral("game");
    // After "--", "--help" is a folder name, so a folder of that name is written.
    QTest::newRow("a folder named like an option, after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("--help")} << 0 << QString() << QString()
        << QStringLiteral("--help");
  }

  void commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, game);
    // A fresh working folder per row, so relative folder names land in it and the listing below
    // sees only what this run wrote.
    QTemporaryDir work;
    QProcess program;
    program.setWorkingDirectory(work.path());
    program.start(QStringLiteral(SAMPLE_GAME_PATH), args);
    // Thirty seconds for the whole run.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    const QStringList written = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Exactly the one folder, or nothing at all when game is empty.
    QCOMPARE(written, game.isEmpty() ? QStringList() : QStringList{game});
    if (!game.isEmpty()) QVERIFY(QFileInfo(QDir(work.path()).filePath(game + QStringLiteral("/ADOM.exe"))).isFile());
  }
};

QTEST_GUILESS_MAIN(SampleGameTest)
#include "sample_game_test.moc"
