/*
 * Runs the built kmd binary as a child process against a sample game in a temporary folder. It
 * checks the glossary command's import, export and exit codes, and how the terms check uses a
 * named or stored glossary. Each run points XDG_DATA_HOME into the temporary folder, so the stored
 * glossary lands there and StoredGlossary can read it back. initTestCase prepares one English
 * description containing the glossary's word and two translations of it: one uses the glossary's
 * Russian term, the other uses a different word. The slots depend on their declared order: the
 * check without a glossary expects no stored glossary, which exists only after the import slot has
 * run.
 */
#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "interchange/term_exchange.h"
#include "platform/code_page.h"
#include "tests/support/file_bytes.h"
#include "tests/support/translation_bytes.h"
#include "tools/game_image.h"
#include "tools/sample_game.h"

namespace {

// Holds the exit code of one run, or -1 when the process did not end normally, plus its raw stdout
// and stderr. Findings reads the findings array from the JSON that the check prints on stdout.
struct Result {
  int exitCode;
  QByteArray out, err;
  QString Err() const { return QString::fromUtf8(err); }
  QJsonArray Findings() const { return QJsonDocument::fromJson(out).object().value(QStringLiteral("findings")).toArray(); }
};

// Converts text to the ANSI code page; the translation records below are written with it.
AnsiString A(const char16_t* text) { return UnicodeToAnsi(QString::fromUtf16(text)); }

// Converts to ANSI first, then in place to OEM, the encoding used for the string appended to the
// game executable.
QByteArray Oem(const char* text) {
  AnsiString ansi = UnicodeToAnsi(QString::fromUtf8(text));
  AnsiToOemBuff(ansi.data(), ansi.size());
  return ansi;
}

}  // namespace

