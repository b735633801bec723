/*
 * Drives PoCommands against a scripted fake view and a message recorder, writing small PO files
 * into a temporary folder. Each test gets a fresh rig whose monster 0 has an English male
 * description and the current Russian text "old", shown in view mode. File dialog answers are
 * queued on the fake. The checks read back the work model, the fake's panes, notices and busy
 * counters, and the recorded boxes.
 */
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
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"

namespace {

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A PO header entry that declares UTF-8. It takes three lines, so the first entry after it starts
// on the file's fourth line.
const QByteArray Header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

}  // namespace

class PoCommandsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // What each test works on, made afresh before it: its own document first.
  struct Rig {
    // Members are built in the order declared, so the editor and the commands receive a work model
    // and a view that already exist.
    WorkModel work;
    FakeView view;
    Editor editor{work, view};
    PoCommands commands{editor, view};
  };
  std::unique_ptr<Rig> rig_ = std::make_unique<Rig>();

 private Q_SLOTS:
  void init() {
    // A new rig for every test, so no test sees another's document, view records or history.
    rig_ = std::make_unique<Rig>();
    rig_->work.SetGameTexts(0, "orc", {}, "An orc.", {});
    LoadTexts(rig_->work, 0, "old");
    // Assigning a default FakeView clears whatever the fake recorded during the setup above. The
    // editor pointer is set after that, and ShowMonster then fills the panes.
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    rig_->editor.ShowMonster(0);
  }

  void importTakesTextsAsAcceptedAndReportsInOneBox() {
    const QString path = dir.filePath(QStringLiteral("in.po"));
    // Three entries: monster 0 gets a two-line translation through the PO escape \n, an index
    // outside the table is reported, and the note is replaced.
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\\nВторая\"\n\n"
                                     "msgctxt \"monster 999 male\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                                     "msgctxt \"note\"\nmsgid \"Author's note\"\nmsgstr \"Я\"\n"));
    rig_->view.dialogAnswers = {{true, path}};
    RecordingMessages messages;
    rig_->commands.ImportPo();
    QCOMPARE(rig_->view.dialogKinds, QList<FileDialogKind>{FileDialogKind::PoImport});
    // The escaped line break arrives as CR LF in the table text.
    QCOMPARE(AnsiToUnicode(rig_->work.Monsters[0].Text_Rus_Male), QStringLiteral("Орк.\r\nВторая"));
    // The saved text stays "old": the import changes only the current text, leaving the record
    // Modified.
    QCOMPARE(rig_->work.Monsters[0].Saved_Rus_Male, AnsiString("old"));
    QCOMPARE(StateOf(rig_->work.Monsters[0]), RecordState::Modified);
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], rig_->work.Monsters[0].Text_Rus_Male);
    QCOMPARE(AnsiToUnicode(rig_->work.Note()), QStringLiteral("Я"));
    QVERIFY(rig_->view.repaints > 0);
    // The unknown monster is a warning, not an error. The texts are therefore applied, and the
    // only box is that warning, which names the file without its folder.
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
    rig_->view.dialogAnswers = {{true, path}};
    // Edit mode with a pane holding text the record lacks is what makes the import ask first.
    rig_->view.editing = true;
    rig_->view.panes[int(Pane::RusMale)] = "typed";
    RecordingMessages messages;
    messages.answers = {yes};
    rig_->commands.ImportPo();
    QCOMPARE(messages.texts(), QStringList{PoCommands::TypedTextQuestion});
    // No stops before the file dialog. Yes goes on, and the import leaves edit mode, so the typed
    // pane gives way to the imported text.
    QCOMPARE(rig_->view.dialogsRun.size(), yes ? 1 : 0);
    QCOMPARE(rig_->view.editing, !yes);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, yes ? UnicodeToAnsi(QStringLiteral("Орк.")) : AnsiString("old"));
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], yes ? rig_->work.Monsters[0].Text_Rus_Male : AnsiString("typed"));
  }

  void importWithErrorsChangesNothing() {
    const QString path = dir.filePath(QStringLiteral("bad.po"));
    // The last entry's msgid is never closed, which is a syntax error; the valid entry before it
    // must not be applied either.
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\"\n\nmsgid \"open\n"));
    rig_->view.dialogAnswers = {{true, path}};
    RecordingMessages messages;
    rig_->commands.ImportPo();
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, AnsiString("old"));
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QVERIFY(messages.entries[0].text.contains(QStringLiteral("bad.po:9: синтаксическая ошибка")));
  }

  void exportWritesTheCurrentTexts() {
    rig_->view.editing = true;
    rig_->view.panes[int(Pane::RusMale)] = "typed";  // not accepted: not exported
    const QString path = dir.filePath(QStringLiteral("out.po"));
    rig_->view.dialogAnswers = {{true, path}};
    RecordingMessages messages;
    rig_->commands.ExportPo();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(rig_->view.dialogKinds, QList<FileDialogKind>{FileDialogKind::PoExport});
    // Done, it says how much went where; the writing ran as busy work.
    QCOMPARE(rig_->view.notices, QStringList{QStringLiteral("Экспортировано 1 описание в «out.po».")});
    QCOMPARE(rig_->view.busyRuns, 1);
    QVERIFY(!rig_->view.busy);
    PoTexts texts;
    // Reading the written file back reports nothing and yields the accepted text, not the typed
    // one.
    QCOMPARE(::ImportPo(rig_->work, path, texts).Lines(path), QString());
    QCOMPARE(texts.texts[0][0], std::optional<AnsiString>("old"));

    // A write that fails ends the busy work too, and says nothing of success.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.po"));
    rig_->view.dialogAnswers = {{true, missing}};
    rig_->commands.ExportPo();
    // The failure is one error box. The notice list still holds only the first export's notice,
    // and the busy run still ended.
    QCOMPARE(messages.entries.size(), 1);
    QVERIFY(messages.entries[0].text.startsWith(QStringLiteral("Не могу записать файл PO ") + missing + QStringLiteral(": ")));
    QCOMPARE(rig_->view.notices.size(), 1);
    QCOMPARE(rig_->view.busyRuns, 2);
    QVERIFY(!rig_->view.busy);
    // A dialog left unconfirmed does no work.
    rig_->commands.ExportPo();
    QCOMPARE(rig_->view.busyRuns, 2);
  }

  void importReadsAsBusyWork() {
    const QString path = dir.filePath(QStringLiteral("clean.po"));
    QVERIFY(WriteFile(path, Header + "msgctxt \"monster 0 male\"\nmsgid \"An orc.\"\nmsgstr \"Орк.\"\n"));
    // A readable file and a missing one. Each import runs its reading as busy work exactly once,
    // and only the missing file brings a box.
    for (const QString& name : {path, dir.filePath(QStringLiteral("missing.po"))}) {
      rig_->view.dialogAnswers = {{true, name}};
      RecordingMessages messages;
      rig_->view.busyRuns = 0;
      rig_->commands.ImportPo();
      QCOMPARE(rig_->view.busyRuns, 1);
      QVERIFY(!rig_->view.busy);
      QCOMPARE(messages.entries.size(), name == path ? 0 : 1);
    }
    // The failed import of the missing file leaves the text from the first import.
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, UnicodeToAnsi(QStringLiteral("Орк.")));
  }

  void exportedNoticeAgreesWithTheNumber_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("word");
    // 1 and 21 take the singular, and 2, 4 and 22 the paucal form. 11 to 14 and 111 take the
    // plural despite their last digit, as do 0, 5 and 830.
    for (const auto& [count, word] : {std::pair{1, "описание"}, {2, "описания"}, {4, "описания"}, {5, "описаний"},
                                      {11, "описаний"}, {12, "описаний"}, {14, "описаний"}, {21, "описание"},
                                      {22, "описания"}, {111, "описаний"}, {830, "описаний"}, {0, "описаний"}})
      QTest::addRow("%d", count) << count << QString::fromUtf8(word);
  }
  void exportedNoticeAgreesWithTheNumber() {
    QFETCH(int, count);
    QFETCH(QString, word);
    // The folder, which has a space and Cyrillic letters, is dropped; only the file name is
    // quoted.
    QCOMPARE(PoCommands::ExportedNotice(count, QStringLiteral("/home/t/Мои файлы/monsters.po")),
             QStringLiteral("Экспортировано %1 %2 в «monsters.po».").arg(count).arg(word));
  }
};

QTEST_GUILESS_MAIN(PoCommandsTest)
#include "po_commands_test.moc"
