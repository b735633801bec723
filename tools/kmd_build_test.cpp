// kmd build names what the translation file cannot keep, and kmd check
// reads build's JSON, so both are seen before the file is written.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/file_bytes.h"
#include "tools/sample_game.h"

namespace {

struct Result {
  int exitCode;
  QByteArray out, err;
  QString Err() const { return QString::fromUtf8(err); }
};

Result Kmd(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KMD_PATH), args);
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

QByteArray Json(const QString& note, int index, const QString& male, const QString& female) {
  const QJsonObject monster{{QStringLiteral("index"), index}, {QStringLiteral("male"), male},
                            {QStringLiteral("female"), female}};
  return QJsonDocument(QJsonObject{{QStringLiteral("note"), note}, {QStringLiteral("monsters"), QJsonArray{monster}}})
      .toJson();
}

}  // namespace

class KmdBuildTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // « » exist in code page 1251, not in 866; ☺ and 😀 in neither. Each is
  // named with its place, counted as kmd check counts (a line break is two).
  void buildNamesWhatTheFileCannotKeep() {
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(json, Json(QStringLiteral("Автор ☺"), 300, QStringLiteral("a\r\n«b»"), QStringLiteral("x😀y"))));
    const Result r = Kmd({QStringLiteral("build"), json, out});
    QCOMPARE(r.exitCode, 1);
    const QString prefix = QStringLiteral("kmd build: %1: ").arg(json);
    QCOMPARE(r.Err(), prefix + QStringLiteral("строка «От автора», позиция 6: «☺» будет записан как «?»\n") +
                          prefix + QStringLiteral("монстр 300, самец, позиция 3: ««» будет записан как «<»\n") +
                          prefix + QStringLiteral("монстр 300, самец, позиция 5: «»» будет записан как «>»\n") +
                          prefix + QStringLiteral("монстр 300, самка, позиция 1: «😀» будет записан как «?»\n"));
    QVERIFY(QFileInfo::exists(out));

    // Nothing lost: nothing said.
    QVERIFY(WriteFile(json, Json(QStringLiteral("Автор"), 3, QStringLiteral("Ёж - \"зверь\"."), QString())));
    const Result clean = Kmd({QStringLiteral("build"), json, out});
    QCOMPARE(clean.Err(), QString());
    QCOMPARE(clean.exitCode, 0);
  }

  // The same code-page finding from the JSON as from nothing else: the
  // file written from it could no longer show it.
  void checkReadsBuildsJson() {
    QTemporaryDir dir;
    QVERIFY(WriteSampleGame(dir.path()));
    const QString json = dir.filePath(QStringLiteral("in.json"));
    QVERIFY(WriteFile(json, "\xEF\xBB\xBF  " + Json(QString(), 1, QStringLiteral("Крыса — серая."), QString())));
    const Result r = Kmd({QStringLiteral("check"), QStringLiteral("--game"), dir.path(), QStringLiteral("--only"),
                          QStringLiteral("code-page"), json});
    QCOMPARE(r.Err(), QString());
    QCOMPARE(r.exitCode, 1);
    const QJsonArray findings = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("findings")).toArray();
    QCOMPARE(findings.size(), 1);
    const QJsonObject f = findings[0].toObject();
    QCOMPARE(f[QStringLiteral("index")].toInt(), 1);
    QCOMPARE(f[QStringLiteral("page")].toString(), QStringLiteral("male"));
    QCOMPARE(f[QStringLiteral("start")].toInt(), 6);

    // A JSON build would refuse is refused here too, with the same words.
    QVERIFY(WriteFile(json, R"({"note": "", "monsters": [{"index": 999, "male": "", "female": ""}]})"));
    const Result bad = Kmd({QStringLiteral("check"), QStringLiteral("--game"), dir.path(), json});
    QCOMPARE(bad.exitCode, 2);
    QVERIFY2(bad.Err().contains(QStringLiteral("индекс 999 вне диапазона")), qPrintable(bad.Err()));
  }
};

QTEST_GUILESS_MAIN(KmdBuildTest)
#include "kmd_build_test.moc"
