/*
 * Runs the kmd executable's check subcommand as a child process against a sample game folder and
 * translation files built in a temporary directory, then compares its exit code, stderr and JSON
 * findings with the expected ones. Work sets up the folder once for the test object. It patches
 * the game image with two short English male texts and writes three translations: a sound one, one
 * with three faults in monster 2's male text, and a copy of that one cut short. Kmd launches the
 * tool and gathers the result into Result. Finding and Places turn expected and actual findings
 * into the same shape so they can be compared.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/code_page.h"
#include "tests/support/file_bytes.h"
#include "tools/game_image.h"
#include "tests/support/translation_bytes.h"
#include "tools/sample_game.h"

namespace {

// What one run of the tool left behind. exitCode is -1 when the process crashed or was killed, so
// a hung or crashed tool never matches an expected code.
struct Result {
  int exitCode;
  QByteArray out, err;
  QString Err() const { return QString::fromUtf8(err); }
  // Parses stdout as a JSON object and takes its "findings" array; output that is not a JSON
  // object yields an empty array, so a test expecting findings fails on the comparison instead of
  // crashing.
  QJsonArray Findings() const { return QJsonDocument::fromJson(out).object().value(QStringLiteral("findings")).toArray(); }
};

// Starts the tool at the compile-time KMD_PATH, waits up to 60 seconds and kills it after that;
// both a kill and a crash end up as exit code -1 through the NormalExit test.
Result Kmd(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KMD_PATH), args);
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// Converts a UTF-16 literal to the ANSI code page bytes the translation files hold.
AnsiString A(const char16_t* text) { return UnicodeToAnsi(QString::fromUtf16(text)); }

// Converts UTF-8 text to ANSI bytes and then, in place, to the OEM code page; these OEM bytes are
// what gets appended to the game image.
QByteArray Oem(const char* text) {
  AnsiString ansi = UnicodeToAnsi(QString::fromUtf8(text));
  AnsiToOemBuff(ansi.data(), ansi.size());
  return ansi;
}

// The sample game with short male texts of monsters 1 and 2 in place of
// their prose, and files of its translation: one sound, one with a fault of
// each of three kinds in monster 2's male text.
class Work {
 public:
  Work() {
    QVERIFY(WriteSampleGame(dir.path()));
    GameImage adom;
    // Reads back the image WriteSampleGame just wrote, so the patch applies to the sample and not
    // to some other file.
    adom.bytes = FileBytes(Path("ADOM.exe"));
    // AppendString adds the bytes to the image, and monster 1's male pointer is set to them,
    // replacing its English prose with this short text.
    adom.SetPointer(1, GameField::Male, AdomPointer(adom.AppendString(Oem(
        "The ash rat male is a sturdy creature with a heavy tread. "
        "It hunts alone and is said to remember every wound it was dealt."))));
    // Monster 2 gets its own short English male text; faults.dat below carries the faulty
    // translation of it.
    adom.SetPointer(2, GameField::Male, AdomPointer(adom.AppendString(Oem(
        "The ash wyrm male is a sturdy creature with a heavy tread. "
        "It seldom comes out to people and remembers every wound."))));
    // Saved over the same path, so that check --game with this folder reads the patched image.
    QVERIFY(adom.Save(Path("ADOM.exe")));
    // The sample's monster 1 is the "ash rat" (tools/sample_game.cpp).
    const AnsiString sound = A(u"Пепельный пасюк, самец, - крепкое существо с тяжёлой поступью. "
                               u"Он охотится в одиночку и, говорят, помнит каждую нанесённую ему рану.");
    // A header, a note, and one record for monster 1 with this male text and an empty female text;
    // soundFileHasNoFinding expects no finding from it.
    QVERIFY(WriteFile(Path("sound.dat"), Bytes().Header().Str(A(u"Перевод: Иван")).Record(1, sound, {}).End().data));
    // Empty note, the sound record for monster 1, then monster 2's male text with three faults.
    // The first word mixes scripts (6 characters at 0), two spaces follow it (at 6), and the text
    // ends with no final punctuation (at 104).
    QVERIFY(WriteFile(Path("faults.dat"), Bytes()
                                              .Header()
                                              .Str({})
                                              .Record(1, sound, {})
                                              .Record(2, A(u"Cтарый  змий, самец, - крепкое существо с тяжёлой поступью. "
                                                           u"Он редко выходит к людям и помнит каждую рану"),
                                                      {})
                                              .End()
                                              .data));
    // Needs faults.dat already written: the same bytes less the last 30, so the reader stops
    // partway through and check reports a partial read.
    QVERIFY(WriteFile(Path("cut.dat"), FileBytes(Path("faults.dat")).chopped(30)));
  }
  // Absolute path of a file inside the temporary folder.
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  // Builds "check --game DIR [options] FILE"; for example, Check("sound.dat") gives {"check",
  // "--game", DIR, DIR + "/sound.dat"}.
  QStringList Check(const char* file, const QStringList& options = {}) const {
    return QStringList{QStringLiteral("check"), QStringLiteral("--game"), dir.path()} + options + QStringList{Path(file)};
  }

  // The temporary folder holding the game and the translations; QTemporaryDir removes it when Work
  // is destroyed.
  QTemporaryDir dir;
};

// An expected finding, always on the male page and without a message, in the shape Places gives
// actual findings.
QJsonObject Finding(int index, const char* check, int start, int length) {
  return {{QStringLiteral("index"), index}, {QStringLiteral("page"), QStringLiteral("male")},
          {QStringLiteral("check"), QLatin1String(check)}, {QStringLiteral("start"), start},
          {QStringLiteral("length"), length}};
}

// The findings without their messages, which the checks' own test covers.
QJsonArray Places(QJsonArray findings) {
  // Iterating by QJsonValueRef lets each assignment to f write back into the local copy of
  // findings.
  for (QJsonValueRef f : findings) {
    QJsonObject o = f.toObject();
    // take removes "message". A missing or empty message adds "no message": true, so a finding
    // without text no longer equals its expected Finding object.
    if (o.take(QStringLiteral("message")).toString().isEmpty()) o.insert(QStringLiteral("no message"), true);
    f = o;
  }
  return findings;
}

}  // namespace

// work_ is built once, when the test object is constructed, and is shared by every slot; the slots
// only read its files.
class KmdCheckTest : public QObject {
  Q_OBJECT

  Work work_;

 private Q_SLOTS:
  // Sound file: nothing on stderr, exit 0, and stdout exactly {"findings": []}.
  void soundFileHasNoFinding() {
    const Result r = Kmd(work_.Check("sound.dat"));
    QCOMPARE(r.Err(), QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out).object(), (QJsonObject{{QStringLiteral("findings"), QJsonArray()}}));
  }

  // The expected array also fixes the listing order: mixed-script, end-punctuation, double-space.
  // This is not ordered by start, since the finding at 104 comes before the one at 6.
  void faultsAreListedWithTheirPlaces() {
    const Result r = Kmd(work_.Check("faults.dat"));
    QCOMPARE(r.Err(), QString());
    QCOMPARE(r.exitCode, 1);
    const QJsonArray expected{Finding(2, "mixed-script", 0, 6), Finding(2, "end-punctuation", 104, 1),
                              Finding(2, "double-space", 6, 2)};
    QCOMPARE(Places(r.Findings()), expected);
    // The first finding's message must quote the faulty word in guillemets.
    QVERIFY(r.Findings()[0].toObject()[QStringLiteral("message")].toString().contains(QStringLiteral("«Cтарый»")));
  }

  // Rows give the options, the check ids expected in order, and the exit code. "only two" names
  // double-space first yet expects mixed-script first, so --only filters without reordering. "only
  // minus skip" leaves no check, and "names" has nothing to find here; both exit 0. Both the
  // "--only X" and "--only=X" forms are used.
  void onlyAndSkip_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("only one") << QStringList{QStringLiteral("--only"), QStringLiteral("double-space")}
                              << QStringList{QStringLiteral("double-space")} << 1;
    QTest::newRow("only two") << QStringList{QStringLiteral("--only=double-space,mixed-script")}
                              << QStringList{QStringLiteral("mixed-script"), QStringLiteral("double-space")} << 1;
    QTest::newRow("skip") << QStringList{QStringLiteral("--skip"), QStringLiteral("mixed-script,end-punctuation")}
                          << QStringList{QStringLiteral("double-space")} << 1;
    QTest::newRow("only minus skip") << QStringList{QStringLiteral("--only=double-space"), QStringLiteral("--skip=double-space")}
                                     << QStringList{} << 0;
    QTest::newRow("only a check with nothing") << QStringList{QStringLiteral("--only=names")} << QStringList{} << 0;
  }
  void onlyAndSkip() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, checks);
    QFETCH(int, exitCode);
    const Result r = Kmd(work_.Check("faults.dat", options));
    QCOMPARE(r.Err(), QString());
    QCOMPARE(r.exitCode, exitCode);
    QStringList found;
    // Collects the check id of each finding in the order printed.
    for (const QJsonValue& f : r.Findings()) found += f.toObject()[QStringLiteral("check")].toString();
    QCOMPARE(found, checks);
  }

  // Every row must exit 2. message need only be part of stderr. json tells whether stdout still
  // holds a JSON object.
  void failures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");  // a part of stderr
    QTest::addColumn<bool>("json");        // the findings of what was read are printed
    const QString dir = work_.dir.path();
    QTest::newRow("no file") << work_.Check("missing.dat") << QStringLiteral("missing.dat: ") << false;
    QTest::newRow("no game") << QStringList{QStringLiteral("check"), QStringLiteral("--game"), dir + QStringLiteral("/nothing"),
                                            work_.Path("sound.dat")}
                             << QStringLiteral("nothing: ") << false;
    // The cut file still prints the findings of what was read, yet exits 2.
    QTest::newRow("read in part") << work_.Check("cut.dat") << QStringLiteral("cut.dat: ") << true;
    QTest::newRow("unknown check") << work_.Check("sound.dat", {QStringLiteral("--only=speling")})
                                   << QStringLiteral("kmd check: --only: неизвестная проверка «speling»") << false;
    // An empty list after --only, even one of bare commas and spaces, is a bad option and does not
    // mean "no check".
    for (const char* list : {"--only=", "--only=,", "--only= , "})
      QTest::newRow(list) << work_.Check("sound.dat", {QLatin1String(list)})
                          << QStringLiteral("kmd check: --only: не названо ни одной проверки") << false;
    QTest::newRow("no argument") << QStringList{QStringLiteral("check")} << QStringLiteral("не указан файл перевода")
                                 << false;
    QTest::newRow("two files") << QStringList{QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")}
                               << QStringLiteral("лишние аргументы") << false;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("check"), QStringLiteral("--fast"), QStringLiteral("a")}
                                    << QStringLiteral("неизвестный параметр «--fast»") << false;
  }
  void failures() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(bool, json);
    const Result r = Kmd(args);
    QCOMPARE(r.exitCode, 2);
    // On failure, QVERIFY2 prints the whole stderr, so a mismatch shows the actual message.
    QVERIFY2(r.Err().contains(message), qPrintable(r.Err()));
    QCOMPARE(QJsonDocument::fromJson(r.out).isObject(), json);
  }

  // The subcommand's help is in Russian, starts with its usage line and names three check ids; the
  // top-level help must mention the check subcommand.
  void helpIsRussianAndNamesTheChecks() {
    const Result r = Kmd({QStringLiteral("check"), QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    const QString help = QString::fromUtf8(r.out);
    QVERIFY2(help.startsWith(QStringLiteral("Использование: kmd check [-h] [--game КАТАЛОГ]")), qPrintable(help));
    for (const char* id : {"mixed-script", "yo-consistency", "code-page"}) QVERIFY(help.contains(QLatin1String(id)));
    QVERIFY(QString::fromUtf8(Kmd({QStringLiteral("--help")}).out).contains(QStringLiteral("check [--game")));
  }
};

QTEST_GUILESS_MAIN(KmdCheckTest)
#include "kmd_check_test.moc"
