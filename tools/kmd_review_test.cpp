// Review marks and notes through kmd: build writes them beside the
// translation file, dump shows them again, check --state keeps the findings
// of one state; JSON without them builds as before.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tools/sample_game.h"

namespace {

struct Result {
  int exitCode;
  QByteArray out, err;
};

// Runs the kmd binary at KMD_PATH and waits up to a minute, killing it if it is still running. A
// run that does not end normally reports -1 instead of its exit code, so any check against 0, 1 or
// 2 fails rather than reading a crash as success.
Result Kmd(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KMD_PATH), args);
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// Two descriptions with the same fault (a Latin "C" in a Cyrillic word), in
// different states, and a note of two lines.
const char Marked[] = R"({"note": "",
  "monsters": [
    {"index": 1, "male": "Cтарый пасюк.", "female": "", "male_state": "needs-review",
     "note": "Проверить имя.\nИ род."},
    {"index": 2, "male": "", "female": "Cтарая змея.", "female_state": "reviewed"},
    {"index": 3, "male": "Жаба.", "female": "", "male_state": "draft"}
  ]})";

// True only if the file opens and every byte goes in. WriteOnly truncates, so a test may rewrite
// the same name.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// The one temporary directory holds the sample game and every file the tests write. Tests reuse
// names such as marked.json and rewrite them before use, so each one stands on its own.
class KmdReviewTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

 private Q_SLOTS:
  // The game is written before any test runs, because builds of marked JSON and check runs point
  // --game at this directory.
  void initTestCase() { QVERIFY(WriteSampleGame(dir.path())); }

  void buildDumpRoundTrip() {
    QVERIFY(Write(Path("marked.json"), Marked));
    // Build writes m.dat and puts the marks and notes in m.dat.review beside it.
    const Result built = Kmd({QStringLiteral("build"), QStringLiteral("--game"), dir.path(), Path("marked.json"), Path("m.dat")});
    QVERIFY2(built.exitCode == 0, built.err.constData());
    QVERIFY(QFile::exists(Path("m.dat.review")));
    const Result dumped = Kmd({QStringLiteral("dump"), Path("m.dat")});
    QCOMPARE(dumped.exitCode, 0);
    // The expected dump is the input minus monster 3's "draft" mark, because dump leaves a draft
    // text unmarked.
    QJsonObject expected = QJsonDocument::fromJson(Marked).object();
    QJsonArray monsters = expected[QStringLiteral("monsters")].toArray();
    QJsonObject draft = monsters[2].toObject();
    draft.remove(QStringLiteral("male_state"));  // a draft is what a text is unmarked
    monsters[2] = draft;
    expected[QStringLiteral("monsters")] = monsters;
    // Comparing whole JSON objects checks the other states and the two-line note as well as the
    // texts.
    QCOMPARE(QJsonDocument::fromJson(dumped.out).object(), expected);
    // What dump printed builds the same files again.
    QVERIFY(Write(Path("again.json"), dumped.out));
    // Building again from dump's own output must give a byte-identical side file. That shows marks
    // and notes survive the round trip unchanged.
    QCOMPARE(Kmd({QStringLiteral("build"), QStringLiteral("--game"), dir.path(), Path("again.json"), Path("again.dat")}).exitCode, 0);
    QFile a(Path("m.dat.review")), b(Path("again.dat.review"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
  }

  // JSON of the older shape needs no game and writes no side file.
  void olderJsonBuilds() {
    // This JSON has no *_state or note keys on its monster.
    QVERIFY(Write(Path("old.json"), R"({"note": "", "monsters": [{"index": 1, "male": "Пасюк.", "female": ""}]})"));
    // --game names a directory that does not exist, so success shows this shape is built without
    // reading the game.
    QCOMPARE(Kmd({QStringLiteral("build"), QStringLiteral("--game"), Path("nowhere"), Path("old.json"), Path("old.dat")}).exitCode, 0);
    QVERIFY(!QFile::exists(Path("old.dat.review")));
  }

  // Each row holds one monster object and a piece of the message expected on stderr.
  void refusedMarks_data() {
    QTest::addColumn<QByteArray>("monster");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown state") << QByteArray(R"({"index": 1, "male": "a", "female": "", "male_state": "done"})")
                                   << QStringLiteral("«male_state» должно быть одним из");
    QTest::newRow("state of an empty text") << QByteArray(R"({"index": 1, "male": "a", "female": "", "female_state": "reviewed"})")
                                            << QStringLiteral("у пустого описания нет пометки");
    QTest::newRow("note not a string") << QByteArray(R"({"index": 1, "male": "a", "female": "", "note": 5})")
                                       << QStringLiteral("«note» должно быть строкой");
  }
  void refusedMarks() {
    QFETCH(QByteArray, monster);
    QFETCH(QString, error);
    // The monster is wrapped into a whole file with an empty top-level note.
    QVERIFY(Write(Path("bad.json"), R"({"note": "", "monsters": [)" + monster + "]}"));
    const Result r = Kmd({QStringLiteral("build"), QStringLiteral("--game"), dir.path(), Path("bad.json"), Path("bad.dat")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(error), r.err.constData());
    // A refused file must leave no half-written .dat behind.
    QVERIFY(!QFile::exists(Path("bad.dat")));
  }

  // Both marked monsters carry the same mixed-script fault. The state filter picks one of them,
  // named either by its code or by its shown Russian name.
  void checkByState_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");
    QTest::newRow("needs review") << QStringLiteral("needs-review") << 1 << QStringLiteral("male");
    QTest::newRow("reviewed, by its shown name") << QStringLiteral("Проверено") << 2 << QStringLiteral("female");
  }
  void checkByState() {
    QFETCH(QString, state);
    QFETCH(int, index);
    QFETCH(QString, page);
    QVERIFY(Write(Path("marked.json"), Marked));
    // c.dat is rebuilt for each data row.
    QCOMPARE(Kmd({QStringLiteral("build"), QStringLiteral("--game"), dir.path(), Path("marked.json"), Path("c.dat")}).exitCode, 0);
    const Result r = Kmd({QStringLiteral("check"), QStringLiteral("--game"), dir.path(), QStringLiteral("--only"),
                          QStringLiteral("mixed-script"), QStringLiteral("--state"), state, Path("c.dat")});
    // Exit code 1 means the check printed findings.
    QCOMPARE(r.exitCode, 1);
    const QJsonArray findings = QJsonDocument::fromJson(r.out).object()[QStringLiteral("findings")].toArray();
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings[0].toObject()[QStringLiteral("index")].toInt(), index);
    QCOMPARE(findings[0].toObject()[QStringLiteral("page")].toString(), page);
    // Monster 3, the draft, has no mixed script, so it yields no finding and exit code 0.
    const Result drafts = Kmd({QStringLiteral("check"), QStringLiteral("--game"), dir.path(), QStringLiteral("--only"),
                               QStringLiteral("mixed-script"), QStringLiteral("--state"), QStringLiteral("draft"), Path("c.dat")});
    QCOMPARE(drafts.exitCode, 0);
    // An unknown state is refused with 2 even without --game.
    QCOMPARE(Kmd({QStringLiteral("check"), QStringLiteral("--state"), QStringLiteral("done"), Path("c.dat")}).exitCode, 2);
  }
};

QTEST_GUILESS_MAIN(KmdReviewTest)
#include "kmd_review_test.moc"
