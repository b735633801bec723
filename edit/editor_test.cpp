#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "data/monster_table.h"
#include "edit/editor.h"
#include "edit/multiline.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/fake_view.h"
#include "tests/support/recording_messages.h"
#include "tests/support/translation_bytes.h"

namespace {

const QString ContinueQuestion = QStringLiteral("Данные были изменены. Продолжить?");
const QString ExitQuestion = QStringLiteral("Данные были изменены. Выйти?");
const QString TooLong = QStringLiteral(
    "Длина описания превышает максимально допустимую.\nСократите описание как минимум до 8191 символов.");
const QString NoteTooLong = QStringLiteral(
    "Длина строки \"От автора\" превышает максимально допустимую.\n"
    "Сократите строку как минимум до 127 символов.");
const QString Refusal = QStringLiteral(
    "Описание этого монстра обрабатывается игрой отдельно,\nи его нельзя редактировать.");


// An ANSI text from a UTF-8 literal.
AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

  FakeView view_;
  Editor editor_{view_};
  QTemporaryDir dir_;

  MonsterRecord& Current() { return Monsters[view_.row - 1]; }
  void Type(Pane pane, const AnsiString& text) { view_.Pane_(pane) = text; }
  QString Path(const char* name) { return dir_.filePath(QLatin1String(name)); }

 private Q_SLOTS:
  void init() {
    ClearTranslations();
    for (int i = 0; i < MonsterCount; ++i) {
      Monsters[i].Name_Eng = "monster " + QByteArray::number(i);
      Monsters[i].Text_Eng_Male = "male " + QByteArray::number(i);
      Monsters[i].Text_Eng_Female = "female " + QByteArray::number(i);
    }
    view_ = FakeView();
    view_.editor = &editor_;
    editor_.SelectMonster(1);
  }

  void selectFillsAllFourPanes() {
    Monsters[11].Text_Rus_Male = A("самец\nвторая");
    Monsters[11].Text_Rus_Female = A("самка");
    editor_.SelectMonster(12);
    QCOMPARE(view_.Pane_(Pane::EngMale), AnsiString("male 11"));
    QCOMPARE(view_.Pane_(Pane::EngFemale), AnsiString("female 11"));
    QCOMPARE(view_.Pane_(Pane::RusMale), A("самец\r\nвторая"));
    QCOMPARE(view_.Pane_(Pane::RusFemale), A("самка"));
    editor_.SelectMonster(0);  // the header row leaves the panes alone
    QCOMPARE(view_.Pane_(Pane::EngMale), AnsiString("male 11"));
  }

