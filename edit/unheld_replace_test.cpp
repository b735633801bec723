// "Заменить непередаваемые знаки во всех описаниях" over the work model, and
// its undo shared with replace-all.

#include <QSignalSpy>
#include <QTest>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/find_replace.h"
#include "edit/unheld_replace.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/fake_view.h"
#include "tests/support/recording_messages.h"

namespace {

AnsiString A(const char16_t* text) { return UnicodeToAnsi(QString::fromUtf16(text)); }

class Navigation final : public NavigationView {
 public:
  void SetMalePageActive(bool) override {}
  void SelectInPane(Pane, qsizetype, qsizetype) override {}
  void ShowNotice(const QString& text) override { notices.append(text); }
  QStringList notices;
};

}  // namespace

class UnheldReplaceTest : public QObject {
  Q_OBJECT

  FakeView view_;
  Editor editor_{view_};
  Navigation navigation_;
  UnheldReplace unheld_{editor_, view_, navigation_};
  FindReplace find_{editor_, view_, navigation_};

 private Q_SLOTS:
  void init() {
    Work().Clear();
    for (int i = 0; i < MonsterCount; ++i) Work().SetGameTexts(i, "monster", "", "He", "She");
    view_ = FakeView();
    view_.editor = &editor_;
    navigation_.notices.clear();
    // Monster 0: both texts, one of them also plain; monster 2: one
    // character; the fixed monster and the note.
    Work().Accept(0, A(u"«Кот» — зверь…"), A(u"кошка"));
    Work().Accept(2, "", A(u"• пункт"));
    Work().Accept(FixedMonster, A(u"— игра"), "");
    Work().SetNote(A(u"Перевод — я…"));
    Work().MarkSaved();
    view_.monster = 0;
    editor_.ShowMonster(0);
  }

  void countsAsksAndReplacesAsAccepted() {
    RecordingMessages messages;
    QSignalSpy texts(&Work(), &WorkModel::textsChanged);
    QSignalSpy note(&Work(), &WorkModel::noteChanged);
    // « » — … • — …, the fixed monster's left out.
    QCOMPARE(unheld_.ReplaceAll(), 7);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Знаков не для файла: 7, текстов: 3.\nЗаменить все?")});
    QCOMPARE(Monsters[0].Text_Rus_Male, A(u"\"Кот\" - зверь..."));
    QCOMPARE(Monsters[0].Text_Rus_Female, A(u"кошка"));
    QCOMPARE(Monsters[2].Text_Rus_Female, A(u"* пункт"));
    QCOMPARE(Monsters[FixedMonster].Text_Rus_Male, A(u"— игра"));
    QCOMPARE(Work().Note(), A(u"Перевод - я..."));
    // Saved texts stay: the changes are unsaved, as after Accept.
    QCOMPARE(Monsters[0].Saved_Rus_Male, A(u"«Кот» — зверь…"));
    QVERIFY(Work().IsModified());
    QCOMPARE(texts.size(), 1);  // one step
    QCOMPARE(note.size(), 1);
    QCOMPARE(view_.panes[int(Pane::RusMale)], A(u"\"Кот\" - зверь..."));  // the current monster shown again
    QCOMPARE(unheld_.ReplaceAll(), 0);  // nothing left
  }

  void undoPutsBackExactlyThroughReplacesUndo() {
    RecordingMessages messages;
    const WorkSnapshot before = Work().Snapshot();
    QCOMPARE(unheld_.ReplaceAll(), 7);
    QVERIFY(find_.CanUndoReplace());
    find_.UndoReplace();
    QVERIFY(Work().Snapshot() == before);
    QCOMPARE(view_.panes[int(Pane::RusMale)], A(u"«Кот» — зверь…"));
    QVERIFY(!find_.CanUndoReplace());

    // A note typed after it ends the undo, as a text accepted does.
    QCOMPARE(unheld_.ReplaceAll(), 7);
    Work().SetNote(A(u"другой"));
    QVERIFY(!find_.CanUndoReplace());
  }

  // The last replacement of either command is the one undone, once.
  void replaceAllAfterItTakesTheUndo() {
    RecordingMessages messages;
    QCOMPARE(unheld_.ReplaceAll(), 7);
    const WorkSnapshot replaced = Work().Snapshot();
    QCOMPARE(find_.ReplaceAll(QStringLiteral("кошка"), QStringLiteral("кот")), 1);
    find_.UndoReplace();
    QVERIFY(Work().Snapshot() == replaced);
    QVERIFY(!find_.CanUndoReplace());
  }

  void nothingToReplaceNoOrEditing_data() {
    QTest::addColumn<QString>("case_");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("answered No") << "no";
    QTest::newRow("edit mode") << "editing";
    QTest::newRow("a text at its limit") << "limit";
    QTest::newRow("the note at its limit") << "note limit";
  }
  void nothingToReplaceNoOrEditing() {
    QFETCH(QString, case_);
    RecordingMessages messages;
    if (case_ == "nothing") {
      Work().Clear();
    } else if (case_ == "no") {
      messages.answers = {false};
    } else if (case_ == "editing") {
      view_.editing = true;
    } else if (case_ == "limit") {
      Work().Accept(9, AnsiString(DescriptionLimit - 2, 'a') + A(u"…"), "");
    } else {
      Work().SetNote(AnsiString(CopyrightLimit - 1, 'a') + A(u"…"));
    }
    const WorkSnapshot before = Work().Snapshot();
    QCOMPARE(unheld_.ReplaceAll(), 0);
    QVERIFY(Work().Snapshot() == before);
    QVERIFY(!find_.CanUndoReplace());
    if (case_ == "nothing") {
      QVERIFY(messages.entries.isEmpty());
      QCOMPARE(navigation_.notices,
               QStringList{QStringLiteral("Знаков не для файла в описаниях и строке «От автора» нет")});
    } else if (case_ == "editing") {
      QVERIFY(messages.entries.isEmpty());
    } else if (case_.contains("limit")) {
      QCOMPARE(messages.entries.size(), 1);
      QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    }
  }
};

QTEST_GUILESS_MAIN(UnheldReplaceTest)
#include "unheld_replace_test.moc"
