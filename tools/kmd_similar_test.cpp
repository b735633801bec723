/*
 * Tests "kmd similar" against the sample game, whose monster 26 male text nearly copies monster
 * 6's. The work file holds only a generated Russian rendering of monster 6's male text, built
 * sentence by sentence. Whole-text mode must find monster 6 with a score below 1, and --sentences
 * must match each sentence to its own Russian. A memory that translates 26's own English must rank
 * first with score 1. The bad-argument rows each expect exit code 2, the named item on stderr and
 * nothing on stdout.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/code_page.h"
#include "sentences/sentence_split.h"
#include "tests/support/file_bytes.h"
#include "tests/support/translation_bytes.h"
#include "tools/sample_game.h"

namespace {

struct Result {
  int exitCode;
  QByteArray out, err;
  // Missing or invalid JSON gives an empty array, so size checks fail plainly instead of crashing.
  QJsonArray Rows() const { return QJsonDocument::fromJson(out).object().value(QStringLiteral("rows")).toArray(); }
};

// Same runner as the review test: a crash or kill reports -1.
Result Kmd(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KMD_PATH), args);
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// A stand-in Russian rendering of an English text, sentence by sentence,
// each as long as its English and naming its place.
QStringList RussianSentences(const QString& english) {
  QStringList out;
  // k numbers the sentences from 0, so the Russian for sentence k starts "Предложение k " and a
  // test can tell which sentence a row carries.
  int k = 0;
  for (const QString& s : SentenceTexts(english)) {
    QString r = QStringLiteral("Предложение %1 ").arg(k++);
    while (r.size() < s.size() - 1) r += QStringLiteral("да");
    // The loop pads with "да" to about the English length. A short English "It bites." (9
    // characters) needs no padding, and trimming turns "Предложение 0 " into "Предложение 0.".
    out.append(r.trimmed() + QLatin1Char('.'));
  }
  return out;
}

}  // namespace

class KmdSimilarTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Names are Latin-1 literals placed inside the shared temporary directory.
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(WriteSampleGame(dir_.path()));
    // Sample monster 26's male text is a near-copy of monster 6's
    // (tools/sample_game.cpp): 6 translated, sentence by sentence.
    const QString russian = RussianSentences(SampleDescription(6, true)).join(QLatin1Char(' '));
    // work.dat holds a header, an empty note and monster 6 with a Russian male text and an empty
    // female one.
    QVERIFY(WriteFile(Path("work.dat"),
                      Bytes().Header().Str("").Record(6, UnicodeToAnsi(russian), {}).End().data));
  }

  void wholeTextsAndSentences() {
    // Only monster 6 has Russian in the work, so exactly one row is expected. Its empty source
    // means it came from the work, and its score is below 1 because the texts differ.
    Result r = Kmd({QStringLiteral("similar"), QStringLiteral("--game"), dir_.path(), Path("work.dat"),
                    QStringLiteral("26"), QStringLiteral("male")});
    QCOMPARE(r.exitCode, 0);
    QJsonArray rows = r.Rows();
    QCOMPARE(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    QCOMPARE(row.value(QStringLiteral("index")).toInt(), 6);
    QCOMPARE(row.value(QStringLiteral("page")).toString(), QStringLiteral("male"));
    QCOMPARE(row.value(QStringLiteral("source")).toString(), QString());
    QVERIFY(row.value(QStringLiteral("score")).toDouble() > 0.8 && row.value(QStringLiteral("score")).toDouble() < 1);
    QCOMPARE(row.value(QStringLiteral("english")).toString(), SampleDescription(6, true));
    QVERIFY(row.value(QStringLiteral("russian")).toString().startsWith(QStringLiteral("Предложение 0 ")));
    QVERIFY(!row.contains(QStringLiteral("otherPage")));

    // Every sentence is found (the opening differs in the monster's name, one
    // in a number), each with its own Russian sentence.
    r = Kmd({QStringLiteral("similar"), QStringLiteral("--game"), dir_.path(), Path("work.dat"), QStringLiteral("26"),
             QStringLiteral("male"), QStringLiteral("--sentences")});
    QCOMPARE(r.exitCode, 0);
    rows = r.Rows();
    const QStringList english = SentenceTexts(SampleDescription(26, true));
    const QStringList source = SentenceTexts(SampleDescription(6, true));
    const QStringList russian = RussianSentences(SampleDescription(6, true));
    // There is one row per English sentence of monster 26. Each row's English is looked up among
    // monster 6's sentences, and its Russian must be the generated sentence at that place.
    QCOMPARE(rows.size(), english.size());
    for (int k = 0; k < rows.size(); ++k) {
      const QJsonObject s = rows[k].toObject();
      QCOMPARE(s.value(QStringLiteral("sentence")).toInt(), k);
      QCOMPARE(s.value(QStringLiteral("index")).toInt(), 6);
      QVERIFY(s.value(QStringLiteral("score")).toDouble() >= 0.75);
      const qsizetype place = source.indexOf(s.value(QStringLiteral("english")).toString());
      QVERIFY(place >= 0);
      QCOMPARE(s.value(QStringLiteral("russian")).toString(), russian[place]);
    }

    // A memory lists monster 26's own English, translated there.
    const QString old = RussianSentences(SampleDescription(26, true)).join(QLatin1Char(' '));
    // old.dat translates monster 26 itself, so its English equals the queried text exactly.
    QVERIFY(WriteFile(Path("old.dat"), Bytes().Header().Str("").Record(26, UnicodeToAnsi(old), {}).End().data));
    r = Kmd({QStringLiteral("similar"), QStringLiteral("--game"), dir_.path(), QStringLiteral("--memory"),
             Path("old.dat"), Path("work.dat"), QStringLiteral("26"), QStringLiteral("male")});
    QCOMPARE(r.exitCode, 0);
    // The exact match from the memory ranks first with score 1.0 and names its file as source; the
    // work's monster 6 follows.
    QCOMPARE(r.Rows().size(), 2);
    QCOMPARE(r.Rows()[0].toObject().value(QStringLiteral("source")).toString(), QStringLiteral("old.dat"));
    QCOMPARE(r.Rows()[0].toObject().value(QStringLiteral("score")).toDouble(), 1.0);
  }

  // Each row gives the arguments after --game and a piece of the expected error message.
  void badArgumentsAndFiles_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"missing.dat", "1", "male"} << QStringLiteral("missing.dat");
    QTest::newRow("index out of range") << QStringList{"work.dat", "415", "male"} << QStringLiteral("INDEX «415»");
    QTest::newRow("not a number") << QStringList{"work.dat", "x", "male"} << QStringLiteral("INDEX «x»");
    QTest::newRow("bad page") << QStringList{"work.dat", "1", "both"} << QStringLiteral("«both»");
    QTest::newRow("too few") << QStringList{"work.dat", "1"} << QStringLiteral("нужны");
    QTest::newRow("missing memory") << QStringList{"--memory", "nothing.po", "work.dat", "1", "male"}
                                    << QStringLiteral("nothing.po");
  }
  void badArgumentsAndFiles() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Relative file names are moved into the temporary directory. missing.dat and nothing.po are
    // never created there.
    for (QString& a : args)
      if (a.endsWith(QLatin1String(".dat")) || a.endsWith(QLatin1String(".po"))) a = dir_.filePath(a);
    const Result r = Kmd(QStringList{QStringLiteral("similar"), QStringLiteral("--game"), dir_.path()} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // An argument or file failure prints no JSON at all.
    QVERIFY(r.out.isEmpty());
  }
};

QTEST_GUILESS_MAIN(KmdSimilarTest)
#include "kmd_similar_test.moc"
