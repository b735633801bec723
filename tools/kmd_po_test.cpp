/*
 * Runs kmd as a child process on a sample game and on a translation file built from JSON, and
 * checks the PO export and import. It covers byte-identical round trips; acceptance by msgfmt,
 * msgcat and the Python polib library; the monster the game handles itself; refusal of outputs
 * that are inputs; and import exit codes. Each slot builds a fresh Work fixture in its own
 * temporary folder and exports a PO from it. It then edits that PO or passes it through another
 * tool, imports it, and compares the resulting bytes, or the JSON printed by kmd dump, with the
 * expectation. The gettext tools must be on the path, and python3 must be at /usr/bin.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/file_bytes.h"
#include "tools/sample_game.h"

namespace {

// Holds the exit code of one run, or -1 when the process did not end normally, plus the raw output
// streams.
struct Result {
  int exitCode;
  QByteArray out, err;
  QString Err() const { return QString::fromUtf8(err); }
};

// The write channel is closed even with no input, so the child sees end of file on stdin; the
// python3 run, which reads its script from "-", needs this. A run over 60 seconds is killed and
// reports -1.
Result Run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start(program, args);
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

Result Kmd(const QStringList& args) { return Run(QStringLiteral(KMD_PATH), args); }

// One monster entry in the JSON form that kmd build reads and kmd dump prints.
QJsonObject Monster(int index, const QString& male, const QString& female) {
  return {{QStringLiteral("index"), index}, {QStringLiteral("male"), male}, {QStringLiteral("female"), female}};
}

// A sample game and a translation file of it with line breaks (lone CR and LF
// among them, which older files and kmd build can hold), a text at the limit
// with a lone LF, and an empty female text.
class Work {
 public:
  // Monster 22 has 8190 characters plus LF, and monster 414 has 8189 plus CR LF. Both are 8191
  // characters, the longest text import-po accepts, and 414 is the last of the 415 monsters.
  Work() {
    QVERIFY(WriteSampleGame(dir.path()));
    const QJsonObject root{
        {QStringLiteral("note"), QStringLiteral("Перевод: Иван, 2004")},
        {QStringLiteral("monsters"),
         QJsonArray{Monster(0, QStringLiteral("Пепельный гоблин.\r\n\r\nОпасен у воды."), QString()),
                    Monster(17, QString(), QStringLiteral("Её ещё не видели")),
                    Monster(20, QStringLiteral("один\rCR,\nодин LF,\n\r, а в конце CR\r"), QStringLiteral("\n")),
                    Monster(21, QStringLiteral("\r\r\n\n"), QStringLiteral("\rв начале CR")),
                    Monster(22, QString(8190, QChar(0x0436)) + QStringLiteral("\n"), QStringLiteral("\nв начале LF")),
                    Monster(414, QString(8189, QChar(0x0436)) + QStringLiteral("\r\n"), QStringLiteral("\"в кавычках\""))}},
    };
    QVERIFY(WriteFile(Path("in.json"), QJsonDocument(root).toJson()));
    // The fixture fails the current test if kmd build prints anything on stderr.
    const Result built = Kmd({QStringLiteral("build"), Path("in.json"), Path("work.dat")});
    QCOMPARE(built.Err(), QString());
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  // Options prepended to a command so that it reads this fixture's game.
  QStringList Game() const { return {QStringLiteral("--game"), dir.path()}; }

  // Removed with its contents when the fixture is destroyed.
  QTemporaryDir dir;
};

}  // namespace

class KmdPoTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundTripIsByteIdenticalAndMsgfmtAcceptsIt() {
    Work w;
    const Result exported = Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{QStringLiteral("--from"), w.Path("work.dat"), w.Path("a.po")});
    QCOMPARE(exported.Err(), QString());
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{QStringLiteral("--from"), w.Path("work.dat"), w.Path("b.po")}).exitCode, 0);
    // Two exports of the same input must match byte for byte.
    QCOMPARE(FileBytes(w.Path("b.po")), FileBytes(w.Path("a.po")));

    const Result imported = Kmd(QStringList{QStringLiteral("import-po")} + w.Game() + QStringList{w.Path("a.po"), w.Path("back.dat")});
    QCOMPARE(imported.Err(), QString());
    QCOMPARE(imported.exitCode, 0);
    // Importing the export restores the translation file byte for byte, including the lone CR and
    // LF and the texts at the length limit.
    QCOMPARE(FileBytes(w.Path("back.dat")), FileBytes(w.Path("work.dat")));

    // Both with translations and without: every description of the game.
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{w.Path("empty.po")}).exitCode, 0);
    for (const char* po : {"a.po", "empty.po"}) {
      // msgfmt -c checks the file's format and header; its output is discarded to /dev/null.
      const Result checked = Run(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"),
                                                            QStringLiteral("/dev/null"), w.Path(po)});
      QVERIFY2(checked.exitCode == 0, checked.err.constData());
    }
    // 415 monsters, two descriptions each, all with English text, but for
    // the one the game keeps to itself; and the note.
    QCOMPARE(FileBytes(w.Path("empty.po")).count("\nmsgctxt "), 829);
    // The trailing space limits the match to index 373's own contexts.
    QVERIFY(!FileBytes(w.Path("empty.po")).contains("monster 373 "));
  }

  void msgcatRewrappedAndReorderedImportsTheSame() {
    Work w;
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{QStringLiteral("--from"), w.Path("work.dat"), w.Path("a.po")}).exitCode, 0);
    // Sorting and rewrapping to 33 columns changes the file's bytes, as the next check confirms,
    // but not its entries.
    const Result cat = Run(QStringLiteral("msgcat"), {QStringLiteral("--sort-output"), QStringLiteral("--width=33"),
                                                      QStringLiteral("-o"), w.Path("cat.po"), w.Path("a.po")});
    QVERIFY2(cat.exitCode == 0, cat.err.constData());
    QVERIFY(FileBytes(w.Path("cat.po")) != FileBytes(w.Path("a.po")));
    const Result imported = Kmd(QStringList{QStringLiteral("import-po")} + w.Game() + QStringList{w.Path("cat.po"), w.Path("back.dat")});
    QCOMPARE(imported.Err(), QString());
    // The import must not depend on entry order or line wrapping.
    QCOMPARE(FileBytes(w.Path("back.dat")), FileBytes(w.Path("work.dat")));
  }

  // Another PO library edits an export and adds an entry of its own.
  void poWrittenByPolibImports() {
    Work w;
    // Exported without --from, so the only translations are the msgstr values the script sets.
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{w.Path("a.po")}).exitCode, 0);
    // The script sets a two-line text containing characters outside the translation file's set,
    // sets the note, and marks one translation fuzzy. It also moves monster 7 female's entry to
    // the end by removing and re-appending it.
    const QByteArray script =
        "import polib, sys\n"
        "po = polib.pofile(sys.argv[1])\n"
        "for e in po:\n"
        "    if e.msgctxt == 'monster 5 male': e.msgstr = 'Пятый.\\nВторая строка «ёлки».'\n"
        "    if e.msgctxt == 'note': e.msgstr = 'Заметка'\n"
        "    if e.msgctxt == 'monster 6 female': e.msgstr = 'Неточно'; e.flags.append('fuzzy')\n"
        "old = [x for x in po if x.msgctxt == 'monster 7 female'][0]\n"
        "po.remove(old)\n"
        "po.append(polib.POEntry(msgctxt='monster 7 female', msgid=old.msgid, msgstr='Седьмая'))\n"
        "po.save(sys.argv[2])\n";
    // "-" makes python3 read the script from stdin, with the two paths as its arguments.
    const Result py = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-"), w.Path("a.po"), w.Path("p.po")}, script);
    QVERIFY2(py.exitCode == 0, py.err.constData());

    const Result imported = Kmd(QStringList{QStringLiteral("import-po")} + w.Game() + QStringList{w.Path("p.po"), w.Path("p.dat")});
    // The run gives warnings only, so the file is written with exit 1.
    QCOMPARE(imported.exitCode, 1);
    QStringList lines = imported.Err().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The first warning names characters the translation file cannot hold; the second says the
    // fuzzy translation was not taken.
    QVERIFY2(lines[0].contains(QStringLiteral("monster 5 male: этих символов нет в файле перевода")), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QStringLiteral("monster 6 female: перевод помечен как неточный")), qPrintable(lines[1]));
    QVERIFY(lines[0].startsWith(QStringLiteral("kmd import-po: ") + w.Path("p.po") + QLatin1Char(':')));

    const Result dumped = Kmd({QStringLiteral("dump"), w.Path("p.dat")});
    QCOMPARE(dumped.exitCode, 0);
    // Only the note and monsters 5 and 7 have text. The fuzzy monster 6 text is dropped, LF is
    // stored as CR LF, and the guillemets come back as < and >.
    const QJsonObject expected{
        {QStringLiteral("note"), QStringLiteral("Заметка")},
        {QStringLiteral("monsters"), QJsonArray{Monster(5, QStringLiteral("Пятый.\r\nВторая строка <ёлки>."), QString()),
                                                Monster(7, QString(), QStringLiteral("Седьмая"))}}};
    QCOMPARE(QJsonDocument::fromJson(dumped.out).object(), expected);
  }

  // The monster the game keeps to itself (list row 374) is neither exported
  // nor imported: a PO that translates it is taken without it, with a
  // warning, and the base's texts of it stay.
  void fixedMonsterIsLeftOut() {
    Work w;
    // A base whose only text is monster 373's male description.
    QVERIFY(WriteFile(w.Path("fixed.json"),
                      QJsonDocument(QJsonObject{{QStringLiteral("note"), QString()},
                                                {QStringLiteral("monsters"),
                                                 QJsonArray{Monster(373, QStringLiteral("Кто-то"), QString())}}})
                          .toJson()));
    QCOMPARE(Kmd({QStringLiteral("build"), w.Path("fixed.json"), w.Path("fixed.dat")}).exitCode, 0);
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{QStringLiteral("--from"), w.Path("fixed.dat"), w.Path("f.po")}).exitCode, 0);
    // The export leaves monster 373 out even when the base has text for it.
    QVERIFY(!FileBytes(w.Path("f.po")).contains("monster 373 "));
    // An entry for monster 373 is appended to the export by hand.
    const QByteArray entry = "\nmsgctxt \"monster 373 male\"\nmsgid \"x\"\nmsgstr \"Переведён\"\n";
    QVERIFY(WriteFile(w.Path("in.po"), FileBytes(w.Path("f.po")) + entry));
    const Result r = Kmd(QStringList{QStringLiteral("import-po")} + w.Game() +
                         QStringList{QStringLiteral("--base"), w.Path("fixed.dat"), w.Path("in.po"), w.Path("out.dat")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.Err().contains(QStringLiteral("monster 373 male: описание этого монстра обрабатывается игрой отдельно")),
             qPrintable(r.Err()));
    // The output equals the base, so the PO's text for 373 was dropped and the base's text was
    // kept.
    QCOMPARE(FileBytes(w.Path("out.dat")), FileBytes(w.Path("fixed.dat")));
  }

  // An output that is one of the inputs, under any name, is refused before
  // anything is read or written.
  void outputOverAnInputIsRefused_data() {
    // Paths in args are relative to the fixture folder, except options starting with --; victim is
    // the file whose bytes must not change.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("victim");
    QTest::newRow("export-po over --from") << QStringList{QStringLiteral("export-po"), QStringLiteral("--from"),
                                                          QStringLiteral("work.dat"), QStringLiteral("work.dat")}
                                           << QStringLiteral("work.dat");
    // link.dat is a symbolic link to work.dat, so the paths differ but the file is the same.
    QTest::newRow("export-po over a link to --from")
        << QStringList{QStringLiteral("export-po"), QStringLiteral("--from"), QStringLiteral("work.dat"),
                       QStringLiteral("link.dat")}
        << QStringLiteral("work.dat");
    QTest::newRow("export-po over the game") << QStringList{QStringLiteral("export-po"), QStringLiteral("ADOM.exe")}
                                             << QStringLiteral("ADOM.exe");
    // ./a.po names a.po with a different spelling.
    QTest::newRow("import-po over its PO") << QStringList{QStringLiteral("import-po"), QStringLiteral("a.po"),
                                                          QStringLiteral("./a.po")}
                                           << QStringLiteral("a.po");
    QTest::newRow("import-po over the game") << QStringList{QStringLiteral("import-po"), QStringLiteral("a.po"),
                                                            QStringLiteral("KELVA.exe")}
                                             << QStringLiteral("KELVA.exe");
    // build takes no --game option; the slot adds it for every other command.
    QTest::newRow("build over its JSON") << QStringList{QStringLiteral("build"), QStringLiteral("in.json"),
                                                        QStringLiteral("in.json")}
                                         << QStringLiteral("in.json");
  }
  void outputOverAnInputIsRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, victim);
    Work w;
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{QStringLiteral("--from"), w.Path("work.dat"), w.Path("a.po")}).exitCode, 0);
    // The link target is relative, so it resolves inside the fixture folder where the link is
    // made.
    QVERIFY(QFile::link(QStringLiteral("work.dat"), w.Path("link.dat")));
    // Bytes are taken before the run and compared after it.
    const QByteArray before = FileBytes(w.dir.filePath(victim));
    QStringList full{args[0]};
    if (args[0] != QLatin1String("build")) full += w.Game();
    // Paths become absolute inside the fixture folder; options pass through unchanged.
    for (qsizetype i = 1; i < args.size(); ++i)
      full += args[i].startsWith(QLatin1String("--")) ? args[i] : w.dir.filePath(args[i]);
    const Result r = Kmd(full);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.Err().contains(QStringLiteral("это тот же файл, что и входной")), qPrintable(r.Err()));
    QCOMPARE(FileBytes(w.dir.filePath(victim)), before);
  }

  // Exit codes and what is written: the base's texts under the PO's.
  void importExitCodes_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("msgstr");  // monster 3 male's, put into an export of the base
    QTest::addColumn<QByteArray>("entry");   // appended to it
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");  // a piece of stderr
    QTest::addColumn<bool>("written");

    // Monster 3 has no text in the base, so its exported msgstr is empty and receives this value.
    const QByteArray third = "Третий";
    // Monster 999 is past the last index, 414, so its context is unknown and only causes a
    // warning.
    const QByteArray unknown = "\nmsgctxt \"monster 999 male\"\nmsgid \"x\"\nmsgstr \"y\"\n";
    QTest::newRow("clean") << QStringList() << third << QByteArray() << 0 << QString() << true;
    QTest::newRow("warning") << QStringList() << third << unknown << 1 << QStringLiteral("«monster 999 male»") << true;
    QTest::newRow("warning, strict") << QStringList{QStringLiteral("--strict")} << third << unknown << 2
                                     << QStringLiteral("файл перевода не записан (--strict)") << false;
    // An unterminated string is a syntax error.
    QTest::newRow("syntax error") << QStringList() << third << QByteArray("\nmsgid \"open\n") << 2
                                  << QStringLiteral("синтаксическая ошибка") << false;
    // 8192 characters is one over the 8191 limit, so this is an error, not a warning.
    QTest::newRow("text too long") << QStringList() << QByteArray(8192, 'x') << QByteArray() << 2
                                   << QStringLiteral("monster 3 male: описание длиннее 8191 символа (8192)") << false;
  }

  void importExitCodes() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, msgstr);
    QFETCH(QByteArray, entry);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, written);
    Work w;
    QCOMPARE(Kmd(QStringList{QStringLiteral("export-po")} + w.Game() + QStringList{QStringLiteral("--from"), w.Path("work.dat"), w.Path("a.po")}).exitCode, 0);
    // The PO sets one text; the base gives the rest.
    QByteArray po = FileBytes(w.Path("a.po"));
    // Finds the first empty msgstr after monster 3 male's context, which is its own; 9 is the
    // length of msgstr "".
    const qsizetype at = po.indexOf("msgctxt \"monster 3 male\"");
    const qsizetype str = po.indexOf("msgstr \"\"", at);
    po.replace(str, 9, "msgstr \"" + msgstr + "\"");
    QVERIFY(WriteFile(w.Path("in.po"), po + entry));
    const QByteArray old = "old bytes";
    // Prefilled so that a refused import shows up as unchanged bytes.
    QVERIFY(WriteFile(w.Path("out.dat"), old));

    const Result r = Kmd(QStringList{QStringLiteral("import-po")} + w.Game() + options +
                         QStringList{QStringLiteral("--base"), w.Path("work.dat"), w.Path("in.po"), w.Path("out.dat")});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.Err().contains(message), qPrintable(r.Err()));
    if (!written) {
      QCOMPARE(FileBytes(w.Path("out.dat")), old);
      return;
    }
    const QJsonObject dumped = QJsonDocument::fromJson(Kmd({QStringLiteral("dump"), w.Path("out.dat")}).out).object();
    const QJsonObject base = QJsonDocument::fromJson(Kmd({QStringLiteral("dump"), w.Path("work.dat")}).out).object();
    QJsonArray monsters = base[QStringLiteral("monsters")].toArray();
    // Monster 3 sits between monsters 0 and 17 in the dump's index order, at position 1.
    monsters.insert(1, Monster(3, QStringLiteral("Третий"), QString()));
    // Everything apart from monster 3 must equal the base's dump.
    QCOMPARE(dumped[QStringLiteral("note")], base[QStringLiteral("note")]);
    QCOMPARE(dumped[QStringLiteral("monsters")].toArray(), monsters);
  }
};

QTEST_GUILESS_MAIN(KmdPoTest)
#include "kmd_po_test.moc"
