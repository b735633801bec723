/*
 * Runs the built kmd binary as a child process against a sample game written to a temporary
 * folder, and checks the catalog command's output and exit codes. It covers the whole catalogue
 * with the folder given as argument or as working directory, and exit 2 when standard output
 * cannot be written. It also covers a missing KELVA file named with the folder prefix, and bad
 * usage against --help.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "tools/game_image.h"
#include "tools/sample_game.h"

class KmdCatalogTest : public QObject {
  Q_OBJECT

  struct Result {
    int exitCode;
    QByteArray out, err;
  };

  // stdoutTo: a file to write to, "closed", or empty for a pipe read back.
  static Result Kmd(const QStringList& args, const QString& workingDir = QString(),
                    const QString& stdoutTo = QString()) {
    QProcess p;
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
#ifdef Q_OS_UNIX
    // On Unix, "closed" closes descriptor 1 in the child before kmd starts; elsewhere "closed"
    // falls through and is taken as a file name.
    if (stdoutTo == QLatin1String("closed"))
      p.setChildProcessModifier([] { ::close(1); });
    else
#endif
    if (!stdoutTo.isEmpty())
      p.setStandardOutputFile(stdoutTo);
    p.start(QStringLiteral(KMD_PATH), args);
    // After 30 seconds the child is killed, and its exit code and output are read either way.
    if (!p.waitForFinished(30000)) p.kill();
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
  }

 private Q_SLOTS:
  // Two rows: once with the folder passed as argument, once as the working directory with no
  // argument.
  void printsTheWholeCatalogue_data() {
    QTest::addColumn<bool>("asArgument");
    QTest::newRow("folder given") << true;
    QTest::newRow("current folder") << false;
  }
  void printsTheWholeCatalogue() {
    QFETCH(bool, asArgument);
    QTemporaryDir dir;
    QVERIFY(WriteSampleGame(dir.path()));
    const Result r = asArgument ? Kmd({QStringLiteral("catalog"), dir.path()})
                                : Kmd({QStringLiteral("catalog")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonArray list = QJsonDocument::fromJson(r.out).array();
    // 415 entries; the indexes sampled below are the first, the second, the middle one and the
    // last.
    QCOMPARE(list.size(), 415);
    for (int i : {0, 1, 207, 414}) {
      const QJsonObject m = list[i].toObject();
      QCOMPARE(m[QStringLiteral("index")].toInt(), i);
      QCOMPARE(m[QStringLiteral("name_eng")].toString(), SampleNameEng(i));
      QCOMPARE(m[QStringLiteral("name_rus")].toString(), SampleNameRus(i));
      QCOMPARE(m[QStringLiteral("text_eng_male")].toString(), SampleDescription(i, true));
      QCOMPARE(m[QStringLiteral("text_eng_female")].toString(), SampleDescription(i, false));
    }
    // Line breaks as stored.
    QVERIFY(list[0].toObject()[QStringLiteral("text_eng_male")].toString().contains(QStringLiteral("\n\n")));
  }

  // The catalogue is larger than stdio's buffer: the failure shows at a
  // write, not only at the final flush.
  void failsWhenItsOutputCannotBeWritten() {
    QTemporaryDir dir;
    QVERIFY(WriteSampleGame(dir.path()));
    // /dev/full opens but every write fails for lack of space; that case and a closed descriptor
    // must both give exit 2 and the message.
    for (const QString& to : {QStringLiteral("/dev/full"), QStringLiteral("closed")}) {
      const Result r = Kmd({QStringLiteral("catalog"), dir.path()}, QString(), to);
      QCOMPARE(r.exitCode, 2);
      QVERIFY2(QString::fromUtf8(r.err).startsWith(QStringLiteral("kmd catalog: стандартный вывод: не удалось записать")),
               r.err.constData());
    }
  }

  void missingKelvaIsReported() {
    QTemporaryDir dir;
    // Only ADOM.exe is written, so the error names KELVA.EXE after the folder prefix and nothing
    // reaches stdout.
    QVERIFY(GameImage().Save(dir.filePath(QStringLiteral("ADOM.exe"))));
    const Result r = Kmd({QStringLiteral("catalog"), dir.path()});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(QString::fromUtf8(r.err).startsWith(QStringLiteral("kmd catalog: %1: Не могу открыть файл KELVA.EXE.\n").arg(dir.path())));
  }

  void badUsageExits2() {
    // No command, an unknown command and two folders for catalog each exit 2, while --help exits 0
    // with the usage text on stdout.
    QCOMPARE(Kmd({}).exitCode, 2);
    QCOMPARE(Kmd({QStringLiteral("frobnicate")}).exitCode, 2);
    QCOMPARE(Kmd({QStringLiteral("catalog"), QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    const Result help = Kmd({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(QString::fromUtf8(help.out).contains(QStringLiteral("Использование")));
  }
};

QTEST_GUILESS_MAIN(KmdCatalogTest)
#include "kmd_catalog_test.moc"
