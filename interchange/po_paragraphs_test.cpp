#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "data/work_model.h"
#include "tests/support/work_texts.h"
#include "file/translation_file.h"
#include "interchange/po_exchange.h"
#include "platform/code_page.h"

// Each test's own document, made afresh before it.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }

namespace {

AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

// The game's English texts break their paragraphs with a lone LF.
void SetUpTable() {
  testWork = std::make_unique<WorkModel>();
  SetField(TheWork(), 0, &MonsterRecord::Name_Eng, "orc");
  SetField(TheWork(), 0, &MonsterRecord::Text_Eng_Male, "A green orc.\n\nIt bites.");
  SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, A("Зелёный орк.\r\n\r\nКусается."));
  SetField(TheWork(), 0, &MonsterRecord::Text_Eng_Female, "She bites.\n");
  SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Female, A("Кусается."));
  SetField(TheWork(), 1, &MonsterRecord::Name_Eng, "rat");
  SetField(TheWork(), 1, &MonsterRecord::Text_Eng_Male, "\nA rat.\r\nSmall.");
  SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Male, A("Крыса,\nодин перевод строки."));
}

QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000)) return QStringLiteral("<timed out>");
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

}  // namespace

// Paragraphs of the English reach a PO editor as "\n", seen by a second
// reader; the Russian keeps its stand-in only for a lone LF; msgfmt -c
// passes and the import takes the file back without a word.
class PoParagraphsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { SetUpTable(); }

  void englishLineBreaksAreNewlines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.po"));
    QCOMPARE(ExportPo(TheWork(), path), QString());

    // polib, not libgettextpo: what another program sees in the msgids.
    const QString script = QStringLiteral(
        "import json, sys, polib\n"
        "po = polib.pofile(sys.argv[1])\n"
        "print(json.dumps({e.msgctxt: [e.msgid, e.msgstr] for e in po}, ensure_ascii=False))\n");
    int exitCode = -1;
    const QString out = Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral(R"("monster 0 male": ["A green orc.\n\nIt bites.", "Зелёный орк.\n\nКусается."])")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral(R"("monster 0 female": ["She bites.\n", "Кусается.\n"])")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral(R"("monster 1 male": ["\nA rat.\nSmall.", "\nКрыса,␊один перевод строки."])")),
             qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("A green orc.␊")), qPrintable(out));

    QVERIFY2(Run(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path},
                 &exitCode).isEmpty() || exitCode == 0,
             "msgfmt -c refused the export");
    QCOMPARE(exitCode, 0);

    PoTexts texts;
    QCOMPARE(ImportPo(TheWork(), path, texts).Lines(path), QString());
    QCOMPARE(texts.texts[0][0].value_or("<none>"), TheWork().Monsters[0].Text_Rus_Male);
    QCOMPARE(texts.texts[0][1].value_or("<none>"), TheWork().Monsters[0].Text_Rus_Female);
    QCOMPARE(texts.texts[1][0].value_or("<none>"), TheWork().Monsters[1].Text_Rus_Male);
  }

  // A file exported before, with the stand-in in its msgid, is the same
  // English text: no warning that it changed.
  void olderExportsMatchTheirEnglish() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.po"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "msgctxt \"monster 0 male\"\nmsgid \"A green orc.␊␊It bites.\"\nmsgstr \"Орк.\"\n\n"
            "msgctxt \"monster 1 male\"\nmsgid \"A rat.\"\nmsgstr \"Крыса.\"\n");
    f.close();
    PoTexts texts;
    const PoReport report = ImportPo(TheWork(), path, texts);
    QCOMPARE(report.issues.size(), 1);
    QVERIFY2(report.issues[0].text.startsWith(QStringLiteral("monster 1 male: английский текст не совпадает")),
             qPrintable(report.issues[0].text));
    QCOMPARE(texts.texts[0][0].value_or("<none>"), A("Орк."));
  }
};

QTEST_GUILESS_MAIN(PoParagraphsTest)
#include "po_paragraphs_test.moc"
