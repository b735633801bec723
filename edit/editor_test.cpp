/*
 * Drives the Editor against a WorkModel and a FakeView, and drives the JournalKeeper that keeps a
 * recovery journal for them, as Qt Test slots. Before each test, init() builds a fresh Rig. The
 * model gives every monster an English name and English texts, the view is wired back to the
 * editor, monster 0 is shown, and the journal folder inside the temporary directory is emptied.
 * Tests act as the window would: Edit, typing into a pane, Accept, Cancel, New, Open and Save.
 * RecordingMessages records each message and plays scripted answers, and FakeView scripts dialog
 * answers and records calls, focus and repaints. Journal tests create a keeper in an inner scope,
 * so its destruction stands for a killed editor, then start a new keeper on the same folders to
 * see what comes back.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "data/work_model.h"
#include "edit/editor.h"
#include "edit/journal_keeper.h"
#include "file/journal_file.h"
#include "edit/multiline.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/fake_view.h"
#include "tests/support/in_child.h"
#include "tests/support/journal_bytes.h"
#include "tests/support/recording_messages.h"
#include "tests/support/translation_bytes.h"

#include <sys/stat.h>

namespace {

// The editor's messages as the tests expect them, compared whole, so any change of wording on the
// editor's side must be made here too.
const QString ContinueQuestion = QStringLiteral("Данные были изменены. Продолжить?");
const QString ExitQuestion = QStringLiteral("Данные были изменены. Выйти?");
// The 8191 in this text is the largest pane length that acceptChecksBothLengths still sees stored.
const QString TooLong = QStringLiteral(
    "Длина описания превышает максимально допустимую.\nСократите описание как минимум до 8191 символов.");
// The 127 here matches saveRefusesALongNoteBeforeAnyDialog, where a 127-character note reaches the
// save dialog and a 128-character one does not.
const QString NoteTooLong = QStringLiteral(
    "Длина строки \"От автора\" превышает максимально допустимую.\n"
    "Сократите строку как минимум до 127 символов.");
const QString Refusal = QStringLiteral(
    "Описание этого монстра обрабатывается игрой отдельно,\nи его нельзя редактировать.");


// An ANSI text from a UTF-8 literal.
AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

// The monster table's texts, the notes and the status column's marks.
struct Table {
  // note is the model's current note, and savedNote is its Saved_Copyright.
  AnsiString note, savedNote;
  QList<AnsiString> texts;
  QList<RecordState> marks;
  bool operator==(const Table&) const = default;
  // Walks the monsters in order, adding four texts per monster (male current, male saved, female
  // current, female saved) and one mark each, so two tables are equal only when every monster
  // matches slot for slot.
  static Table Now(const WorkModel& work) {
    Table t{work.Note(), work.Saved_Copyright, {}, {}};
    for (const MonsterRecord& m : work.Monsters) {
      t.texts << m.Text_Rus_Male << m.Saved_Rus_Male << m.Text_Rus_Female << m.Saved_Rus_Female;
      t.marks << StateOf(m);
    }
    return t;
  }
};

}  // namespace

// The test slots below run in declaration order, with init() before each one, so no test depends
// on another's leftovers except files in dir_.
class EditorTest : public QObject {
  Q_OBJECT

  // What each test works on, made afresh before it: its own document first.
  struct Rig {
    // Declaration order matters: work and view are built before editor, which is constructed from
    // both.
    WorkModel work;
    FakeView view;
    Editor editor{work, view};
  };
  // Initialised here as well as in init(), so the pointer is never null; init() replaces it before
  // each test so that no model or view state carries over.
  std::unique_ptr<Rig> rig_ = std::make_unique<Rig>();
  // One temporary directory serves the whole class, so files written by one test stay for the
  // next; init() therefore clears the journal folder, and tests overwrite their own data files.
  QTemporaryDir dir_;

  // Looks up the record for the view's current monster index, so it follows both
  // MakeMonsterCurrent and direct writes to view.monster.
  const MonsterRecord& Current() { return rig_->work.Record(rig_->view.monster); }
  // Stands in for the user typing: it writes straight into the fake pane without telling the
  // editor, which sees the text only when it reads the panes.
  void Type(Pane pane, const AnsiString& text) { rig_->view.Pane_(pane) = text; }
  QString Path(const char* name) { return dir_.filePath(QLatin1String(name)); }
  QString JournalFolder() { return dir_.filePath(QStringLiteral("data")); }
  // Each call builds a new keeper on the same game folder and journal folder, so keepers made one
  // after another see the same journal; when notices is given it collects every notice, including
  // the empty text that clears one.
  std::unique_ptr<JournalKeeper> Keeper(QStringList* notices = nullptr) {
    auto keeper = std::make_unique<JournalKeeper>(rig_->view, rig_->editor, dir_.path(), JournalFolder());
    if (notices) keeper->notice = [notices](const QString& text) { notices->append(text); };
    return keeper;
  }


 private Q_SLOTS:
  // init() names the monsters "monster N" and gives them the texts "male N" and "female N", so
  // tests can tell from the English panes which monster is shown.
  void init() {
    rig_ = std::make_unique<Rig>();
    for (int i = 0; i < MonsterCount; ++i) {
      SetField(rig_->work, i, &MonsterRecord::Name_Eng, "monster " + QByteArray::number(i));
      SetField(rig_->work, i, &MonsterRecord::Text_Eng_Male, "male " + QByteArray::number(i));
      SetField(rig_->work, i, &MonsterRecord::Text_Eng_Female, "female " + QByteArray::number(i));
    }
    // The view is assigned in place rather than replaced, so the editor keeps working with the
    // same object; its editor pointer must then be set again.
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    rig_->editor.ShowMonster(0);
    // A journal left by an earlier test would otherwise be offered as recovery at the next Begin.
    QDir(JournalFolder()).removeRecursively();
  }

  void selectFillsAllFourPanes() {
    // Stored with a bare LF; the pane is expected to show CR LF instead, as the check on RusMale
    // shows.
    SetField(rig_->work, 11, &MonsterRecord::Text_Rus_Male, A("самец\nвторая"));
    SetField(rig_->work, 11, &MonsterRecord::Text_Rus_Female, A("самка"));
    rig_->editor.ShowMonster(11);
    QCOMPARE(rig_->view.Pane_(Pane::EngMale), AnsiString("male 11"));
    QCOMPARE(rig_->view.Pane_(Pane::EngFemale), AnsiString("female 11"));
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("самец\r\nвторая"));
    QCOMPARE(rig_->view.Pane_(Pane::RusFemale), A("самка"));
    rig_->editor.ShowMonster(NoMonster);  // no monster leaves the panes alone
    QCOMPARE(rig_->view.Pane_(Pane::EngMale), AnsiString("male 11"));
  }

  // The fixed monster is refused with one Information message and edit mode stays off; monster 372
  // then enters edit mode normally.
  void editRefusesTheFixedMonster() {
    RecordingMessages messages;
    rig_->view.monster = FixedMonster;
    rig_->editor.Edit();
    QCOMPARE(messages.texts(), QStringList{Refusal});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Information);
    QVERIFY(!rig_->view.editing);
    rig_->view.monster = 372;
    rig_->editor.Edit();
    QVERIFY(rig_->view.editing);
  }

  // The active page decides which Russian pane gets the focus when editing starts: RusMale on the
  // male page, RusFemale on the female one.
  void editFocusesThePaneOfTheActivePage_data() {
    QTest::addColumn<bool>("malePage");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Male") << true << QStringLiteral("RusMale");
    QTest::newRow("Female") << false << QStringLiteral("RusFemale");
  }
  void editFocusesThePaneOfTheActivePage() {
    QFETCH(bool, malePage);
    QFETCH(QString, focus);
    rig_->view.malePage = malePage;
    rig_->editor.Edit();
    QVERIFY(rig_->view.editing);
    QCOMPARE(rig_->view.focus, focus);
  }

  // The limit is 8191 per pane: the rows show that one pane at 8192 is enough for a refusal,
  // whichever pane it is, and that two empty panes are accepted.
  void acceptChecksBothLengths_data() {
    QTest::addColumn<int>("male");
    QTest::addColumn<int>("female");
    QTest::addColumn<bool>("stored");
    QTest::newRow("8191 in each") << 8191 << 8191 << true;
    QTest::newRow("8192 female alone") << 10 << 8192 << false;
    QTest::newRow("8192 male alone") << 8192 << 0 << false;
    QTest::newRow("both empty") << 0 << 0 << true;
  }
  void acceptChecksBothLengths() {
    QFETCH(int, male);
    QFETCH(int, female);
    QFETCH(bool, stored);
    RecordingMessages messages;
    rig_->view.monster = 4;
    rig_->editor.Edit();
    // Cleared after Edit, so the check on calls covers only what Accept itself does.
    rig_->view.calls.clear();
    Type(Pane::RusMale, AnsiString(male, 'm'));
    Type(Pane::RusFemale, AnsiString(female, 'f'));
    rig_->editor.Accept();
    if (stored) {
      QVERIFY(messages.entries.isEmpty());
      QCOMPARE(Current().Text_Rus_Male, AnsiString(male, 'm'));
      QCOMPARE(Current().Text_Rus_Female, AnsiString(female, 'f'));
      // A stored Accept makes exactly these three view calls, in this order.
      QCOMPARE(rig_->view.calls, (QStringList{QStringLiteral("view"), QStringLiteral("repaint"), QStringLiteral("focus")}));
      // Any stored text marks the record Modified; two empty texts equal the empty saved texts, so
      // the mark stays None.
      QCOMPARE(StateOf(Current()), male || female ? RecordState::Modified : RecordState::None);
    } else {
      // On refusal there is one Error message, edit mode stays on, both model texts stay empty and
      // no view call is made.
      QCOMPARE(messages.texts(), QStringList{TooLong});
      QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
      QVERIFY(rig_->view.editing);
      QVERIFY(Current().Text_Rus_Male.isEmpty() && Current().Text_Rus_Female.isEmpty());
      QVERIFY(rig_->view.calls.isEmpty());
    }
  }

  // Accept stores the CR LF text exactly as typed, shows the stored text in the pane again and
  // returns the focus to the grid.
  void acceptGivesThePanesTheirStoredTextsAgain() {
    rig_->editor.Edit();
    Type(Pane::RusMale, A("одна\r\nдве"));
    rig_->editor.Accept();
    QCOMPARE(Current().Text_Rus_Male, A("одна\r\nдве"));
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("одна\r\nдве"));
    QCOMPARE(rig_->view.focus, QStringLiteral("Grid"));
  }

  // Cancel discards the typed text: the pane shows the accepted text again, the model is
  // unchanged, and the focus returns to the grid.
  void cancelShowsTheCurrentTextsAgain() {
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("принятый"));
    rig_->editor.ShowMonster(0);
    rig_->editor.Edit();
    Type(Pane::RusMale, A("набранный"));
    rig_->editor.Cancel();
    QVERIFY(!rig_->view.editing);
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("принятый"));
    QCOMPARE(Current().Text_Rus_Male, A("принятый"));
    QCOMPARE(rig_->view.focus, QStringLiteral("Grid"));
  }

  // What Cancel threw away comes back through the undo of the step it left,
  // on its monster and page, while that step is the next to undo.
  void cancelledTextComesBack_data() {
    // between names what happens after Cancel; back tells whether the cancelled typing can still
    // be brought back afterwards.
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("back");
    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("page changed") << QStringLiteral("page") << true;
    QTest::newRow("edit and cancel untyped") << QStringLiteral("edit-cancel") << true;
    QTest::newRow("another monster and back") << QStringLiteral("monster") << true;
    QTest::newRow("from another monster") << QStringLiteral("away") << true;
    QTest::newRow("the history's undo") << QStringLiteral("undo") << true;
    QTest::newRow("undone past it") << QStringLiteral("past") << false;
    QTest::newRow("a text accepted elsewhere") << QStringLiteral("texts") << false;
    QTest::newRow("the same text accepted") << QStringLiteral("accept-same") << true;
  }
  // The setup accepts a text for monster 2 through the model, then types into both panes on the
  // female page and cancels, which leaves a history step named after monster 2.
  void cancelledTextComesBack() {
    QFETCH(QString, between);
    QFETCH(bool, back);
    // Accepted through work.Accept rather than SetField, so it becomes a step in History that the
    // "past" row can move back over.
    rig_->work.Accept(2, A("принятый"), AnsiString());
    rig_->view.monster = 2;
    rig_->editor.ShowMonster(2);
    // The female page is active, so bringing the text back must return to this page and focus
    // RusFemale.
    rig_->view.malePage = false;
    rig_->editor.Edit();
    Type(Pane::RusMale, A("он набран"));
    Type(Pane::RusFemale, A("она набрана"));
    rig_->editor.Cancel();
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("принятый"));
    if (between == QLatin1String("page")) {
      rig_->view.malePage = true;
    } else if (between == QLatin1String("edit-cancel")) {
      rig_->editor.Edit();
      rig_->editor.Cancel();
    } else if (between == QLatin1String("monster")) {
      rig_->view.MakeMonsterCurrent(3);
      rig_->view.MakeMonsterCurrent(2);
    } else if (between == QLatin1String("away")) {
      rig_->view.MakeMonsterCurrent(3);
    } else if (between == QLatin1String("texts")) {
      // A real change of another monster's text adds a newer step, so Cancel's step is no longer
      // the next to undo and nothing comes back.
      rig_->work.Accept(9, A("другой"), AnsiString());
    } else if (between == QLatin1String("accept-same")) {
      // An Accept that changes no text leaves Cancel's step as the next to undo, so this row still
      // brings the text back.
      rig_->work.Accept(9, AnsiString(), AnsiString());  // no real change of a text
    }
    // The "texts" row is skipped here because its Accept made another step the next undo.
    if (between != QLatin1String("texts"))
      QCOMPARE(rig_->work.History().undoText(), QStringLiteral("Отмена ввода: monster 2"));
    if (between == QLatin1String("undo")) {
      // The history's own undo of Cancel's step brings the typing back, just as BringBackCancelled
      // does in the other rows.
      rig_->work.History().undo();
    } else if (between == QLatin1String("past")) {
      // Back to before the Accept of monster 2: the move passes the step.
      rig_->work.History().setIndex(0);
      QCOMPARE(rig_->work.Monsters[2].Text_Rus_Male, AnsiString());
    } else {
      QCOMPARE(rig_->editor.BringBackCancelled(), back);
    }
    // When nothing came back, edit mode stays off and a second attempt also returns false.
    if (!back) {
      QVERIFY(!rig_->view.editing);
      QVERIFY(!rig_->editor.BringBackCancelled());
      return;
    }
    QVERIFY(rig_->view.editing);
    QCOMPARE(rig_->view.monster, 2);
    QVERIFY(!rig_->view.malePage);  // the page it was typed on
    QCOMPARE(rig_->view.focus, QStringLiteral("RusFemale"));
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("он набран"));
    QCOMPARE(rig_->view.Pane_(Pane::RusFemale), A("она набрана"));
    // Text that has been brought back counts as typed and unsaved, so the close and new guards
    // will ask about it.
    QCOMPARE(rig_->editor.Unsaved() & Editor::TypedUnsaved, unsigned(Editor::TypedUnsaved));
    // One level: used up.
    rig_->editor.Accept();
    QCOMPARE(rig_->work.Monsters[2].Text_Rus_Female, A("она набрана"));
    QVERIFY(!rig_->editor.BringBackCancelled());
  }

  void restoreThenAcceptOrCancel_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("then Accept") << true;
    QTest::newRow("then Cancel") << false;
  }
  // The saved and accepted texts differ only in the male text. Restore puts the saved texts into
  // the panes without storing them, so the result depends on whether Accept or Cancel follows.
  void restoreThenAcceptOrCancel() {
    QFETCH(bool, accept);
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Saved_Rus_Male, A("сохранённый\r\nтекст"));
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Saved_Rus_Female, A("она"));
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("принятый"));
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Female, A("она"));
    rig_->editor.ShowMonster(0);
    rig_->editor.Edit();
    Type(Pane::RusMale, A("набранный"));
    rig_->editor.Restore();
    QVERIFY(rig_->view.editing);
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("сохранённый\r\nтекст"));
    QCOMPARE(Current().Text_Rus_Male, A("принятый"));  // nothing stored yet
    if (accept) {
      rig_->editor.Accept();
      // Accepting the saved texts makes the record match its saved copy: it becomes Present and
      // the model as a whole is no longer modified.
      QCOMPARE(StateOf(Current()), RecordState::Present);
      QVERIFY(!IsModified(rig_->work));
    } else {
      rig_->editor.Cancel();
      QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("принятый"));
      // Cancel drops the restored text: the accepted text is shown again and the record stays
      // Modified.
      QCOMPARE(StateOf(Current()), RecordState::Modified);
    }
  }

  // New with an accepted change asks the continue question with no icon. With No, everything
  // stays; with Yes, texts, note and panes are cleared, while edit mode stays on and the view
  // repaints.
  void newAsksWithoutIconAndKeepsTheMode() {
    RecordingMessages messages;
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("принятый"));
    rig_->editor.ShowMonster(0);
    rig_->editor.Edit();
    messages.answers = {false};
    rig_->editor.New();
    QCOMPARE(messages.texts(), QStringList{ContinueQuestion});
    QCOMPARE(messages.entries[0].icon, MessageIcon::None);
    QVERIFY(messages.entries[0].question);
    QCOMPARE(Current().Text_Rus_Male, A("принятый"));

    messages.answers = {true};
    // A note is set before the second New to show that New clears the note too.
    rig_->work.SetNote(A("автор"));
    rig_->editor.New();
    QVERIFY(!IsModified(rig_->work));
    QVERIFY(Current().Text_Rus_Male.isEmpty());
    QVERIFY(rig_->work.Note().isEmpty());
    QVERIFY(rig_->view.Pane_(Pane::RusMale).isEmpty());
    QVERIFY(rig_->view.editing);
    QVERIFY(rig_->view.repaints > 0);
  }

  // With nothing changed, neither CanClose nor New asks anything, even in edit mode with untouched
  // panes.
  void nothingChangedAsksNothing() {
    RecordingMessages messages;
    QVERIFY(rig_->editor.CanClose());
    rig_->editor.New();
    rig_->editor.Edit();  // editing, nothing typed
    QVERIFY(rig_->editor.CanClose());
    QVERIFY(messages.entries.isEmpty());
  }

  // Stored texts whose line breaks are not CR LF (a file may hold any) show
  // in the panes rewritten; that alone is no typing.
  void rewrittenLineBreaksAreNoTyping() {
    // The stored texts use bare LF and CR breaks, which the panes show as CR LF; the editor must
    // not take that rewriting for typing.
    LoadTexts(rig_->work, rig_->view.monster, "one\ntwo\rthree", "\n\r");
    rig_->editor.ShowMonster(0);
    rig_->editor.Edit();
    RecordingMessages messages;
    QVERIFY(rig_->editor.CanClose());
    rig_->editor.New();
    QVERIFY(messages.entries.isEmpty());
    // New ran no file dialog either.
    QCOMPARE(rig_->view.dialogsRun, QStringList());
    // A real change to such a text still asks.
    LoadTexts(rig_->work, rig_->view.monster, "one\ntwo");
    rig_->editor.ShowMonster(0);
    // This differs from the rewritten stored text by one added character, so CanClose asks, and
    // the scripted No keeps the editor open.
    Type(Pane::RusMale, "one\r\ntwo!");
    messages.answers = {false};
    QVERIFY(!rig_->editor.CanClose());
    QCOMPARE(messages.texts(), QStringList{ExitQuestion});
  }

  // Text typed but not accepted is never dropped without a question.
  void typedTextIsGuarded_data() {
    // The icon differs per command: Warning for close and open, none for new.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("icon");
    QTest::newRow("close") << QStringLiteral("close") << ExitQuestion << int(MessageIcon::Warning);
    QTest::newRow("new") << QStringLiteral("new") << ContinueQuestion << int(MessageIcon::None);
    QTest::newRow("open") << QStringLiteral("open") << ContinueQuestion << int(MessageIcon::Warning);
  }
  void typedTextIsGuarded() {
    QFETCH(QString, command);
    QFETCH(QString, question);
    QFETCH(int, icon);
    RecordingMessages messages;
    rig_->editor.Edit();
    Type(Pane::RusFemale, A("набранный"));
    // Only typed, never accepted: the model is unmodified, so the question comes from the typed
    // pane alone.
    QVERIFY(!IsModified(rig_->work));
    messages.answers = {false};
    bool closed = false;
    if (command == QLatin1String("close")) closed = rig_->editor.CanClose();
    if (command == QLatin1String("new")) rig_->editor.New();
    if (command == QLatin1String("open")) rig_->editor.Open();
    QCOMPARE(messages.texts(), QStringList{question});
    QCOMPARE(int(messages.entries[0].icon), icon);
    QVERIFY(!closed);
    QCOMPARE(rig_->view.Pane_(Pane::RusFemale), A("набранный"));
    // After No, the typed text is still in the pane and Open never reaches its file dialog.
    QVERIFY(rig_->view.dialogsRun.isEmpty());
  }

  void closeGuardAsksWhenAcceptedWorkIsUnsaved() {
    RecordingMessages messages;
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("принятый"));
    // Two CanClose calls use the scripted answers in turn: No keeps the editor open, Yes lets it
    // close, and each call asks the exit question.
    messages.answers = {false, true};
    QVERIFY(!rig_->editor.CanClose());
    QVERIFY(rig_->editor.CanClose());
    QCOMPARE(messages.texts(), (QStringList{ExitQuestion, ExitQuestion}));
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
  }

  // A cancelled open dialog still records the chosen file's folder as the Open directory and shows
  // no message.
  void openSetsTheDirectoryEvenWhenCancelled() {
    RecordingMessages messages;
    rig_->view.dialogAnswers = {{false, QStringLiteral("/some/folder/x.dat")}};
    rig_->editor.Open();
    QCOMPARE(rig_->view.dialogsRun, QStringList{QStringLiteral("open")});
    QCOMPARE(rig_->view.directory[int(FileDialogKind::Open)], QStringLiteral("/some/folder"));
    QVERIFY(messages.entries.isEmpty());
  }

  // Saves work.dat, clears the translations and makes an unsaved change to monster 3. Open then
  // asks the continue question with a Warning and, on Yes, loads the file.
  void openLoadsAndRefillsThePanes() {
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, A("из файла"));
    SetField(rig_->work, 9, &MonsterRecord::Text_Rus_Female, A("десятый"));
    rig_->work.SetNote(A("автор"));
    SaveTranslations(rig_->work, Path("work.dat"));
    ClearTranslations(rig_->work);
    SetField(rig_->work, 3, &MonsterRecord::Text_Rus_Male, A("потеряется"));
    RecordingMessages messages;
    messages.answers = {true};
    rig_->view.dialogAnswers = {{true, Path("work.dat")}};
    rig_->editor.Open();
    QCOMPARE(messages.texts(), QStringList{ContinueQuestion});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    QVERIFY(!IsModified(rig_->work));
    // Loaded texts come in as saved texts, the unsaved change to monster 3 is gone, and the model
    // counts as unmodified.
    QCOMPARE(rig_->work.Monsters[9].Saved_Rus_Female, A("десятый"));
    QVERIFY(rig_->work.Monsters[3].Text_Rus_Male.isEmpty());
    QCOMPARE(rig_->work.Note(), A("автор"));
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("из файла"));
    QCOMPARE(rig_->view.directory[int(FileDialogKind::Open)], dir_.path());
  }

  // keepsFirst tells whether the record read before the failure stays in the model.
  void openFailing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("keepsFirst");
    // Result 0: a wrong version. Result 1: a good record, then an index out of range.
    QTest::newRow("result 0") << Bytes().Header(14).Str("").End().data << false;
    QTest::newRow("result 1") << Bytes().Header().Str("").Record(2, A("ю"), "").I16(MonsterCount).I16(0).data
                              << true;
  }
  // The failing file is written to disk first. The single expected message is the load's own
  // error; no continue question comes before it.
  void openFailing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, keepsFirst);
    QFile f(Path("bad.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    rig_->work.SetNote("");
    RecordingMessages messages;
    rig_->view.dialogAnswers = {{true, Path("bad.dat")}};
    rig_->editor.Open();
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(rig_->work.Monsters[2].Text_Rus_Male.isEmpty(), !keepsFirst);
    for (int i = 3; i < MonsterCount; ++i) QVERIFY(rig_->work.Monsters[i].Text_Rus_Male.isEmpty());
    // Even when a record is kept, the model counts as unmodified after the failed Open.
    QVERIFY(!IsModified(rig_->work));
  }

  // The note check runs before the save dialog: 128 characters give an Error and no dialog, while
  // 127 reach the dialog and the file is written.
  void saveRefusesALongNoteBeforeAnyDialog() {
    RecordingMessages messages;
    rig_->work.SetNote(AnsiString(128, 'a'));
    rig_->editor.Save();
    QCOMPARE(messages.texts(), QStringList{NoteTooLong});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QVERIFY(rig_->view.dialogsRun.isEmpty());
    rig_->work.SetNote(AnsiString(127, 'a'));
    rig_->view.dialogAnswers = {{true, Path("note.dat")}};
    rig_->editor.Save();
    QCOMPARE(rig_->view.dialogsRun, QStringList{QStringLiteral("save")});
    QVERIFY(QFile::exists(Path("note.dat")));
  }

  // Save in edit mode writes the accepted text, not the typed one. The typing stays in the pane,
  // edit mode continues, and the view repaints exactly once.
  void saveWhileTypingWritesTheAcceptedTexts() {
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("принятый"));
    rig_->editor.ShowMonster(0);
    rig_->editor.Edit();
    Type(Pane::RusMale, A("набранный"));
    rig_->view.dialogAnswers = {{true, Path("typing.dat")}};
    const int repaints = rig_->view.repaints;
    rig_->editor.Save();
    QVERIFY(rig_->view.editing);
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("набранный"));
    QCOMPARE(rig_->view.repaints, repaints + 1);
    QCOMPARE(rig_->view.directory[int(FileDialogKind::Save)], dir_.path());
    // The saved file is read back into a cleared model to show what was written.
    ClearTranslations(rig_->work);
    QCOMPARE(LoadTranslations(rig_->work, Path("typing.dat")), 1);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("принятый"));
  }

  // A cancelled save dialog writes no file but still records the Save directory, and the model
  // stays modified.
  void saveCancelledWritesNothing() {
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("принятый"));
    rig_->view.dialogAnswers = {{false, Path("never.dat")}};
    rig_->editor.Save();
    QVERIFY(!QFile::exists(Path("never.dat")));
    QCOMPARE(rig_->view.directory[int(FileDialogKind::Save)], dir_.path());
    QVERIFY(IsModified(rig_->work));
  }

  // Search selects the first monster whose English name matches the text, ignoring case; the last
  // three names come from init().
  void search() {
    SetField(rig_->work, 0, &MonsterRecord::Name_Eng, "Giant rat");
    SetField(rig_->work, 1, &MonsterRecord::Name_Eng, "giant spider");
    SetField(rig_->work, 2, &MonsterRecord::Name_Eng, "Goblin");
    rig_->view.monster = 49;
    rig_->editor.Search(QStringLiteral("G"));
    QCOMPARE(rig_->view.monster, 0);
    rig_->editor.Search(QStringLiteral("Go"));  // each letter searches from the first monster
    QCOMPARE(rig_->view.monster, 2);
    rig_->editor.Search(QStringLiteral("GIANT S"));
    QCOMPARE(rig_->view.monster, 1);
    const int selections = rig_->view.selections;
    // A search with no match leaves the current monster where it is.
    rig_->editor.Search(QStringLiteral("giant sx"));  // no match: the current monster stays
    QCOMPARE(rig_->view.monster, 1);
    rig_->editor.Search(QStringLiteral("GIANT SPIDER"));  // already current: no event
    QCOMPARE(rig_->view.selections, selections);
    QCOMPARE(rig_->view.Pane_(Pane::EngMale), AnsiString("male 1"));
    // An empty search text selects monster 0.
    rig_->editor.Search(QString());
    QCOMPARE(rig_->view.monster, 0);
    // The names set in init() still apply to monsters past the three renamed ones.
    rig_->editor.Search(QStringLiteral("monster 41"));
    QCOMPARE(rig_->view.monster, 41);
  }

  // --- The recovery journal ---

  // Accepted, saved and typed work, then a crash: all of it comes back.
  void journalRestoresTheWholeState() {
    RecordingMessages messages;
    // Monster 4 has a male text both accepted and saved and a female text accepted only; monster 9
    // has a saved female text with an empty current one. The note also differs from the saved
    // note.
    SetField(rig_->work, 4, &MonsterRecord::Text_Rus_Male, A("сохранённый")); SetField(rig_->work, 4, &MonsterRecord::Saved_Rus_Male, A("сохранённый"));
    SetField(rig_->work, 4, &MonsterRecord::Text_Rus_Female, A("принятый"));
    SetField(rig_->work, 9, &MonsterRecord::Saved_Rus_Female, A("удалённый"));
    rig_->work.SetSavedNote("saved");
    rig_->work.SetNote(A("примечание"));
    rig_->view.malePage = false;
    rig_->view.MakeMonsterCurrent(11);
    QString journal;
    // The snapshot is taken before typing: the typed text lives only in the pane and is checked
    // separately after the restart.
    const Table before = Table::Now(rig_->work);
    {
      auto keeper = Keeper();
      keeper->Begin();
      QVERIFY(keeper->Owned());
      rig_->editor.Edit();
      Type(Pane::RusFemale, A("набранный\r\nтекст"));
      // Typed starts a single-shot timer of 2000 ms, and nothing is written while it runs.
      keeper->Typed();
      QVERIFY(keeper->TypingTimer().isActive());
      QCOMPARE(keeper->TypingTimer().interval(), 2000);
      QVERIFY(keeper->TypingTimer().isSingleShot());
      QVERIFY(!QFile::exists(keeper->JournalPath()));
      // The interval is shortened so the test need not wait. The second Typed runs with the new
      // interval, and QTRY_VERIFY spins the event loop until the timer has fired.
      keeper->TypingTimer().setInterval(1);
      keeper->Typed();
      QTRY_VERIFY(!keeper->TypingTimer().isActive());
      keeper->Flush();
      journal = keeper->JournalPath();
      QVERIFY(journal.startsWith(JournalFolder() + QLatin1Char('/')));
      QVERIFY(QFile::exists(journal));
    }  // the keeper goes as a killed editor would: the journal stays

    // This simulates a restart: the translations are cleared, the view is fresh with monster 0
    // shown, and the new keeper's Begin finds the journal and asks exactly one question.
    ClearTranslations(rig_->work);
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    rig_->editor.ShowMonster(0);
    auto keeper = Keeper();
    keeper->Begin();
    QCOMPARE(messages.entries.size(), 1);
    QVERIFY(messages.entries[0].question);
    // rig_->work.Monsters 4 and 9 accepted, and monster 11 typed.
    QVERIFY2(messages.entries[0].text.contains(QStringLiteral("(изменено описаний: 3). Восстановить её?")),
             qPrintable(messages.entries[0].text));
    // The question starts with the current date in dd.MM.yyyy form.
    QVERIFY(messages.entries[0].text.startsWith(
        QStringLiteral("Найдена несохранённая работа от ") +
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy"))));
    // The table equals the snapshot, so current texts, saved texts, both notes and every mark came
    // back.
    QCOMPARE(Table::Now(rig_->work), before);
    // The view state comes back too: monster 11, the female page, edit mode and the typed text in
    // its pane.
    QCOMPARE(rig_->view.monster, 11);
    QVERIFY(!rig_->view.malePage);
    QVERIFY(rig_->view.editing);
    QCOMPARE(rig_->view.Pane_(Pane::RusFemale), A("набранный\r\nтекст"));
    QCOMPARE(rig_->view.Pane_(Pane::EngMale), AnsiString("male 11"));
  }

  // A journal written while the state held the list's row brings back the
  // monster of that row, and the journal written after it holds the same
  // bytes (but for the time and this game folder).
  void journalOfTheListRowRestoresItsMonster() {
    RecordingMessages messages;
    auto keeper = Keeper();
    // The folder is created by hand because nothing has written a journal yet in this test.
    QVERIFY(QDir().mkpath(JournalFolder()));
    {
      QFile f(keeper->JournalPath());
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The fixed journal bytes come from the support header and are written as they are.
      QCOMPARE(f.write(JournalOfRow42), JournalOfRow42.size());
    }
    keeper->Begin();
    QCOMPARE(messages.entries.size(), 1);
    // The view ends on monster 41, with that monster's English pane and its accepted male text.
    QCOMPARE(rig_->view.monster, 41);
    QCOMPARE(rig_->view.Pane_(Pane::EngMale), AnsiString("male 41"));
    QCOMPARE(rig_->work.Monsters[41].Text_Rus_Male, AnsiString("m"));
    QVERIFY(rig_->view.editing);
    QVERIFY(!rig_->view.malePage);
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), AnsiString("t"));
    // Flush rewrites the journal from the restored state, which is then read back and compared
    // with the fixed bytes.
    keeper->Flush();
    JournalState written;
    QVERIFY(ReadJournalFile(keeper->JournalPath(), written));
    QCOMPARE(written.gameFolder, dir_.path());
    // The write time and game folder are copied from the fixed state, so these two fields are the
    // only ones excused from the byte comparison.
    written.writtenAt = StateOfRow42().writtenAt;
    written.gameFolder = StateOfRow42().gameFolder;
    QCOMPARE(JournalBytes(written), JournalOfRow42);
  }

  // Nothing unsaved, no journal: after Save, after New, at close.
  void journalGoesWhenNothingIsUnsaved() {
    RecordingMessages messages;
    auto keeper = Keeper();
    keeper->Begin();
    int change = 0;
    // Each call stores a new text so the model is modified, reports the change, flushes, and
    // returns whether the journal exists.
    auto write = [&] {
      SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, "changed " + QByteArray::number(++change));
      keeper->Changed();
      keeper->Flush();
      return QFile::exists(keeper->JournalPath());
    };
    QVERIFY(write());
    rig_->view.dialogAnswers = {{true, Path("saved.dat")}};
    // A successful Save leaves nothing unsaved, so the next Flush removes the journal.
    rig_->editor.Save();
    keeper->Flush();
    QVERIFY(!QFile::exists(keeper->JournalPath()));
    QCOMPARE(rig_->view.dialogFileName, QString());

    QVERIFY(write());
    rig_->editor.New();  // answered Yes
    keeper->Flush();
    QVERIFY(!QFile::exists(keeper->JournalPath()));

    QVERIFY(write());
    rig_->editor.ShowMonster(0);
    rig_->editor.Edit();
    // Accepting the same text again does not undo the earlier unsaved change, so the journal stays
    // after Flush.
    rig_->editor.Accept();  // the same text again: still unsaved
    keeper->Flush();
    QVERIFY(QFile::exists(keeper->JournalPath()));
    // Closed removes the journal even though work is unsaved; closedWorkComesBack shows where that
    // work goes.
    keeper->Closed();
    QVERIFY(!QFile::exists(keeper->JournalPath()));
  }

  // A close answered Yes keeps the unsaved work beside the journal; the next
  // start asks nothing, and the command brings it back as unsaved work.
  void closedWorkComesBack() {
    {
      auto keeper = Keeper();
      keeper->Begin();
      rig_->work.Accept(0, A("закрытый"), AnsiString());
      rig_->view.monster = 1;
      rig_->editor.ShowMonster(1);
      rig_->editor.Edit();
      Type(Pane::RusMale, A("набранный"));
      // Closed with an accepted change and typed text removes the journal and keeps the work under
      // ClosedPath.
      keeper->Closed();
      QVERIFY(!QFile::exists(keeper->JournalPath()));
      QVERIFY(QFile::exists(keeper->ClosedPath()));
    }
    // A restart with a cleared model: Begin asks nothing, because only closed work exists and no
    // journal.
    ClearTranslations(rig_->work);
    rig_->work.Clear();
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    rig_->editor.ShowMonster(0);
    RecordingMessages messages;
    auto keeper = Keeper();
    keeper->Begin();
    QVERIFY(messages.entries.isEmpty());
    // Present changed work: No to the question leaves it as it is.
    rig_->work.Accept(5, A("нынешний"), AnsiString());
    messages.answers = {false};
    QVERIFY(keeper->RestoreClosed());
    QCOMPARE(messages.texts(), QStringList{ContinueQuestion});
    QCOMPARE(rig_->work.Monsters[5].Text_Rus_Male, A("нынешний"));
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, AnsiString());
    messages.answers = {true};
    // With Yes, the closed work replaces the present work as unsaved work, together with the view
    // state: monster 1, edit mode and the typed text.
    QVERIFY(keeper->RestoreClosed());
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("закрытый"));
    QCOMPARE(rig_->work.Monsters[5].Text_Rus_Male, AnsiString());
    QVERIFY(rig_->work.IsModified());
    QCOMPARE(rig_->view.monster, 1);
    QVERIFY(rig_->view.editing);
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("набранный"));
    // After the restore, the journal holds the work, the closed file is gone, and RestoreClosed
    // has nothing left to bring back.
    keeper->Flush();
    QVERIFY(QFile::exists(keeper->JournalPath()));  // the journal now holds it
    QVERIFY(!QFile::exists(keeper->ClosedPath()));
    QVERIFY(!keeper->RestoreClosed());              // nothing more to bring back

    // A close with nothing unsaved keeps nothing and leaves an earlier closed work.
    rig_->editor.Cancel();
    rig_->work.MarkSaved();
    keeper->Closed();
    QVERIFY(!QFile::exists(keeper->ClosedPath()));
  }

  void secondEditorWorksWithoutAJournal() {
    QStringList first, second;
    auto owner = Keeper(&first);
    owner->Begin();
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("первый"));
    owner->Changed();
    owner->Flush();
    // The owner's journal bytes are captured to prove later that the second editor never touches
    // them.
    const QByteArray written = [&] {
      QFile f(owner->JournalPath());
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A second editor and view share the same model and the same folders as the first.
    FakeView otherView;
    Editor other(rig_->work, otherView);
    otherView.editor = &other;
    JournalKeeper guest(otherView, other, dir_.path(), JournalFolder());
    guest.notice = [&second](const QString& text) { second.append(text); };
    RecordingMessages messages;
    // The guest asks nothing, does not own the journal, and gets one notice of its own.
    guest.Begin();
    QVERIFY(messages.entries.isEmpty());  // the journal is the first editor's: no question
    QVERIFY(!guest.Owned());
    QCOMPARE(second, QStringList{QStringLiteral("Журнал ведёт другое окно редактора")});
    // The guest's change, Closed and Flush leave the owner's journal byte for byte the same, and
    // the owner gets no notice.
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("второй"));
    guest.Changed();
    guest.Closed();
    guest.Flush();
    QFile f(owner->JournalPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), written);
    QVERIFY(first.isEmpty());
  }

  void recoveryDeclined_data() {
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("deleted") << true;
    QTest::newRow("kept") << false;
  }
  void recoveryDeclined() {
    QFETCH(bool, deleteIt);
    QString journal;
    {
      auto keeper = Keeper();
      keeper->Begin();
      SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("брошенный"));
      keeper->Changed();
      keeper->Flush();
      journal = keeper->JournalPath();
    }
    ClearTranslations(rig_->work);
    RecordingMessages messages;
    // The first answer is No to restoring; the second answers the delete question with deleteIt.
    messages.answers = {false, deleteIt};
    QStringList notices;
    auto keeper = Keeper(&notices);
    keeper->Begin();
    QCOMPARE(messages.entries.size(), 2);
    QCOMPARE(messages.entries[1].text, QStringLiteral("Удалить несохранённую работу?"));
    QVERIFY(!IsModified(rig_->work));
    // When deleted, the journal is gone and the new keeper owns the journal; when kept, it stays
    // and the keeper does not own it.
    QCOMPARE(QFile::exists(journal), !deleteIt);
    QCOMPARE(keeper->Owned(), deleteIt);
    if (deleteIt) return;
    // Kept for the next start, and not written over by this editor.
    const QDateTime written = QFileInfo(journal).lastModified();
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("новый"));
    keeper->Changed();
    keeper->Closed();
    keeper->Flush();
    QVERIFY(QFile::exists(journal));
    QCOMPARE(QFileInfo(journal).lastModified(), written);
    QCOMPARE(notices.size(), 1);
  }

  void damagedJournalIsPutAside() {
    QString journal;
    QByteArray bytes;
    {
      auto keeper = Keeper();
      keeper->Begin();
      SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("текст"));
      keeper->Changed();
      keeper->Flush();
      journal = keeper->JournalPath();
      QFile f(journal);
      QVERIFY(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    {
      QFile f(journal);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // The file is cut by one byte so that it can no longer be read.
      f.write(bytes.left(bytes.size() - 1));
    }
    ClearTranslations(rig_->work);
    RecordingMessages messages;
    auto keeper = Keeper();
    // Begin shows one Warning and moves the file to a name matching *.damaged-* with its bytes
    // unchanged; the model stays untouched and the keeper takes the journal.
    keeper->Begin();
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    QVERIFY(messages.entries[0].text.startsWith(
        QStringLiteral("Журнал восстановления повреждён и не может быть прочитан.\nОн отложен как ")));
    QVERIFY(!QFile::exists(journal));
    const QStringList aside = QDir(JournalFolder()).entryList({QStringLiteral("*.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QFile f(QDir(JournalFolder()).filePath(aside[0]));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes.left(bytes.size() - 1));
    QVERIFY(!IsModified(rig_->work));
    QVERIFY(keeper->Owned());
  }

  void unwritableJournalSaysSoOnceAndRetries() {
    QStringList notices;
    auto keeper = Keeper(&notices);
    keeper->Begin();
    // A folder at the journal's path makes every write fail.
    QVERIFY(QDir().mkpath(keeper->JournalPath()));  // a folder where the journal goes
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("раз"));
    keeper->Changed();
    // Two failed flushes give a single notice.
    keeper->Flush();
    keeper->Changed();
    keeper->Flush();
    QCOMPARE(notices, QStringList{QStringLiteral("Журнал восстановления недоступен")});
    // Once the folder is removed, the next Flush writes the journal and sends an empty notice,
    // which clears the earlier one.
    QVERIFY(QDir().rmdir(keeper->JournalPath()));
    keeper->Changed();
    keeper->Flush();
    QVERIFY(QFile::exists(keeper->JournalPath()));
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.last(), QString());  // the notice is cleared again
  }

  // Steady typing without a pause is journalled TypingDelay after its first
  // key, not only once the keys stop.
  void steadyTypingIsJournalled() {
    auto keeper = Keeper();
    keeper->Begin();
    // The timer is set to 100 ms, and keys then come every 10 ms for about a second, each followed
    // by Typed, so there is no pause as long as the timer's interval.
    keeper->TypingTimer().setInterval(100);
    rig_->editor.Edit();
    QElapsedTimer clock;
    clock.start();
    for (int key = 0; clock.elapsed() < 1000; ++key) {
      Type(Pane::RusMale, "typed " + QByteArray::number(key));
      keeper->Typed();
      QTest::qWait(10);
    }
    keeper->Flush();
    QVERIFY(QFile::exists(keeper->JournalPath()));
  }

  // A journal that cannot be kept at start-up (a file in the data folder's
  // place) is taken on a change once it can be.
  void unavailableJournalIsTriedAgainOnTheNextChange() {
    QStringList notices;
    // A plain file at the journal folder's path stops the folder from being created.
    QFile blocker(JournalFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto keeper = Keeper(&notices);
    keeper->Begin();
    // Begin cannot take the journal, so it gives one notice; a change while the path is still
    // blocked does not make the keeper own it.
    QVERIFY(!keeper->Owned());
    QCOMPARE(notices, QStringList{QStringLiteral("Журнал восстановления недоступен")});
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("раз"));
    keeper->Changed();
    keeper->Flush();
    QVERIFY(!keeper->Owned());
    // Once the blocking file is removed, Typed alone with a 1 ms timer retries. QTRY_VERIFY waits
    // for ownership, and the notice is cleared with an empty text.
    QVERIFY(QFile::remove(JournalFolder()));
    rig_->editor.Edit();
    Type(Pane::RusMale, A("два"));
    keeper->TypingTimer().setInterval(1);
    keeper->Typed();  // typing alone tries again
    QTRY_VERIFY(keeper->Owned());
    keeper->Flush();
    QVERIFY(QFile::exists(keeper->JournalPath()));
    QCOMPARE(notices.last(), QString());
  }

  // A lock left by no live editor of this machine never hides the journal:
  // one whose editor cannot be checked is asked about, a FIFO or a folder
  // in its place is passed by.
  void leftOverLockNeverHidesTheJournal_data() {
    // take answers the first question, question is the text expected in the lock question (empty
    // when none is expected), and owned is whether the new keeper should own the journal.
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("take");
    QTest::addColumn<QString>("question");  // asked before the journal is offered
    QTest::addColumn<bool>("owned");
    QTest::newRow("another computer, taken") << "host" << true << "занят редактором на компьютере far-away." << true;
    QTest::newRow("another computer, left") << "host" << false << "занят редактором на компьютере far-away." << false;
    QTest::newRow("garbage") << "garbage" << true << "занят неизвестным редактором." << true;
    QTest::newRow("folder") << "folder" << true << QString() << false;
    QTest::newRow("FIFO") << "fifo" << true << QString() << false;
  }
  void leftOverLockNeverHidesTheJournal() {
    QFETCH(QString, lock);
    QFETCH(bool, take);
    QFETCH(QString, question);
    QFETCH(bool, owned);
    QString journal;
    {
      auto keeper = Keeper();
      keeper->Begin();
      SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("оставленный"));
      keeper->Changed();
      keeper->Flush();
      journal = keeper->JournalPath();
    }
    // The lock sits beside the journal, at the journal's path with ".lock" added.
    const QString lockPath = journal + QStringLiteral(".lock");
    QVERIFY(!QFile::exists(lockPath));
    if (lock == QStringLiteral("folder")) {
      QVERIFY(QDir().mkpath(lockPath));
    } else if (lock == QStringLiteral("fifo")) {
      QCOMPARE(mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    } else {
      QFile f(lockPath);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // In the host row, the lock's third line is the computer name that the expected question
      // repeats.
      f.write(lock == QStringLiteral("host") ? "4242\nmonster-editor\nfar-away\n" : "\x01\x02 not a lock");
    }
    ClearTranslations(rig_->work);
    // begin returns an empty string on success or a description of the first check that failed, so
    // the FIFO row can run it in a child and report only an exit code.
    const auto begin = [&]() -> QString {
      RecordingMessages messages;
      // take answers the first question and Yes answers the next.
      messages.answers = {take, true};
      QStringList notices;
      auto keeper = Keeper(&notices);
      keeper->Begin();
      QStringList asked = messages.texts();
      // When a lock question is expected, it must come first and end with the take question; it is
      // removed from asked so that asked[0] is the next message.
      if (!question.isEmpty()) {
        if (asked.isEmpty() || !asked.takeFirst().contains(question) ||
            !messages.texts()[0].endsWith(QStringLiteral("Взять журнал?")))
          return QStringLiteral("no question about the lock: ") + messages.texts().join(QLatin1Char('|'));
      }
      // The journal counts as offered when the next message is the recovery question, and it must
      // be offered exactly when the lock is taken.
      const bool offered = !asked.isEmpty() && asked[0].startsWith(QStringLiteral("Найдена несохранённая работа"));
      if (offered != take) return QStringLiteral("journal offered: %1").arg(offered);
      if (take && rig_->work.Monsters[0].Text_Rus_Male != A("оставленный")) return QStringLiteral("not restored");
      if (keeper->Owned() != owned) return QStringLiteral("owned: %1").arg(keeper->Owned());
      // A keeper that does not own the journal must have said so with a notice.
      if (!owned && notices.isEmpty()) return QStringLiteral("no notice");
      return QString();
    };
    if (lock == QStringLiteral("fifo")) {
      // Opening a FIFO waits for a writer: in a child, so a hang fails.
      QCOMPARE(ExitCodeInChild([&] { return begin().isEmpty() ? 0 : 1; }), 0);
      return;
    }
    const QString failure = begin();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  // The journal names its game folder: one of another folder found under
  // this folder's name is asked about as such.
  void journalOfAnotherGameFolderIsAskedAbout() {
    QString journal;
    {
      auto keeper = Keeper();
      journal = keeper->JournalPath();
    }
    JournalState state;
    // A journal naming another game folder, with one record for monster 4, is written with
    // SaveJournal.
    state.writtenAt = QDateTime::currentMSecsSinceEpoch();
    state.gameFolder = QStringLiteral("/elsewhere/game");
    state.records.append({4, A("чужой"), {}, {}, {}});
    QVERIFY(QDir().mkpath(JournalFolder()));
    QVERIFY(SaveJournal(journal, state));
    RecordingMessages messages;
    // Both questions are answered No: the first names the other folder with native separators and
    // asks to restore here, and nothing is applied.
    messages.answers = {false, false};
    auto keeper = Keeper();
    keeper->Begin();
    QCOMPARE(messages.entries.size(), 2);
    QVERIFY2(messages.entries[0].text.contains(QStringLiteral("в другой папке игры:\n") +
                                               QDir::toNativeSeparators(state.gameFolder)),
             qPrintable(messages.entries[0].text));
    QVERIFY(messages.entries[0].text.endsWith(QStringLiteral("Восстановить её здесь?")));
    QVERIFY(rig_->work.Monsters[4].Text_Rus_Male.isEmpty());
    QVERIFY(QFile::exists(journal));  // kept, not applied
  }

  // A typed, unaccepted description is counted in the recovery question.
  void recoveryQuestionCountsTypedText() {
    {
      auto keeper = Keeper();
      keeper->Begin();
      rig_->editor.Edit();
      Type(Pane::RusMale, A("только набранный"));
      // Only typed text, nothing accepted: the recovery question counts 1 description.
      keeper->Changed();
      keeper->Flush();
    }
    ClearTranslations(rig_->work);
    // The fresh view shows no monster before Begin, yet the restored pane holds the typed text.
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    RecordingMessages messages;
    auto keeper = Keeper();
    keeper->Begin();
    QCOMPARE(messages.entries.size(), 1);
    QVERIFY2(messages.entries[0].text.contains(QStringLiteral("(изменено описаний: 1)")),
             qPrintable(messages.entries[0].text));
    QCOMPARE(rig_->view.Pane_(Pane::RusMale), A("только набранный"));
  }

  // A typed pane over the journal's limit is left out, with a notice, and
  // the rest of the work is journalled.
  void overlongTypedPaneIsLeftOut() {
    QStringList notices;
    {
      auto keeper = Keeper(&notices);
      keeper->Begin();
      SetField(rig_->work, 6, &MonsterRecord::Text_Rus_Male, A("принятый"));
      rig_->editor.Edit();
      // The male pane gets one character more than JournalTextLimit, while the female pane holds a
      // short text.
      Type(Pane::RusMale, AnsiString(JournalTextLimit + 1, 'x'));
      Type(Pane::RusFemale, A("самка"));
      keeper->Changed();
      keeper->Flush();
      // There is one notice naming the limit, and the journal still holds monster 6's record and
      // the female typing, but no male typing.
      QCOMPARE(notices.size(), 1);
      QVERIFY2(notices[0].contains(QString::number(JournalTextLimit)), qPrintable(notices[0]));
      JournalState state;
      QVERIFY(ReadJournalFile(keeper->JournalPath(), state));
      QCOMPARE(state.records.size(), 1);
      QCOMPARE(state.records[0].textMale, A("принятый"));
      QVERIFY(state.typedMale.isEmpty());  // monster 1's accepted text
      QCOMPARE(state.typedFemale, A("самка"));
      // After shortening the male pane, the next Flush journals it and clears the notice with an
      // empty text.
      Type(Pane::RusMale, A("короткий"));
      keeper->Changed();
      keeper->Flush();
      QCOMPARE(notices.last(), QString());
      QVERIFY(ReadJournalFile(keeper->JournalPath(), state));
      QCOMPARE(state.typedMale, A("короткий"));
    }
  }

  // Save over a file another program changed since it was opened.
  void saveAsksBeforeWritingOverAnUnseenChange_data() {
    // change names what happens to the file between the two saves, answer is the reply to the
    // overwrite question, and asked is whether that question is expected.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("unchanged") << QString() << true << false;
    QTest::newRow("rewritten, Yes") << QStringLiteral("rewrite") << true << true;
    QTest::newRow("rewritten, No") << QStringLiteral("rewrite") << false << true;
    QTest::newRow("same size and time, other bytes") << QStringLiteral("bytes") << false << true;
    QTest::newRow("deleted") << QStringLiteral("delete") << true << false;
    QTest::newRow("saved elsewhere") << QStringLiteral("elsewhere") << true << false;
  }
  void saveAsksBeforeWritingOverAnUnseenChange() {
    QFETCH(QString, change);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    const QString file = Path("shared.dat");
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("первое"));
    rig_->view.dialogAnswers = {{true, file}};
    auto keeper = Keeper();
    // The first Save writes the file and gives the bytes and time that the second Save is checked
    // against.
    rig_->editor.Save();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray mine = f.readAll();
    f.close();
    // The modification time is kept for the "bytes" row, which sets it back after rewriting.
    const QDateTime time = QFileInfo(file).lastModified();
    QByteArray theirs = mine;
    if (change == QStringLiteral("rewrite")) {
      theirs += "other";
    } else if (change == QStringLiteral("bytes")) {
      // Flips the lowest bit of the sixth byte from the end, so the size stays the same while the
      // content differs.
      theirs[theirs.size() - 6] = char(theirs[theirs.size() - 6] ^ 1);
    }
    if (change == QStringLiteral("delete")) {
      QVERIFY(QFile::remove(file));
    } else if (theirs != mine) {
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(theirs);
      f.close();
      if (change == QStringLiteral("bytes")) {
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Setting the old time back leaves only the bytes to show the change.
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        f.close();
      }
    }
    SetField(rig_->work, rig_->view.monster, &MonsterRecord::Text_Rus_Male, A("второе"));
    RecordingMessages messages;
    messages.answers = {answer};
    // The "elsewhere" row saves to another file, which asks nothing.
    rig_->view.dialogAnswers = {{true, change == QStringLiteral("elsewhere") ? Path("other.dat") : file}};
    rig_->editor.Save();
    QCOMPARE(messages.entries.size(), asked ? 1 : 0);
    if (asked) {
      QCOMPARE(messages.entries[0].text,
               QStringLiteral("Файл изменён другой программой после загрузки. Перезаписать его?"));
      QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    }
    // A Yes, or no question at all, saves and leaves the model unmodified; a No writes nothing and
    // the file keeps the other program's bytes.
    QCOMPARE(IsModified(rig_->work), !answer);
    if (!answer) {
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), theirs);
    }
  }
};

// The slots run under a QCoreApplication, whose event loop lets the typing timers fire while
// QTRY_VERIFY and qWait spin it.
QTEST_GUILESS_MAIN(EditorTest)
#include "editor_test.moc"
