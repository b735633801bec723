/*
 * Runs the kmd executable's dump and build subcommands as child processes against files in
 * temporary folders, checking exit codes, stderr lines, stdout and the bytes left on disk. Kmd can
 * point the child's stdout at a pipe, a file, a closed descriptor or a pipe with no reader, so
 * that failed output can be tested. Monster and Json build JSON in the shape dump prints and build
 * reads. The tests cover a byte-exact build and dump round trip, character replacement, reader
 * failures, each refusal of build's input, length limits, failed saves, failed output, and usage
 * and help text.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "data/work_model.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/file_bytes.h"
#include "tests/support/translation_bytes.h"

namespace {

// exitCode is -1 when the child crashed or was killed, including by a signal.
struct Result {
  int exitCode;
  QByteArray out, err;
  QString Err() const { return QString::fromUtf8(err); }
};

// stdout: "" a pipe read back; "closed"; or a file to write to.
Result Kmd(const QStringList& args, const QString& stdoutTo = QString()) {
  QProcess p;
#ifdef Q_OS_UNIX
  // Runs in the child before exec: descriptor 1 is closed, so every write to stdout fails.
  if (stdoutTo == QLatin1String("closed"))
    p.setChildProcessModifier([] { ::close(1); });
  else if (stdoutTo == QLatin1String("pipe read no more"))
    // A reader that has gone, as head leaves one; SIGPIPE as a shell sets it.
    p.setChildProcessModifier([] {
      // The pipe is made in the child. If that fails, the child exits 99 and so can never match an
      // expected code.
      int fds[2];
      if (::pipe(fds) != 0) ::_exit(99);
      ::close(fds[0]);
      ::dup2(fds[1], 1);
      ::close(fds[1]);
      ::signal(SIGPIPE, SIG_DFL);
    });
  else
#endif
  if (!stdoutTo.isEmpty())
    p.setStandardOutputFile(stdoutTo);
  // KMD_PATH is set at compile time; each run gets 30 seconds before it is killed.
  p.start(QStringLiteral(KMD_PATH), args);
  if (!p.waitForFinished(30000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// One monster entry with the three fields build requires.
QJsonObject Monster(int index, const QString& male, const QString& female) {
  return {{QStringLiteral("index"), index}, {QStringLiteral("male"), male}, {QStringLiteral("female"), female}};
}

// Top-level JSON with exactly the two fields build accepts.
QByteArray Json(const QString& note, const QJsonArray& monsters) {
  return QJsonDocument(QJsonObject{{QStringLiteral("note"), note}, {QStringLiteral("monsters"), monsters}})
      .toJson();
}

}  // namespace

class KmdFileTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Covers the edge rows. Index 0 has a blank line from CR LF pairs, 17 has only a female text,
  // and FixedMonster is included. 414 is the highest index, with a male text of 8189 + 2 = 8191
  // characters and a bare LF kept as given.
  void buildThenDumpRoundTrips() {
    const QString note = QStringLiteral("Перевод: Иван, 2004");
    const QJsonArray monsters{
        Monster(0, QStringLiteral("Большая зелёная тварь.\r\n\r\nОчень злая."), QString()),
        Monster(17, QString(), QStringLiteral("Её ещё не видели")),  // OEM 'е' is the scramble key
        Monster(FixedMonster, QStringLiteral("Кто-то"), QStringLiteral("Кто-то ещё")),
        Monster(414, QString(8189, QLatin1Char('x')) + QStringLiteral("\r\n"), QStringLiteral("одна\nстрока")),
    };
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(json, Json(note, monsters)));

    // A successful build prints nothing on stdout or stderr and exits 0.
    const Result built = Kmd({QStringLiteral("build"), json, out});
    QCOMPARE(built.Err(), QString());
    QCOMPARE(built.exitCode, 0);
    QVERIFY(built.out.isEmpty());

    // Exactly the editor's bytes for the same table; line breaks as given.
    WorkModel work;
    // Builds the same table in memory and writes it with the editor's writer, so build's file must
    // match those bytes exactly.
    TranslationTexts texts;
    texts.note = UnicodeToAnsi(note);
    for (const QJsonValue& v : monsters) {
      const QJsonObject m = v.toObject();
      texts.Set(m[QStringLiteral("index")].toInt(), UnicodeToAnsi(m[QStringLiteral("male")].toString()),
                UnicodeToAnsi(m[QStringLiteral("female")].toString()));
    }
    work.Load(texts);
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QVERIFY(WriteTranslations(work, expected));
    QCOMPARE(FileBytes(out), expected.data());

    const Result dumped = Kmd({QStringLiteral("dump"), out});
    QCOMPARE(dumped.Err(), QString());
    QCOMPARE(dumped.exitCode, 0);
    // Compared as parsed documents, so only the content matters and not the spacing; the dump must
    // equal the JSON given to build.
    QCOMPARE(QJsonDocument::fromJson(dumped.out), QJsonDocument::fromJson(Json(note, monsters)));
    // The raw output keeps the escaped CR LF pairs, showing that dump does not normalise line
    // breaks.
    QVERIFY(dumped.out.contains(R"(\r\n\r\n)"));
  }

  // Monsters are given as 300, 2, 9. The dump lists 2 then 300 and drops 9, whose texts are both
  // empty. Every unsupported character comes back changed (« to <, — to -, ☺ and 😀 to ?), and
  // build exits 1 while dump exits 0.
  void dumpListsInAscendingIndexAndBuildMapsLostCharacters() {
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("Monsters.dat"));
    // « » — exist in code page 1251, not in 866; ☺ and 😀 in neither.
    QVERIFY(WriteFile(json, Json(QStringLiteral("«Автор» ☺"),
                                 {Monster(300, QStringLiteral("a — b"), QString()),
                                  Monster(2, QString(), QStringLiteral("x😀y")),
                                  Monster(9, QString(), QString())})));
    // Written, each replaced character named (kmd_build_test shows the lines).
    QCOMPARE(Kmd({QStringLiteral("build"), json, out}).exitCode, 1);
    const Result dumped = Kmd({QStringLiteral("dump"), out});
    QCOMPARE(dumped.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(dumped.out),
             QJsonDocument::fromJson(Json(QStringLiteral("<Автор> ?"), {Monster(2, QString(), QStringLiteral("x?y")),
                                                                       Monster(300, QStringLiteral("a - b"), QString())})));
  }

  // The reader's failures, one of each exit code, as dump shows them (the
  // reader's own tests go through every failure).
  void dumpReportsReaderFailures_data() {
    QTest::addColumn<QByteArray>("file");  // null: no file at all
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("json");  // what was kept; empty for exit 2

    const QString wrongFormat = QStringLiteral("Неверный формат файла.");
    const QString dataError = QStringLiteral("Ошибка в файле. Некоторые данные не были прочитаны.");
    // head is a header plus the note "me"; one adds a good record for monster 4 to it.
    const Bytes head = Bytes().Header().Str("me");
    const Bytes one = Bytes(head).Record(4, "m4", "f4");
    const QByteArray kept = Json(QStringLiteral("me"), {Monster(4, QStringLiteral("m4"), QStringLiteral("f4"))});

    // A null array writes no file, so opening it fails: exit 2 and empty stdout.
    QTest::newRow("cannot open") << QByteArray() << 2 << QStringLiteral("Не могу открыть файл.") << QByteArray();
    // A header written by hand with a magic the reader refuses.
    QTest::newRow("wrong magic") << Bytes().Raw("KMD#").I16(15).I16(0).Str("").End().data << 2 << wrongFormat
                                 << QByteArray();
    // After the good record comes one with index 415, one past the last. The reader stops with
    // exit 1 and the JSON keeps monster 4.
    QTest::newRow("index out of range") << Bytes(one).Record(415, "m", "f").End().data << 1 << dataError << kept;
    // A whole file gives exit 0 and empty stderr.
    QTest::newRow("whole file") << Bytes(one).End().data << 0 << QString() << kept;
  }

  void dumpReportsReaderFailures() {
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QByteArray, json);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    // A null array leaves the path absent.
    if (!file.isNull()) QVERIFY(WriteFile(path, file));
    const Result r = Kmd({QStringLiteral("dump"), path});
    QCOMPARE(r.exitCode, exitCode);
    // The file first, then the reader's own words.
    QCOMPARE(r.Err(), message.isEmpty() ? QString() : QStringLiteral("kmd dump: %1: %2\n").arg(path, message));
    if (json.isEmpty())
      QCOMPARE(r.out, QByteArray());
    else
      QCOMPARE(QJsonDocument::fromJson(r.out), QJsonDocument::fromJson(json));
  }

  // Every refusal leaves the output as it was and says why.
  void buildRefuses_data() {
    QTest::addColumn<QByteArray>("json");  // null: no input file
    QTest::addColumn<QString>("says");

    // Wraps a single monster object in the top level.
    const auto one = [](const QJsonObject& m) { return Json(QStringLiteral("n"), {m}); };
    const QString x8190 = QString(8190, QLatin1Char('x'));
    // Rows cover a missing file, bad JSON, a wrong type for each field, and unknown fields at both
    // levels. A repeated index is reported at its second place (monsters[2]).
    QTest::newRow("no input") << QByteArray() << QStringLiteral("не могу прочитать файл");
    QTest::newRow("not JSON") << QByteArray("{\"note\": ") << QStringLiteral("не является правильным JSON");
    QTest::newRow("array") << QByteArray("[]") << QStringLiteral("ожидается объект");
    QTest::newRow("no note") << QByteArray(R"({"monsters": []})") << QStringLiteral("«note» должно быть строкой");
    QTest::newRow("note a number") << QByteArray(R"({"note": 5, "monsters": []})")
                                   << QStringLiteral("«note» должно быть строкой");
    QTest::newRow("no monsters") << QByteArray(R"({"note": ""})") << QStringLiteral("«monsters» должно быть массивом");
    QTest::newRow("monsters an object") << QByteArray(R"({"note": "", "monsters": {}})")
                                        << QStringLiteral("«monsters» должно быть массивом");
    QTest::newRow("extra field") << QByteArray(R"({"note": "", "monsters": [], "notes": ""})")
                                 << QStringLiteral("неизвестное поле «notes»");
    QTest::newRow("monster a string") << QByteArray(R"({"note": "", "monsters": ["x"]})")
                                      << QStringLiteral("monsters[0] должен быть объектом");
    QTest::newRow("no index") << QByteArray(R"({"note": "", "monsters": [{"male": "", "female": ""}]})")
                              << QStringLiteral("«index» должно быть целым числом");
    QTest::newRow("index a string") << one({{"index", "3"}, {"male", ""}, {"female", ""}})
                                    << QStringLiteral("«index» должно быть целым числом");
    QTest::newRow("index 4.5") << one({{"index", 4.5}, {"male", ""}, {"female", ""}})
                               << QStringLiteral("«index» должно быть целым числом");
    QTest::newRow("index -1") << one({{"index", -1}, {"male", ""}, {"female", ""}})
                              << QStringLiteral("индекс -1 вне диапазона 0..414");
    QTest::newRow("index 415") << one({{"index", 415}, {"male", ""}, {"female", ""}})
                               << QStringLiteral("индекс 415 вне диапазона 0..414");
    QTest::newRow("index twice") << Json(QString(), {Monster(7, "a", ""), Monster(8, "", ""), Monster(7, "", "b")})
                                 << QStringLiteral("monsters[2]: монстр с индексом 7 указан дважды");
    QTest::newRow("no female") << one({{"index", 1}, {"male", ""}}) << QStringLiteral("«female» должно быть строкой");
    QTest::newRow("male a number") << one({{"index", 1}, {"male", 1}, {"female", ""}})
                                   << QStringLiteral("«male» должно быть строкой");
    QTest::newRow("misspelt field") << one({{"index", 1}, {"male", ""}, {"female", ""}, {"mail", ""}})
                                    << QStringLiteral("неизвестное поле «mail»");
    // Lengths are counted as the file counts them: 127 copies of U+0416 plus ☺ make 128, one over
    // the note's limit.
    QTest::newRow("note of 128") << Json(QString(127, QChar(0x0416)) + QStringLiteral("☺"), {})
                                 << QStringLiteral("строка «От автора» длиннее 127 символов (128)");
    // 8190 + CR LF makes 8192, and 8190 + two letters makes 8192. The female message also names
    // the monster.
    QTest::newRow("male of 8192 with CR LF") << Json(QString(), {Monster(3, x8190 + QStringLiteral("\r\n"), "")})
                                             << QStringLiteral("описание самца длиннее 8191 символа (8192)");
    QTest::newRow("female of 8192") << Json(QString(), {Monster(3, "", x8190 + QStringLiteral("ыы"))})
                                    << QStringLiteral("монстр 3: описание самки длиннее 8191 символа (8192)");
    QTest::newRow("a key twice") << QByteArray("{\"note\": \"a\",\n \"monsters\": [],\n \"note\": \"b\"}")
                                 << QStringLiteral("строка 3: поле «note» повторяется");
    // The same key written with an escape; a string value that looks like a
    // key, and equal keys in two different objects, are no repeat.
    QTest::newRow("a key twice, escaped")
        << QByteArray("{\"note\": \"{\\\"note\\\": 1\", \"monsters\": [{\"index\": 1, \"male\": \"\", \"female\": \"\"},"
                      " {\"index\": 2, \"male\": \"\", \"female\": \"\", \"m\\u0061le\": \"x\"}]}")
        << QStringLiteral("строка 1: поле «male» повторяется");
    // A raw control character inside a string is refused, even where an escape would be accepted.
    QTest::newRow("raw tab in a string") << QByteArray("{\"note\": \"a\tb\", \"monsters\": []}")
                                         << QStringLiteral("управляющий символ U+0009 внутри строки");
    QTest::newRow("raw line break in a string")
        << QByteArray("{\"note\": \"\",\n\"monsters\": [{\"index\": 1, \"male\": \"a\r\nb\", \"female\": \"\"}]}")
        << QStringLiteral("строка 2: управляющий символ U+000D");
    QTest::newRow("NUL in a text") << Json(QString(), {Monster(3, QStringLiteral("a") + QChar(0) + "b", "")})
                                   << QStringLiteral("нулевой символ");
  }

  // The output is filled with "old bytes" beforehand and must keep them. stderr is exactly one
  // line beginning "kmd build: IN: ", the exit code is 2 and stdout is empty.
  void buildRefuses() {
    QFETCH(QByteArray, json);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("Monsters.dat"));
    if (!json.isNull()) QVERIFY(WriteFile(in, json));
    QVERIFY(WriteFile(out, "old bytes"));
    const Result r = Kmd({QStringLiteral("build"), in, out});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.Err().startsWith(QStringLiteral("kmd build: %1: ").arg(in)) && r.Err().contains(says), qPrintable(r.Err()));
    QCOMPARE(r.Err().count(QLatin1Char('\n')), 1);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(FileBytes(out), QByteArray("old bytes"));
  }

  // Each text sits exactly at its limit. The note is 126 + 1 = 127, as a surrogate pair becomes
  // one '?'. The male text is 8189 + CR LF = 8191, and the female 8190 + 😀 = 8191. The UTF-8 BOM
  // in front must be accepted.
  void buildAcceptsTheLimits() {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("Monsters.dat"));
    // 127 and 8191 characters as the file counts them: CR LF is two, a
    // character outside code page 1251 (even a surrogate pair) one '?'.
    const QString note = QString(126, QChar(0x0416)) + QStringLiteral("😀");
    const QString male = QString(8189, QLatin1Char('x')) + QStringLiteral("\r\n");
    const QString female = QString(8190, QLatin1Char('x')) + QStringLiteral("😀");
    QVERIFY(WriteFile(in, QByteArray("\xEF\xBB\xBF") + Json(note, {Monster(0, male, female)})));
    const Result r = Kmd({QStringLiteral("build"), in, out});
    // Written; the two characters the file keeps as '?' named.
    QCOMPARE(r.Err().count(QLatin1Char('\n')), 2);
    QCOMPARE(r.exitCode, 1);
    const Result dumped = Kmd({QStringLiteral("dump"), out});
    QCOMPARE(dumped.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(dumped.out).object();
    QCOMPARE(root[QStringLiteral("note")].toString(), QString(126, QChar(0x0416)) + QLatin1Char('?'));
    const QJsonObject m = root[QStringLiteral("monsters")].toArray()[0].toObject();
    QCOMPARE(m[QStringLiteral("male")].toString(), male);
    // The female text comes back 8191 characters long, its emoji now a single '?'.
    QCOMPARE(m[QStringLiteral("female")].toString().size(), 8191);
  }

  // Two ways for the save to fail: a path inside a missing folder, and a path already taken by a
  // directory.
  void buildReportsAFailedSave_data() {
    QTest::addColumn<QString>("out");
    QTest::newRow("missing folder") << QStringLiteral("no/such/Monsters.dat");
    QTest::newRow("a directory in the file's place") << QStringLiteral("folder");
  }
  // Besides exit 2 and the one save message, build must not create the missing folder or replace
  // the directory. Listing with Hidden shows the folder still holds only "folder" and in.json, so
  // no leftover file remains.
  void buildReportsAFailedSave() {
    QFETCH(QString, out);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder/inner")));
    const QString in = dir.filePath(QStringLiteral("in.json"));
    QVERIFY(WriteFile(in, Json(QStringLiteral("n"), {Monster(1, "a", "b")})));
    const Result r = Kmd({QStringLiteral("build"), in, dir.filePath(out)});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.Err(), QStringLiteral("kmd build: %1: Не могу сохранить файл.\n").arg(dir.filePath(out)));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("folder"), QStringLiteral("in.json")}));
  }

  // A cut JSON that looks whole must not pass for a backup.
  void dumpFailsWhenItsOutputCannotBeWritten_data() {
    QTest::addColumn<QString>("stdoutTo");
    QTest::addColumn<QString>("says");
    // On Linux, writes to /dev/full fail for lack of space.
    QTest::newRow("full disk") << QStringLiteral("/dev/full") << QStringLiteral("нет места на устройстве");
    QTest::newRow("closed") << QStringLiteral("closed") << QStringLiteral("вывод закрыт");
    QTest::newRow("pipe read no more") << QStringLiteral("pipe read no more") << QStringLiteral("канал закрыт");
  }
  // dump of a file and dump --help must both exit 2 with the same single-line message, so a cut
  // output never ends with exit 0.
  void dumpFailsWhenItsOutputCannotBeWritten() {
    QFETCH(QString, stdoutTo);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Monsters.dat"));
    QVERIFY(WriteFile(path, Bytes().Header().Str("me").Record(4, "m4", "f4").End().data));
    for (const QStringList& args : {QStringList{QStringLiteral("dump"), path},
                                    QStringList{QStringLiteral("dump"), QStringLiteral("--help")}}) {
      const Result r = Kmd(args, stdoutTo);
      QCOMPARE(r.exitCode, 2);
      QCOMPARE(r.Err(), QStringLiteral("kmd dump: стандартный вывод: не удалось записать результат (%1).\n").arg(says));
    }
  }

  // Wrong argument counts for dump and build, and an unknown option: exit 2, nothing on stdout,
  // and something on stderr.
  void badUsageExits2() {
    for (const QStringList& args : {QStringList{QStringLiteral("dump")},
                                    QStringList{QStringLiteral("dump"), QStringLiteral("a"), QStringLiteral("b")},
                                    QStringList{QStringLiteral("build"), QStringLiteral("a")},
                                    QStringList{QStringLiteral("build"), QStringLiteral("a"), QStringLiteral("b"),
                                                QStringLiteral("c")},
                                    QStringList{QStringLiteral("dump"), QStringLiteral("--frob")}}) {
      const Result r = Kmd(args);
      QCOMPARE(r.exitCode, 2);
      QVERIFY(r.out.isEmpty());
      QVERIFY(!r.err.isEmpty());
    }
    // Each subcommand's help in Russian, naming the subcommand rather than
    // the program's path.
    for (const QString& command : {QStringLiteral("dump"), QStringLiteral("build"), QStringLiteral("catalog")}) {
      // Each help form must start with "Использование: kmd CMD " and contain none of Qt's English
      // headings or the program path. It must also state the exit codes and list "-h, --help".
      for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Result help = Kmd({command, option});
        QCOMPARE(help.exitCode, 0);
        const QString text = QString::fromUtf8(help.out);
        QVERIFY2(text.startsWith(QStringLiteral("Использование: kmd %1 ").arg(command)), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Usage")) && !text.contains(QStringLiteral("Options")) &&
                     !text.contains(QStringLiteral(KMD_PATH)),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Код выхода: 0")));
        QVERIFY(text.contains(QStringLiteral("-h, --help")));
      }
    }
    // An unknown option is named in guillemets on the first stderr line, after "kmd dump: ".
    const Result unknown = Kmd({QStringLiteral("dump"), QStringLiteral("--frob")});
    QVERIFY2(unknown.Err().startsWith(QStringLiteral("kmd dump: неизвестный параметр «--frob»\n")),
             qPrintable(unknown.Err()));
    // Both version forms print "kmd " followed by KMD_VERSION, the build's version, and a newline,
    // and exit 0.
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-V")}) {
      const Result version = Kmd({option});
      QCOMPARE(version.exitCode, 0);
      QCOMPARE(version.out, QByteArray("kmd " KMD_VERSION "\n"));
    }
    // The top-level help lists the usage of dump and of build.
    const QString usage = QString::fromUtf8(Kmd({QStringLiteral("--help")}).out);
    QVERIFY(usage.contains(QStringLiteral("dump ФАЙЛ")));
    QVERIFY(usage.contains(QStringLiteral("build [--game КАТАЛОГ] JSON ФАЙЛ")));
  }
};

QTEST_GUILESS_MAIN(KmdFileTest)
#include "kmd_file_test.moc"
