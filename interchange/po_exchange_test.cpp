/*
 * Tests the PO exchange against the mapping described in po_exchange.h. The tests export a small
 * table and compare the bytes, round-trip texts through ExportPo and ImportPo, and run msgfmt -c
 * on the exported files. They also feed hand-made PO files to ImportPo and check the report
 * together with the text taken for monster 2 male. init rebuilds the shared WorkModel through
 * SetUpTable before each test and each data row, so no note, text or mark carries over. A few
 * tests replace it with an empty model of their own. The tests that run msgfmt need that program
 * to be found when the process starts.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "data/work_model.h"
#include "file/translation_file.h"
#include "interchange/po_exchange.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/in_child.h"

#include <sys/stat.h>

// Each test's own document, made afresh before it (init).
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
// Returns the current model through the pointer; SetUpTable and some tests replace that model, so
// a reference taken before a replacement must not be used after it.
static WorkModel& TheWork() { return *testWork; }

namespace {

constexpr char HeaderBytes[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: KELVA monster descriptions\\n\"\n"
    "\"Last-Translator: \\n\"\n"
    "\"Language-Team: Russian\\n\"\n"
    "\"Language: ru\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n"
    "\"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && \"\n"
    "\"n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n";

// Turns a UTF-8 literal into the code page 1251 form the table holds, so Cyrillic test texts can
// be written as they read.
AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

// A small game: monster 0 with both English texts, 1 whose English male text
// is empty (its female one too), 2 with English texts only.
void SetUpTable() {
  // A new model each time, so names, notes and Russian texts set by an earlier test are gone.
  testWork = std::make_unique<WorkModel>();
  // The orc's English text holds CR LF pairs; exportMapping expects each pair as "\n" in the
  // msgid.
  TheWork().SetGameTexts(0, "orc", A("орк"), "A green orc.\r\n\r\nIt bites.", "She bites.");
  // The ghost has no English text of either sex, so an entry of its appears only when a Russian
  // text is set for it.
  TheWork().SetGameTexts(1, "ghost", A("призрак"), {}, {});
  // The quotes in the rat's female text exercise escaping in msgid.
  TheWork().SetGameTexts(2, "rat", A("крыса"), "A rat.", "A \"big\" rat.");
}

// The header, a blank line, then the given entries as they stand.
QByteArray Po(const QByteArray& entries) { return QByteArray(HeaderBytes) + "\n" + entries; }

// The msgstr goes in raw between the quotes, so a caller's PO escapes (\\n, \\0, \\x00) reach the
// file unchanged.
QByteArray RatEntries(const QByteArray& maleMsgstr) {
  return "msgctxt \"monster 2 male\"\n"
         "msgid \"A rat.\"\n"
         "msgstr \"" + maleMsgstr + "\"\n";
}

}  // namespace

class PoExchangeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QTest runs init before every test function and before every row of a data-driven one.
  void init() { SetUpTable(); }

  // The documented mapping, byte for byte: header, the note first, then the
  // descriptions that have an English or a Russian text in table order.
  void exportMapping() {
    TheWork().SetNote(A("Перевод: Иван"));
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, A("Зелёный орк.\r\n\r\nКусается."));
    SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Female, A("Призрачная."));
    QString error;
    // No descriptions count and no marks, so the output has no fuzzy flags and no translator
    // comments.
    const QByteArray bytes = ExportPoBytes(TheWork(), &error);
    QCOMPARE(error, QString());
    // Ghost male is absent because both its texts are empty, while ghost female is present with
    // msgid "" because its Russian is set. Texts with line breaks are split into one string per
    // line after msgid "".
    const QByteArray expected = Po(
        "#. От автора\n"
        "msgctxt \"note\"\n"
        "msgid \"Author's note\"\n"
        "msgstr \"Перевод: Иван\"\n"
        "\n"
        "#. orc / орк\n"
        "#. Строка списка: 1\n"
        "msgctxt \"monster 0 male\"\n"
        "msgid \"\"\n"
        "\"A green orc.\\n\"\n"
        "\"\\n\"\n"
        "\"It bites.\"\n"
        "msgstr \"\"\n"
        "\"Зелёный орк.\\n\"\n"
        "\"\\n\"\n"
        "\"Кусается.\"\n"
        "\n"
        "#. orc / орк\n"
        "#. Строка списка: 1\n"
        "msgctxt \"monster 0 female\"\n"
        "msgid \"She bites.\"\n"
        "msgstr \"\"\n"
        "\n"
        "#. ghost / призрак\n"
        "#. Строка списка: 2\n"
        "msgctxt \"monster 1 female\"\n"
        "msgid \"\"\n"
        "msgstr \"Призрачная.\"\n"
        "\n"
        "#. rat / крыса\n"
        "#. Строка списка: 3\n"
        "msgctxt \"monster 2 male\"\n"
        "msgid \"A rat.\"\n"
        "msgstr \"\"\n"
        "\n"
        "#. rat / крыса\n"
        "#. Строка списка: 3\n"
        "msgctxt \"monster 2 female\"\n"
        "msgid \"A \\\"big\\\" rat.\"\n"
        "msgstr \"\"\n");
    // Compared as QString so that a failure prints readable Cyrillic text instead of bytes.
    QCOMPARE(QString::fromUtf8(bytes), QString::fromUtf8(expected));
  }

  // The contexts count monsters from 0, the list its rows from 1: each
  // description's comment gives the row, and import goes by the context
  // whatever the comments say (or whether they are there at all, as in
  // files exported before).
  void listRowStandsInTheComment() {
    // The last monster; the expected strings below take it as context 414 and list row 415.
    TheWork().SetGameTexts(MonsterCount - 1, "wolf", A("волк"), "A wolf.", {});
    TheWork().Accept(MonsterCount - 1, A("Волк."), {});
    QString error;
    int descriptions = -1;
    const QByteArray bytes = ExportPoBytes(TheWork(), &error, &descriptions);
    QCOMPARE(error, QString());
    // Only description contexts are counted: orc male and female, rat male and female, and the
    // wolf make five. The note is not counted, and neither is the ghost, which has no texts here.
    QCOMPARE(descriptions, int(bytes.count("msgctxt \"monster ")));
    QCOMPARE(descriptions, 5);
    QVERIFY(bytes.contains("#. wolf / волк\n#. Строка списка: 415\nmsgctxt \"monster 414 male\"\n"));
    QVERIFY(bytes.contains("#. rat / крыса\n#. Строка списка: 3\nmsgctxt \"monster 2 female\"\n"));

    QTemporaryDir dir;
    // With rows kept, the wolf's row comment is made wrong and a translator comment is added;
    // otherwise every row comment is removed. In both cases import must find the wolf's text by
    // its msgctxt alone and report nothing.
    for (const bool rowsKept : {true, false}) {
      QByteArray po = bytes;
      if (rowsKept)
        po.replace("#. Строка списка: 415\n", "#. Строка списка: 1\n# translator's own words\n");
      else
        po = QString::fromUtf8(po).remove(QRegularExpression(QStringLiteral("#\\. Строка списка: \\d+\n"))).toUtf8();
      QCOMPARE(po.contains("Строка списка"), rowsKept);
      const QString path = dir.filePath(QStringLiteral("work.po"));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(po);
      file.close();
      PoTexts texts;
      const PoReport report = ImportPo(TheWork(), path, texts);
      QCOMPARE(report.Lines(path), QString());
      QCOMPARE(texts.texts[MonsterCount - 1][0], std::optional<AnsiString>(A("Волк.")));
      // Orc male was exported with msgstr "", so import takes nothing for it.
      QVERIFY(!texts.texts[0][0]);
    }
  }

  void exportThenImportRestoresTexts() {
    TheWork().SetNote(A("Заметка"));
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, A("Строка\r\n\r\nещё \"одна\", с кавычками"));
    // Monster 1 has no English text, so this translation travels under msgid "" and only its
    // msgctxt tells it from the header.
    SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Male, A("Без английского текста"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.po"));
    QCOMPARE(ExportPo(TheWork(), path), QString());

    PoTexts texts;
    const PoReport report = ImportPo(TheWork(), path, texts);
    QCOMPARE(report.Lines(path), QString());
    QCOMPARE(texts.note, std::optional<AnsiString>(A("Заметка")));
    QCOMPARE(texts.texts[0][0], std::optional<AnsiString>(TheWork().Monsters[0].Text_Rus_Male));
    QCOMPARE(texts.texts[1][0], std::optional<AnsiString>(TheWork().Monsters[1].Text_Rus_Male));
    // Empty msgstr: the text is left as it was.
    QVERIFY(!texts.texts[0][1]);
    // Rat male has no Russian either; an empty msgstr yields no optional value at all, not an
    // empty text.
    QVERIFY(!texts.texts[2][0]);
  }

  // msgfmt -c wants msgid and msgstr to agree on a line break at the start
  // and at the end; the export writes translations so that they do and the
  // import gives back the same texts. Every text of 'a' and line breaks up to
  // four long, against English texts with and without breaks at either end.
  void edgeLineBreaksSurviveAndPassMsgfmt() {
    // An empty model: only the texts set below are exported, against empty names.
    testWork = std::make_unique<WorkModel>();
    // CR LF at neither edge, at the start, at the end and at both, covering each column of the
    // edge-break table in the header.
    const AnsiString englishes[4] = {"E", "\r\nE", "E\r\n", "\r\nE\r\n"};
    QList<AnsiString> russians;
    // Every string of one to four units, each unit "a" or CR LF. Bit k picks unit k, so length 2
    // with bits 1 gives "\r\na" and bits 3 gives "\r\n\r\n". That makes 2+4+8+16 = 30
    // translations.
    for (int length = 1; length <= 4; ++length)
      for (int bits = 0; bits < (1 << length); ++bits) {
        AnsiString r;
        for (int k = 0; k < length; ++k) r += (bits >> k) & 1 ? "\r\n" : "a";
        russians.append(r);
      }
    // Each pair of texts shares a monster, n / 2: even n fills the male Russian, odd n the female.
    // Both English texts get the same variant, so 4 × 30 = 120 texts fill 60 monsters.
    int n = 0;
    for (const AnsiString& english : englishes)
      for (const AnsiString& russian : russians) {
        SetField(TheWork(), n / 2, &MonsterRecord::Text_Eng_Male, english); SetField(TheWork(), n / 2, &MonsterRecord::Text_Eng_Female, english);
        SetField(TheWork(), n / 2, n % 2 ? &MonsterRecord::Text_Rus_Female : &MonsterRecord::Text_Rus_Male, russian);
        ++n;
      }
    QVERIFY(n / 2 < MonsterCount);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edges.po"));
    QCOMPARE(ExportPo(TheWork(), path), QString());

    // msgfmt -c rejects an entry whose msgid and msgstr disagree on a line break at either edge.
    // Its output goes to /dev/null, and its stderr becomes the failure message.
    QProcess msgfmt;
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    QVERIFY(msgfmt.waitForFinished(30000));
    QVERIFY2(msgfmt.exitCode() == 0, msgfmt.readAllStandardError().constData());

    PoTexts texts;
    // An empty report also proves that every English text read back matched the table.
    QCOMPARE(ImportPo(TheWork(), path, texts).Lines(path), QString());
    for (int k = 0; k < n; ++k) {
      const MonsterRecord& m = TheWork().Monsters[k / 2];
      QCOMPARE(texts.texts[k / 2][k % 2].value_or("<none>"), k % 2 ? m.Text_Rus_Female : m.Text_Rus_Male);
    }
  }

  void exportToUnwritablePathFails() {
    QTemporaryDir dir;
    // The parent folder does not exist, so writing fails; the next check shows no file is left
    // behind at the path either.
    QVERIFY(!ExportPo(TheWork(), dir.filePath(QStringLiteral("missing/work.po"))).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/work.po"))));
  }

  void importCases_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("report");     // Lines() with the path "x.po"
    QTest::addColumn<QString>("ratMale");    // the text taken for monster 2 male; "-" none

    // Each row gives the file bytes, the expected report with the path shown as x.po, and rat
    // male's expected text. "-" means that none is taken.
    const QByteArray rat = RatEntries("Крыса.");
    QTest::newRow("plain") << Po(rat) << QString() << QStringLiteral("Крыса.");
    // A UTF-8 byte order mark in front of the header is accepted.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF") + Po(rat) << QString() << QStringLiteral("Крыса.");
    QTest::newRow("CR LF line ends") << Po(rat).replace("\n", "\r\n") << QString() << QStringLiteral("Крыса.");
    // The PO escapes \n and \r\n both come into the table as CR LF.
    QTest::newRow("line breaks become CR LF")
        << Po(RatEntries("Одна\\nдругая\\r\\nтретья")) << QString() << QStringLiteral("Одна\r\nдругая\r\nтретья");
    QTest::newRow("fuzzy skipped")
        << Po("#, fuzzy\n" + rat) << QStringLiteral("x.po:15: monster 2 male: перевод помечен как неточный (fuzzy) и пропущен\n")
        << QStringLiteral("-");
    // A fuzzy entry with an empty msgstr has nothing to skip and so gives no warning.
    QTest::newRow("fuzzy without translation is quiet") << Po("#, fuzzy\n" + RatEntries("")) << QString() << QStringLiteral("-");
    QTest::newRow("obsolete and plural ignored")
        << Po(rat + "\n#~ msgctxt \"monster 2 female\"\n#~ msgid \"A rat.\"\n#~ msgstr \"Старое.\"\n"
                    "\nmsgid \"one rat\"\nmsgid_plural \"%d rats\"\nmsgstr[0] \"крыса\"\nmsgstr[1] \"крысы\"\n"
                    "msgstr[2] \"крыс\"\n")
        << QStringLiteral("x.po:18: устаревшая запись (#~) не учитывается\n"
                          "x.po:21: запись с формами множественного числа не учитывается\n")
        << QStringLiteral("Крыса.");
    // libgettextpo's own message and line are passed on as a syntax error.
    QTest::newRow("syntax error with its line")
        << Po(rat + "\nmsgctxt \"monster 0 male\"\nmsgid \"A green orc.\"\nmsgstr \"не закрыта\n")
        << QStringLiteral("x.po:20: синтаксическая ошибка: end-of-line within string\n") << QStringLiteral("-");
    // Identical msgctxt and msgid are rejected by libgettextpo itself as a syntax error, not by
    // this layer.
    QTest::newRow("duplicate entry is an error")
        << Po(rat + "\n" + rat) << QStringLiteral("x.po:18: синтаксическая ошибка: duplicate message definition\n")
        << QStringLiteral("-");
    // The same context under a different msgid passes the library; import keeps the first entry
    // and warns about the second.
    QTest::newRow("a context twice, the English differing")
        << Po(rat + "\nmsgctxt \"monster 2 male\"\nmsgid \"A mouse.\"\nmsgstr \"Мышь.\"\n")
        << QStringLiteral("x.po:18: monster 2 male встречается ещё раз; эта запись пропущена\n") << QStringLiteral("Крыса.");
    // An index past the table, a number with a leading zero and a missing msgctxt each name
    // nothing and are skipped.
    QTest::newRow("unknown contexts")
        << Po(rat + "\nmsgctxt \"monster 415 male\"\nmsgid \"x\"\nmsgstr \"y\"\n"
                    "\nmsgctxt \"monster 07 male\"\nmsgid \"x\"\nmsgstr \"y\"\n"
                    "\nmsgid \"x\"\nmsgstr \"y\"\n")
        << QStringLiteral("x.po:18: msgctxt «monster 415 male» не называет ни одного монстра; запись пропущена\n"
                          "x.po:22: msgctxt «monster 07 male» не называет ни одного монстра; запись пропущена\n"
                          "x.po:25: запись без msgctxt не относится ни к одному описанию; запись пропущена\n")
        << QStringLiteral("Крыса.");
    QTest::newRow("changed English is taken with a warning")
        << Po("msgctxt \"monster 2 male\"\nmsgid \"A mouse.\"\nmsgstr \"Мышь.\"\n")
        << QStringLiteral("x.po:14: monster 2 male: английский текст не совпадает с текстом игры (изменился после "
                          "экспорта?); перевод взят\n")
        << QStringLiteral("Мышь.");
    // The report lists how the translation file will write the characters it lacks. The text taken
    // keeps those that code page 1251 has and holds ? for the smiley.
    QTest::newRow("characters the file cannot hold")
        << Po(RatEntries("«Крыса» — ☺"))
        << QStringLiteral("x.po:14: monster 2 male: этих символов нет в файле перевода, они будут заменены: "
                          "« → <, » → >, — → -, ☺ → ?\n")
        << QStringLiteral("«Крыса» — ?");
    // 8189 characters plus an escaped \n that becomes CR LF make 8191, which is accepted.
    QTest::newRow("8191 characters are allowed")
        << Po(RatEntries(QByteArray(8189, 'x') + "\\n")) << QString() << QString(8189, QLatin1Char('x')) + QStringLiteral("\r\n");
    // One more x makes 8192, one over the limit, and the report gives both numbers.
    QTest::newRow("8192 characters are an error")
        << Po(RatEntries(QByteArray(8190, 'x') + "\\n"))
        << QStringLiteral("x.po:14: monster 2 male: описание длиннее 8191 символа (8192)\n") << QStringLiteral("-");
    QTest::newRow("a note of 128 characters is an error")
        << Po("msgctxt \"note\"\nmsgid \"Author's note\"\nmsgstr \"" + QByteArray(128, 'n') + "\"\n")
        << QStringLiteral("x.po:14: note: строка «От автора» длиннее 127 символов (128)\n") << QStringLiteral("-");
    // A NUL would cut the text short behind the library's back.
    const QString nul = QStringLiteral("x.po:15: в тексте знак NUL (\\0), которого файл перевода не допускает\n");
    // A NUL is refused in every escaped form and raw, and is reported at its msgstr line.
    QTest::newRow("escaped NUL") << Po(RatEntries("Кры\\0са")) << nul << QStringLiteral("-");
    QTest::newRow("escaped NUL, octal") << Po(RatEntries("Кры\\000са")) << nul << QStringLiteral("-");
    QTest::newRow("escaped NUL, hex") << Po(RatEntries("Кры\\x00са")) << nul << QStringLiteral("-");
    // The size is given explicitly, so the literal is not cut at its NUL: six bytes of UTF-8, the
    // NUL, then four more.
    QTest::newRow("raw NUL") << Po(RatEntries(QByteArray("Кры\0са", 11))) << nul << QStringLiteral("-");
    QTest::newRow("NUL in msgctxt")
        << Po("msgctxt \"monster 2 male\\0junk\"\nmsgid \"A rat.\"\nmsgstr \"Крыса.\"\n")
        << QString(nul).replace(QStringLiteral(":15:"), QStringLiteral(":13:")) << QStringLiteral("-");
    // The file holds an escaped backslash followed by 0, and the octal escape \101 for A; neither
    // is a NUL.
    QTest::newRow("a backslash and a zero are no NUL")
        << Po(RatEntries("a\\\\0\\101")) << QString() << QStringLiteral("a\\0A");
    QTest::newRow("\\0 in a comment is no NUL") << Po("# \\0\n" + rat) << QString() << QStringLiteral("Крыса.");
    // The game keeps this monster's description to itself.
    QTest::newRow("the fixed monster is skipped")
        << Po(rat + "\nmsgctxt \"monster 373 male\"\nmsgid \"\"\nmsgstr \"Кто-то\"\n"
                    "\nmsgctxt \"monster 373 female\"\nmsgid \"\"\nmsgstr \"\"\n")
        << QStringLiteral("x.po:18: monster 373 male: описание этого монстра обрабатывается игрой отдельно и не "
                          "редактируется; запись пропущена\n")
        << QStringLiteral("Крыса.");
    QTest::newRow("other charset")
        << Po(rat).replace("charset=UTF-8", "charset=CP1251")
        << QStringLiteral("x.po:1: кодировка «CP1251» не поддерживается: сохраните файл в UTF-8\n") << QStringLiteral("-");
  }

  void importCases() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, report);
    QFETCH(QString, ratMale);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.po"));
    QFile f(path);
    // Both the open and a complete write are checked, so a short write cannot pass as a test of
    // the import.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    PoTexts texts;
    const PoReport result = ImportPo(TheWork(), path, texts);
    // The temporary path is replaced by x.po so that the expected strings do not depend on the
    // folder.
    QCOMPARE(result.Lines(path).replace(path, QStringLiteral("x.po")), report);
    // A report with errors means the texts must not be applied, so they are not checked; the "-"
    // in error rows is only a placeholder.
    if (!result.HasErrors()) {
      if (ratMale == QLatin1String("-"))
        QVERIFY(!texts.texts[2][0]);
      else
        QCOMPARE(AnsiToUnicode(texts.texts[2][0].value_or("<none>")), ratMale);
    }
  }

  // Whatever a PO holds, its report stays short: a context of a megabyte is
  // quoted in part.
  void reportTextsAreShort() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.po"));
    // A million-byte context yields a single warning, and that warning must quote only the
    // context's start and stay under 200 characters.
    const QByteArray context(1'000'000, 'c');
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Po("msgctxt \"" + context + "\"\nmsgid \"x\"\nmsgstr \"y\"\n"));
    f.close();
    PoTexts texts;
    const PoReport report = ImportPo(TheWork(), path, texts);
    QCOMPARE(report.issues.size(), 1);
    QVERIFY2(report.issues[0].text.size() < 200, qPrintable(QString::number(report.issues[0].text.size())));
    QVERIFY(report.issues[0].text.contains(QStringLiteral("«ccc")));
  }

  // A lone CR or LF (older files and kmd build can hold one) survives export
  // and import byte for byte, in translations, notes and English texts, at
  // a text's edges and inside it, up to the longest text; msgfmt -c passes.
  void loneLineBreaksSurvive() {
    // An empty model, so every description exported is one of those set below.
    testWork = std::make_unique<WorkModel>();
    // Lone CRs and LFs at the start, inside and at the end, mixed with CR LF. The last two texts
    // are DescriptionLimit bytes long, the longest a description can be.
    const AnsiString russians[] = {"\r", "\n", "a\rb", "a\nb", "\r\n\r", "\n\r", "\r\r\n\n", "a\r", "\na",
                                   "\r\na\n", AnsiString(DescriptionLimit - 1, 'x') + "\n", "\r" + AnsiString(DescriptionLimit - 1, 'y')};
    // English texts with CR LF at both edges, a trailing lone LF and a leading lone CR, so the
    // edge rule meets lone breaks in msgid too.
    const AnsiString englishes[] = {"E", "\r\nE\r\n", "E\n", "\rE"};
    int n = 0;
    for (const AnsiString& english : englishes)
      for (const AnsiString& russian : russians) {
        // One monster per combination, 4 × 12 = 48 in all, male texts only.
        SetField(TheWork(), n, &MonsterRecord::Text_Eng_Male, english);
        SetField(TheWork(), n, &MonsterRecord::Text_Rus_Male, russian);
        ++n;
      }
    // The note is a separate text, with a lone CR and a lone LF inside it.
    TheWork().SetNote("note\rwith\na lone CR and LF");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lone.po"));
    QCOMPARE(ExportPo(TheWork(), path), QString());
    QProcess msgfmt;
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    QVERIFY(msgfmt.waitForFinished(30000));
    QVERIFY2(msgfmt.exitCode() == 0, msgfmt.readAllStandardError().constData());
    PoTexts texts;
    QCOMPARE(ImportPo(TheWork(), path, texts).Lines(path), QString());  // the English matches too
    QCOMPARE(texts.note.value_or("<none>"), TheWork().Note());
    for (int k = 0; k < n; ++k) QCOMPARE(texts.texts[k][0].value_or("<none>"), TheWork().Monsters[k].Text_Rus_Male);
  }

  void fixedMonsterIsNotExported() {
    SetField(TheWork(), FixedMonster, &MonsterRecord::Text_Eng_Male, "Fixed.");
    SetField(TheWork(), FixedMonster, &MonsterRecord::Text_Rus_Male, A("Неизменный."));
    QString error;
    const QByteArray bytes = ExportPoBytes(TheWork(), &error);
    QVERIFY(!bytes.isEmpty());
    // The literal assumes FixedMonster is 373, the same index the import row above uses; the next
    // check shows the export did not stop early.
    QVERIFY(!bytes.contains("monster 373"));
    QVERIFY(bytes.contains("monster 2 female"));
  }

  // Reading a FIFO would wait for a writer for ever; it is refused at once
  // (a child stopped after 10 s fails the test).
  void importOfFifoIsRefusedAtOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo.po"));
    // A named pipe with owner-only access; opening it to read would block until a writer came.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The import runs in a child process; the child exits 0 only when the report has an error
    // naming the path as not a regular file.
    QCOMPARE(ExitCodeInChild([&] {
               PoTexts texts;
               const PoReport report = ImportPo(TheWork(), path, texts);
               return report.HasErrors() && report.Lines(path).contains(QStringLiteral("не обычный файл")) ? 0 : 3;
             }),
             0);
  }

  void importOfMissingFileIsAnError() {
    PoTexts texts;
    // No such folder exists, so the read fails and the report must hold an error.
    const PoReport report = ImportPo(TheWork(), QStringLiteral("/nonexistent/x.po"), texts);
    QVERIFY(report.HasErrors());
  }

  void applyActsAsAccept() {
    // Text and Saved are set equal, so the record starts out unmodified.
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, "old"); SetField(TheWork(), 0, &MonsterRecord::Saved_Rus_Male, "old");
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Female, "kept"); SetField(TheWork(), 0, &MonsterRecord::Saved_Rus_Female, "kept");
    PoTexts texts;
    texts.note = "note";
    texts.texts[0][0] = "new";
    // Only the note and rat... the orc male text are given; an unset optional leaves its text
    // alone, as the female text shows.
    ApplyPoTexts(TheWork(), texts);
    QCOMPARE(TheWork().Monsters[0].Text_Rus_Male, AnsiString("new"));
    QCOMPARE(TheWork().Monsters[0].Saved_Rus_Male, AnsiString("old"));
    QCOMPARE(TheWork().Monsters[0].Text_Rus_Female, AnsiString("kept"));
    QCOMPARE(TheWork().Note(), AnsiString("note"));
    // Text_Rus_Male now differs from Saved_Rus_Male, so the model reports a change.
    QVERIFY(IsModified(TheWork()));
  }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(PoExchangeTest)
#include "po_exchange_test.moc"