  void editRefusesTheFixedMonster() {
    RecordingMessages messages;
    view_.row = FixedMonster + 1;
    QCOMPARE(view_.row, 374);
    editor_.Edit();
    QCOMPARE(messages.texts(), QStringList{Refusal});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Information);
    QVERIFY(!view_.editing);
    view_.row = 373;
    editor_.Edit();
    QVERIFY(view_.editing);
  }

  void editFocusesThePaneOfTheActivePage_data() {
    QTest::addColumn<bool>("malePage");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Male") << true << QStringLiteral("RusMale");
    QTest::newRow("Female") << false << QStringLiteral("RusFemale");
  }
  void editFocusesThePaneOfTheActivePage() {
    QFETCH(bool, malePage);
    QFETCH(QString, focus);
    view_.malePage = malePage;
    editor_.Edit();
    QVERIFY(view_.editing);
    QCOMPARE(view_.focus, focus);
  }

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
    view_.row = 5;
    editor_.Edit();
    view_.calls.clear();
    Type(Pane::RusMale, AnsiString(male, 'm'));
    Type(Pane::RusFemale, AnsiString(female, 'f'));
    editor_.Accept();
    if (stored) {
      QVERIFY(messages.entries.isEmpty());
      QCOMPARE(Current().Text_Rus_Male, AnsiString(male, 'm'));
      QCOMPARE(Current().Text_Rus_Female, AnsiString(female, 'f'));
      QCOMPARE(view_.calls, (QStringList{QStringLiteral("view"), QStringLiteral("repaint"), QStringLiteral("focus")}));
      QCOMPARE(StateOf(Current()), male || female ? RecordState::Modified : RecordState::None);
    } else {
      QCOMPARE(messages.texts(), QStringList{TooLong});
      QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
      QVERIFY(view_.editing);
      QVERIFY(Current().Text_Rus_Male.isEmpty() && Current().Text_Rus_Female.isEmpty());
      QVERIFY(view_.calls.isEmpty());
    }
  }

  void acceptGivesThePanesTheirStoredTextsAgain() {
    editor_.Edit();
    Type(Pane::RusMale, A("одна\r\nдве"));
    editor_.Accept();
    QCOMPARE(Current().Text_Rus_Male, A("одна\r\nдве"));
    QCOMPARE(view_.Pane_(Pane::RusMale), A("одна\r\nдве"));
    QCOMPARE(view_.focus, QStringLiteral("Grid"));
  }

  void cancelShowsTheCurrentTextsAgain() {
    Current().Text_Rus_Male = A("принятый");
    editor_.SelectMonster(1);
    editor_.Edit();
    Type(Pane::RusMale, A("набранный"));
    editor_.Cancel();
    QVERIFY(!view_.editing);
    QCOMPARE(view_.Pane_(Pane::RusMale), A("принятый"));
    QCOMPARE(Current().Text_Rus_Male, A("принятый"));
    QCOMPARE(view_.focus, QStringLiteral("Grid"));
  }

  void restoreThenAcceptOrCancel_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("then Accept") << true;
    QTest::newRow("then Cancel") << false;
  }
  void restoreThenAcceptOrCancel() {
    QFETCH(bool, accept);
    Current().Saved_Rus_Male = A("сохранённый\r\nтекст");
    Current().Saved_Rus_Female = A("она");
    Current().Text_Rus_Male = A("принятый");
    Current().Text_Rus_Female = A("она");
    editor_.SelectMonster(1);
    editor_.Edit();
    Type(Pane::RusMale, A("набранный"));
    editor_.Restore();
    QVERIFY(view_.editing);
    QCOMPARE(view_.Pane_(Pane::RusMale), A("сохранённый\r\nтекст"));
    QCOMPARE(Current().Text_Rus_Male, A("принятый"));  // nothing stored yet
    if (accept) {
      editor_.Accept();
      QCOMPARE(StateOf(Current()), RecordState::Present);
      QVERIFY(!IsModified());
    } else {
      editor_.Cancel();
      QCOMPARE(view_.Pane_(Pane::RusMale), A("принятый"));
      QCOMPARE(StateOf(Current()), RecordState::Modified);
    }
  }

  void newAsksWithoutIconAndKeepsTheMode() {
    RecordingMessages messages;
    Current().Text_Rus_Male = A("принятый");
    editor_.SelectMonster(1);
    editor_.Edit();
    messages.answers = {false};
    editor_.New();
    QCOMPARE(messages.texts(), QStringList{ContinueQuestion});
    QCOMPARE(messages.entries[0].icon, MessageIcon::None);
    QVERIFY(messages.entries[0].question);
    QCOMPARE(Current().Text_Rus_Male, A("принятый"));

    messages.answers = {true};
    CurrentCopyright().SetCopyrightText(A("автор"));
    editor_.New();
    QVERIFY(!IsModified());
    QVERIFY(Current().Text_Rus_Male.isEmpty());
    QVERIFY(CurrentCopyright().CopyrightText().isEmpty());
    QVERIFY(view_.Pane_(Pane::RusMale).isEmpty());
    QVERIFY(view_.editing);
    QVERIFY(view_.repaints > 0);
  }

  void nothingChangedAsksNothing() {
    RecordingMessages messages;
    QVERIFY(editor_.CanClose());
    editor_.New();
    editor_.Edit();  // editing, nothing typed
    QVERIFY(editor_.CanClose());
    QVERIFY(messages.entries.isEmpty());
  }

  // Stored texts whose line breaks are not CR LF (a file may hold any) show
  // in the panes rewritten; that alone is no typing.
  void rewrittenLineBreaksAreNoTyping() {
    Current().Text_Rus_Male = Current().Saved_Rus_Male = "one\ntwo\rthree";
    Current().Text_Rus_Female = Current().Saved_Rus_Female = "\n\r";
    editor_.SelectMonster(1);
    editor_.Edit();
    RecordingMessages messages;
    QVERIFY(editor_.CanClose());
    editor_.New();
    QVERIFY(messages.entries.isEmpty());
    QCOMPARE(view_.dialogsRun, QStringList());
    // A real change to such a text still asks.
    Current().Text_Rus_Male = Current().Saved_Rus_Male = "one\ntwo";
    editor_.SelectMonster(1);
    Type(Pane::RusMale, "one\r\ntwo!");
    messages.answers = {false};
    QVERIFY(!editor_.CanClose());
    QCOMPARE(messages.texts(), QStringList{ExitQuestion});
  }

  // Text typed but not accepted is never dropped without a question.
  void typedTextIsGuarded_data() {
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
    editor_.Edit();
    Type(Pane::RusFemale, A("набранный"));
    QVERIFY(!IsModified());
    messages.answers = {false};
    bool closed = false;
    if (command == QLatin1String("close")) closed = editor_.CanClose();
    if (command == QLatin1String("new")) editor_.New();
    if (command == QLatin1String("open")) editor_.Open();
    QCOMPARE(messages.texts(), QStringList{question});
    QCOMPARE(int(messages.entries[0].icon), icon);
    QVERIFY(!closed);
    QCOMPARE(view_.Pane_(Pane::RusFemale), A("набранный"));
    QVERIFY(view_.dialogsRun.isEmpty());
  }

  void closeGuardAsksWhenAcceptedWorkIsUnsaved() {
    RecordingMessages messages;
    Current().Text_Rus_Male = A("принятый");
    messages.answers = {false, true};
    QVERIFY(!editor_.CanClose());
    QVERIFY(editor_.CanClose());
    QCOMPARE(messages.texts(), (QStringList{ExitQuestion, ExitQuestion}));
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
  }

  void openSetsTheDirectoryEvenWhenCancelled() {
    RecordingMessages messages;
    view_.dialogAnswers = {{false, QStringLiteral("/some/folder/x.dat")}};
    editor_.Open();
    QCOMPARE(view_.dialogsRun, QStringList{QStringLiteral("open")});
    QCOMPARE(view_.directory[int(FileDialogKind::Open)], QStringLiteral("/some/folder"));
    QVERIFY(messages.entries.isEmpty());
  }

  void openLoadsAndRefillsThePanes() {
    Monsters[0].Text_Rus_Male = A("из файла");
    Monsters[9].Text_Rus_Female = A("десятый");
    CurrentCopyright().SetCopyrightText(A("автор"));
    SaveTranslations(Path("work.dat"));
    ClearTranslations();
    Monsters[3].Text_Rus_Male = A("потеряется");
    RecordingMessages messages;
    messages.answers = {true};
    view_.dialogAnswers = {{true, Path("work.dat")}};
    editor_.Open();
    QCOMPARE(messages.texts(), QStringList{ContinueQuestion});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    QVERIFY(!IsModified());
    QCOMPARE(Monsters[9].Saved_Rus_Female, A("десятый"));
    QVERIFY(Monsters[3].Text_Rus_Male.isEmpty());
    QCOMPARE(CurrentCopyright().CopyrightText(), A("автор"));
    QCOMPARE(view_.Pane_(Pane::RusMale), A("из файла"));
    QCOMPARE(view_.directory[int(FileDialogKind::Open)], dir_.path());
  }

  void openFailing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("keepsFirst");
    // Result 0: a wrong version. Result 1: a good record, then an index out of range.
    QTest::newRow("result 0") << Bytes().Header(14).Str("").End().data << false;
    QTest::newRow("result 1") << Bytes().Header().Str("").Record(2, A("ю"), "").I16(MonsterCount).I16(0).data
                              << true;
  }
  void openFailing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, keepsFirst);
    QFile f(Path("bad.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    CurrentCopyright().SetCopyrightText("");
    RecordingMessages messages;
    view_.dialogAnswers = {{true, Path("bad.dat")}};
    editor_.Open();
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(Monsters[2].Text_Rus_Male.isEmpty(), !keepsFirst);
    for (int i = 3; i < MonsterCount; ++i) QVERIFY(Monsters[i].Text_Rus_Male.isEmpty());
    QVERIFY(!IsModified());
  }

  void saveRefusesALongNoteBeforeAnyDialog() {
    RecordingMessages messages;
    CurrentCopyright().SetCopyrightText(AnsiString(128, 'a'));
    editor_.Save();
    QCOMPARE(messages.texts(), QStringList{NoteTooLong});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QVERIFY(view_.dialogsRun.isEmpty());
    CurrentCopyright().SetCopyrightText(AnsiString(127, 'a'));
    view_.dialogAnswers = {{true, Path("note.dat")}};
    editor_.Save();
    QCOMPARE(view_.dialogsRun, QStringList{QStringLiteral("save")});
    QVERIFY(QFile::exists(Path("note.dat")));
  }

  void saveWhileTypingWritesTheAcceptedTexts() {
    Current().Text_Rus_Male = A("принятый");
    editor_.SelectMonster(1);
    editor_.Edit();
    Type(Pane::RusMale, A("набранный"));
    view_.dialogAnswers = {{true, Path("typing.dat")}};
    const int repaints = view_.repaints;
    editor_.Save();
    QVERIFY(view_.editing);
    QCOMPARE(view_.Pane_(Pane::RusMale), A("набранный"));
    QCOMPARE(view_.repaints, repaints + 1);
    QCOMPARE(view_.directory[int(FileDialogKind::Save)], dir_.path());
    ClearTranslations();
    QCOMPARE(LoadTranslations(Path("typing.dat")), 1);
    QCOMPARE(Monsters[0].Text_Rus_Male, A("принятый"));
  }

  void saveCancelledWritesNothing() {
    Current().Text_Rus_Male = A("принятый");
    view_.dialogAnswers = {{false, Path("never.dat")}};
    editor_.Save();
    QVERIFY(!QFile::exists(Path("never.dat")));
    QCOMPARE(view_.directory[int(FileDialogKind::Save)], dir_.path());
    QVERIFY(IsModified());
  }

  void search() {
    Monsters[0].Name_Eng = "Giant rat";
    Monsters[1].Name_Eng = "giant spider";
    Monsters[2].Name_Eng = "Goblin";
    view_.row = 50;
    editor_.Search(QStringLiteral("G"));
    QCOMPARE(view_.row, 1);
    editor_.Search(QStringLiteral("Go"));  // each letter searches from the first monster
    QCOMPARE(view_.row, 3);
    editor_.Search(QStringLiteral("GIANT S"));
    QCOMPARE(view_.row, 2);
    const int selections = view_.selections;
    editor_.Search(QStringLiteral("giant sx"));  // no match: the row stays
    QCOMPARE(view_.row, 2);
    editor_.Search(QStringLiteral("GIANT SPIDER"));  // already current: no event
    QCOMPARE(view_.selections, selections);
    QCOMPARE(view_.Pane_(Pane::EngMale), AnsiString("male 1"));
    editor_.Search(QString());
    QCOMPARE(view_.row, 1);
    editor_.Search(QStringLiteral("monster 41"));
    QCOMPARE(view_.row, 42);
  }
};

QTEST_GUILESS_MAIN(EditorTest)
#include "editor_test.moc"