// kmd glossary and kmd check's terms, with the user's data folder in a
// folder of the test's own.
class KmdGlossaryTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QString Game() const { return dir_.filePath(QStringLiteral("game")); }

  // A run that exceeds 60 seconds is killed, and then reports -1 because its exit status is no
  // longer normal.
  Result Kmd(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KMD_PATH), args);
    if (!p.waitForFinished(60000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }
  Result Glossary(const char* action, const QString& file) const {
    return Kmd({QStringLiteral("glossary"), QStringLiteral("--game"), Game(), QString::fromLatin1(action), file});
  }
  Result Check(const char* file, const QStringList& options = {}) const {
    return Kmd(QStringList{QStringLiteral("check"), QStringLiteral("--game"), Game(), QStringLiteral("--only"),
                           QStringLiteral("terms")} +
               options + QStringList{Path(file)});
  }
  // Returns the single terms-*.txt file of the data folder as text, or "<n files>" when there is
  // not exactly one. This makes a comparison fail visibly on zero or extra files.
  QString StoredGlossary() const {
    const QStringList files = QDir(dir_.filePath(QStringLiteral("data/monster-editor")))
                                  .entryList({QStringLiteral("terms-*.txt")}, QDir::Files);
    return files.size() == 1 ? QString::fromUtf8(FileBytes(dir_.filePath(QStringLiteral("data/monster-editor/")) + files[0]))
                             : QStringLiteral("<%1 files>").arg(files.size());
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(QDir().mkpath(Game()));
    QVERIFY(WriteSampleGame(Game()));
    GameImage adom;
    adom.bytes = FileBytes(Game() + QStringLiteral("/ADOM.exe"));
    // Gives monster 1's male description English text with the plural "Trappers", so a finding
    // depends on the singular glossary term matching inside the plural word.
    adom.SetPointer(1, GameField::Male,
                    AdomPointer(adom.AppendString(Oem("It is hunted by the Trappers of the north."))));
    QVERIFY(adom.Save(Game() + QStringLiteral("/ADOM.exe")));
    QVERIFY(WriteFile(Path("sound.dat"),
                      Bytes().Header().Str({}).Record(1, A(u"На него охотятся Зверобои севера."), {}).End().data));
    QVERIFY(WriteFile(Path("other.dat"),
                      Bytes().Header().Str({}).Record(1, A(u"На него охотятся ловцы севера."), {}).End().data));
    // A CSV with a header row and one three-column entry.
    QVERIFY(WriteFile(Path("terms.csv"), "English,Russian,Note\nTrapper,Зверобой,гильдия\n"));
  }

  void checkWithAGlossaryFile() {
    Result r = Check("sound.dat", {QStringLiteral("--glossary"), Path("terms.csv")});
    // sound.dat uses the glossary's Russian term, so the run gives no stderr and exit 0.
    QCOMPARE(r.Err(), QString());
    QCOMPARE(r.exitCode, 0);
    r = Check("other.dat", {QStringLiteral("--glossary"), Path("terms.csv")});
    // other.dat uses another word, which gives exactly one terms finding for record 1 and exit 1.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.Findings().size(), 1);
    const QJsonObject f = r.Findings()[0].toObject();
    QCOMPARE(f[QStringLiteral("index")].toInt(), 1);
    QCOMPARE(f[QStringLiteral("check")].toString(), QStringLiteral("terms"));
    QVERIFY(f[QStringLiteral("message")].toString().contains(QStringLiteral("«Зверобой»")));
    // Without a glossary of the user's nor one named, nothing to find.
    r = Check("other.dat");
    QCOMPARE(r.exitCode, 0);
    // A named glossary that cannot be read ends the check with 2.
    r = Check("other.dat", {QStringLiteral("--glossary"), Path("missing.tbx")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.Err().contains(QStringLiteral("файл не найден")));
  }

  void importExportAndTheUsersGlossary() {
    Result r = Glossary("import", Path("terms.csv"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.Err().contains(QStringLiteral("принято терминов: 1 (новых 1, заменено 0)")), qPrintable(r.Err()));
    // The stored form is a version header line, then one tab-separated line per term.
    QCOMPARE(StoredGlossary(), QStringLiteral("kmd-terms 1\nTrapper\tЗверобой\tгильдия\n"));
    // kmd check finds the user's glossary of the game folder by itself.
    r = Check("other.dat");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.Findings().size(), 1);

    // A TBX with one entry to replace, one new, one left out with its line.
    QVERIFY(WriteFile(Path("more.tbx"),
                      "<martif type='TBX-Basic'><text><body>\n"
                      "<termEntry><langSet xml:lang='en'><tig><term>Trappers</term></tig></langSet>"
                      "<langSet xml:lang='ru'><tig><term>Зверолов</term></tig></langSet></termEntry>\n"
                      "<termEntry><langSet xml:lang='en'><tig><term>Ancardia</term></tig></langSet>"
                      "<langSet xml:lang='ru'><tig><term>Анкардия</term></tig></langSet></termEntry>\n"
                      "<termEntry><langSet xml:lang='en'><tig><term>orc</term></tig></langSet></termEntry>\n"
                      "</body></text></martif>\n"));
    r = Glossary("import", Path("more.tbx"));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.Err().contains(QStringLiteral("more.tbx: строка 4: нет русского термина")), qPrintable(r.Err()));
    // Trappers replaced the stored Trapper entry and Ancardia was added. The entry without Russian
    // was skipped and reported with its line number, so the exit code is 1.
    QCOMPARE(StoredGlossary(), QStringLiteral("kmd-terms 1\nTrappers\tЗверолов\nAncardia\tАнкардия\n"));

    // A hostile file changes nothing.
    QVERIFY(WriteFile(Path("bad.tbx"), "<!DOCTYPE martif [<!ENTITY a 'x'>]>\n<martif>&a;</martif>"));
    r = Glossary("import", Path("bad.tbx"));
    QCOMPARE(r.exitCode, 2);
    // Entity declarations are refused, so the import fails with 2 and the stored glossary is
    // unchanged.
    QVERIFY2(r.Err().contains(QStringLiteral("bad.tbx: строка 1: объявления сущностей")), qPrintable(r.Err()));
    QCOMPARE(StoredGlossary(), QStringLiteral("kmd-terms 1\nTrappers\tЗверолов\nAncardia\tАнкардия\n"));

    r = Glossary("export", Path("out.tbx"));
    QCOMPARE(r.exitCode, 0);
    QByteArray bytes = FileBytes(Path("out.tbx"));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // Reading the export back with the same TBX reader checks the round trip.
    const TermImport back = ReadTbx(buffer);
    QCOMPARE(back.error, QString());
    QCOMPARE(back.entries.size(), 2);
    QCOMPARE(back.entries[0].russian, QStringLiteral("Зверолов"));

    // An unknown action is refused with 2.
    QCOMPARE(Glossary("merge", Path("out.tbx")).exitCode, 2);
  }
};

QTEST_GUILESS_MAIN(KmdGlossaryTest)
#include "kmd_glossary_test.moc"
