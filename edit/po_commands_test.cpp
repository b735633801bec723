#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "data/monster_table.h"
#include "edit/editor.h"
#include "edit/multiline.h"
#include "edit/po_commands.h"
#include "interchange/po_exchange.h"
#include "platform/code_page.h"
#include "tests/support/fake_view.h"
#include "tests/support/recording_messages.h"

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const QByteArray Header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

}  // namespace

class PoCommandsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  FakeView view;
  Editor editor{view};
  PoCommands commands{editor, view};

 private Q_SLOTS:
  void init() {
    ClearTranslations();
    for (MonsterRecord& m : Monsters) m = MonsterRecord();
    Monsters[0] = {.Name_Eng = "orc", .Text_Eng_Male = "An orc.", .Saved_Rus_Male = "old", .Text_Rus_Male = "old"};
    view = FakeView();
    view.editor = &editor;
    editor.ShowMonster(0);
  }

  void importTakesTextsAsAcceptedAndReportsInOneBox() {
    const QString path = dir.filePath(QStringLiteral("in.po"));
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\\nВторая\"\n\n"
                                     "msgctxt \"monster 999 male\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                                     "msgctxt \"note\"\nmsgid \"Author's note\"\nmsgstr \"Я\"\n"));
    view.dialogAnswers = {{true, path}};
    RecordingMessages messages;
    commands.ImportPo();
    QCOMPARE(view.dialogKinds, QList<FileDialogKind>{FileDialogKind::PoImport});
    QCOMPARE(AnsiToUnicode(Monsters[0].Text_Rus_Male), QStringLiteral("Орк.\r\nВторая"));
    QCOMPARE(Monsters[0].Saved_Rus_Male, AnsiString("old"));
    QCOMPARE(StateOf(Monsters[0]), RecordState::Modified);
    QCOMPARE(view.panes[int(Pane::RusMale)], Monsters[0].Text_Rus_Male);
    QCOMPARE(AnsiToUnicode(CurrentCopyright().CopyrightText()), QStringLiteral("Я"));
    QVERIFY(view.repaints > 0);
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    QVERIFY2(messages.entries[0].text.contains(QStringLiteral("in.po:9: msgctxt «monster 999 male»")),
             qPrintable(messages.entries[0].text));
  }

  void importAsksBeforeTypedTextIsLost_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void importAsksBeforeTypedTextIsLost() {
    QFETCH(bool, yes);
    const QString path = dir.filePath(QStringLiteral("clean.po"));
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\"\n"));
    view.dialogAnswers = {{true, path}};
    view.editing = true;
    view.panes[int(Pane::RusMale)] = "typed";
    RecordingMessages messages;
    messages.answers = {yes};
    commands.ImportPo();
    QCOMPARE(messages.texts(), QStringList{PoCommands::TypedTextQuestion});
    QCOMPARE(view.dialogsRun.size(), yes ? 1 : 0);
    QCOMPARE(view.editing, !yes);
    QCOMPARE(Monsters[0].Text_Rus_Male, yes ? UnicodeToAnsi(QStringLiteral("Орк.")) : AnsiString("old"));
    QCOMPARE(view.panes[int(Pane::RusMale)], yes ? Monsters[0].Text_Rus_Male : AnsiString("typed"));
  }

  void importWithErrorsChangesNothing() {
    const QString path = dir.filePath(QStringLiteral("bad.po"));
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\"\n\nmsgid \"open\n"));
    view.dialogAnswers = {{true, path}};
    RecordingMessages messages;
    commands.ImportPo();
    QCOMPARE(Monsters[0].Text_Rus_Male, AnsiString("old"));
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QVERIFY(messages.entries[0].text.contains(QStringLiteral("bad.po:9: синтаксическая ошибка")));
  }

  void exportWritesTheCurrentTexts() {
    view.editing = true;
    view.panes[int(Pane::RusMale)] = "typed";  // not accepted: not exported
    const QString path = dir.filePath(QStringLiteral("out.po"));
    view.dialogAnswers = {{true, path}};
    RecordingMessages messages;
    commands.ExportPo();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(view.dialogKinds, QList<FileDialogKind>{FileDialogKind::PoExport});
    // Done, it says how much went where; the writing ran as busy work.
    QCOMPARE(view.notices, QStringList{QStringLiteral("Экспортировано 1 описание в «out.po».")});
    QCOMPARE(view.busyRuns, 1);
    QVERIFY(!view.busy);
    PoTexts texts;
    QCOMPARE(::ImportPo(path, texts).Lines(path), QString());
    QCOMPARE(texts.texts[0][0], std::optional<AnsiString>("old"));

    // A write that fails ends the busy work too, and says nothing of success.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.po"));
    view.dialogAnswers = {{true, missing}};
    commands.ExportPo();
    QCOMPARE(messages.entries.size(), 1);
    QVERIFY(messages.entries[0].text.startsWith(QStringLiteral("Не могу записать файл PO ") + missing + QStringLiteral(": ")));
    QCOMPARE(view.notices.size(), 1);
    QCOMPARE(view.busyRuns, 2);
    QVERIFY(!view.busy);
    // A dialog left unconfirmed does no work.
    commands.ExportPo();
    QCOMPARE(view.busyRuns, 2);
  }

  void importReadsAsBusyWork() {
    const QString path = dir.filePath(QStringLiteral("clean.po"));
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\"\n"));
    for (const QString& name : {path, dir.filePath(QStringLiteral("missing.po"))}) {
      view.dialogAnswers = {{true, name}};
      RecordingMessages messages;
      view.busyRuns = 0;
      commands.ImportPo();
      QCOMPARE(view.busyRuns, 1);
      QVERIFY(!view.busy);
      QCOMPARE(messages.entries.size(), name == path ? 0 : 1);
    }
    QCOMPARE(Monsters[0].Text_Rus_Male, UnicodeToAnsi(QStringLiteral("Орк.")));
  }

  void exportedNoticeAgreesWithTheNumber_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("word");
    for (const auto& [count, word] : {std::pair{1, "описание"}, {2, "описания"}, {4, "описания"}, {5, "описаний"},
                                      {11, "описаний"}, {12, "описаний"}, {14, "описаний"}, {21, "описание"},
                                      {22, "описания"}, {111, "описаний"}, {830, "описаний"}, {0, "описаний"}})
      QTest::addRow("%d", count) << count << QString::fromUtf8(word);
  }
  void exportedNoticeAgreesWithTheNumber() {
    QFETCH(int, count);
    QFETCH(QString, word);
    QCOMPARE(PoCommands::ExportedNotice(count, QStringLiteral("/home/t/Мои файлы/monsters.po")),
             QStringLiteral("Экспортировано %1 %2 в «monsters.po».").arg(count).arg(word));
  }
};

QTEST_GUILESS_MAIN(PoCommandsTest)
#include "po_commands_test.moc"
