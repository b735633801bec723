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

// Converts a UTF-16 literal into the code-page text the model stores, so expected values compare
// byte for byte with what the model holds.
AnsiString A(const char16_t* text) { return UnicodeToAnsi(QString::fromUtf16(text)); }

// Ignores page switches and selections and only records notices, so a test can check the notice
// shown when there is nothing to replace.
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

  // What each test works on, made afresh before it: its own document first.
  struct Rig {
    WorkModel work;
    FakeView view;
    // Members are built in declaration order, so editor follows work and view, and unheld and find
    // follow editor and navigation, each taking them by reference.
    Editor editor{work, view};
    Navigation navigation;
    UnheldReplace unheld{editor, view, navigation};
    FindReplace find{editor, view, navigation};
  };
  // Made here too so rig_ is never null; init replaces it before each test, so no history, undo or
  // notice carries over.
  std::unique_ptr<Rig> rig_ = std::make_unique<Rig>();

 private Q_SLOTS:
  void init() {
    rig_ = std::make_unique<Rig>();
    for (int i = 0; i < MonsterCount; ++i) rig_->work.SetGameTexts(i, "monster", "", "He", "She");
    // A fresh FakeView drops what the last test left in it, so the editor pointer is set again
    // after the assignment.
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    rig_->navigation.notices.clear();
    // Monster 0: both texts, one of them also plain; monster 2: one
    // character; the fixed monster and the note.
    rig_->work.Accept(0, A(u"«Кот» — зверь…"), A(u"кошка"));
    rig_->work.Accept(2, "", A(u"• пункт"));
    rig_->work.Accept(FixedMonster, A(u"— игра"), "");
    rig_->work.SetNote(A(u"Перевод — я…"));
    // Makes these texts the saved ones, so a replacement afterwards shows as unsaved while the
    // Saved_ fields keep the originals.
    rig_->work.MarkSaved();
    rig_->view.monster = 0;
    // Puts monster 0 in the panes, so the test can see them redrawn after the replacement.
    rig_->editor.ShowMonster(0);
  }

  void countsAsksAndReplacesAsAccepted() {
    RecordingMessages messages;
    QSignalSpy texts(&rig_->work, &WorkModel::textsChanged);
    QSignalSpy note(&rig_->work, &WorkModel::noteChanged);
    // « » — … • — …, the fixed monster's left out.
    QCOMPARE(rig_->unheld.ReplaceAll(), 7);
    // The single question gives both counts; the three texts are monster 0's male text, monster
    // 2's female text and the note.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Знаков не для файла: 7, текстов: 3.\nЗаменить все?")});
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A(u"\"Кот\" - зверь..."));
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Female, A(u"кошка"));
    QCOMPARE(rig_->work.Monsters[2].Text_Rus_Female, A(u"* пункт"));
    QCOMPARE(rig_->work.Monsters[FixedMonster].Text_Rus_Male, A(u"— игра"));
    QCOMPARE(rig_->work.Note(), A(u"Перевод - я..."));
    // Saved texts stay: the changes are unsaved, as after Accept.
    QCOMPARE(rig_->work.Monsters[0].Saved_Rus_Male, A(u"«Кот» — зверь…"));
    QVERIFY(rig_->work.IsModified());
    // All texts change in one step, so textsChanged fires once rather than once per monster.
    QCOMPARE(texts.size(), 1);  // one step
    QCOMPARE(note.size(), 1);
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], A(u"\"Кот\" - зверь..."));  // the current monster shown again
    // A second run finds nothing, returns 0 and pushes no step.
    QCOMPARE(rig_->unheld.ReplaceAll(), 0);  // nothing left
  }

  void undoPutsBackExactlyThroughReplacesUndo() {
    RecordingMessages messages;
    const WorkSnapshot before = rig_->work.Snapshot();
    QCOMPARE(rig_->unheld.ReplaceAll(), 7);
    QVERIFY(rig_->find.CanUndoReplace());
    // The undo offered by FindReplace takes back the unheld replacement too, restoring the exact
    // snapshot and the shown panes.
    rig_->find.UndoReplace();
    QVERIFY(rig_->work.Snapshot() == before);
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], A(u"«Кот» — зверь…"));
    QVERIFY(!rig_->find.CanUndoReplace());

    // A note typed after it ends the undo, as a text accepted does.
    QCOMPARE(rig_->unheld.ReplaceAll(), 7);
    // Any change after the replacement, here the note, makes its undo unavailable.
    rig_->work.SetNote(A(u"другой"));
    QVERIFY(!rig_->find.CanUndoReplace());
  }

  // The last replacement of either command is the one undone, once.
  void replaceAllAfterItTakesTheUndo() {
    RecordingMessages messages;
    QCOMPARE(rig_->unheld.ReplaceAll(), 7);
    const WorkSnapshot replaced = rig_->work.Snapshot();
    // Monster 0's female text, untouched by the unheld replacement, is changed now; undoing
    // restores the state after the unheld replacement, not before it.
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("кошка"), QStringLiteral("кот")), 1);
    rig_->find.UndoReplace();
    QVERIFY(rig_->work.Snapshot() == replaced);
    QVERIFY(!rig_->find.CanUndoReplace());
  }

  void nothingToReplaceNoOrEditing_data() {
    QTest::addColumn<QString>("case_");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("answered No") << "no";
    QTest::newRow("edit mode") << "editing";
    QTest::newRow("a text at its limit") << "limit";
    QTest::newRow("the note at its limit") << "note limit";
  }
  // In every row ReplaceAll returns 0 and leaves the work and the undo as they were.
  void nothingToReplaceNoOrEditing() {
    QFETCH(QString, case_);
    RecordingMessages messages;
    if (case_ == "nothing") {
      rig_->work.Clear();
    } else if (case_ == "no") {
      messages.answers = {false};
    } else if (case_ == "editing") {
      rig_->view.editing = true;
    } else if (case_ == "limit") {
      // The ellipsis becomes three dots, so the text grows by two past DescriptionLimit; one text
      // too long stops the whole replacement, monster 0 and the note included.
      rig_->work.Accept(9, AnsiString(DescriptionLimit - 2, 'a') + A(u"…"), "");
    } else {
      rig_->work.SetNote(AnsiString(CopyrightLimit - 1, 'a') + A(u"…"));
    }
    const WorkSnapshot before = rig_->work.Snapshot();
    QCOMPARE(rig_->unheld.ReplaceAll(), 0);
    QVERIFY(rig_->work.Snapshot() == before);
    QVERIFY(!rig_->find.CanUndoReplace());
    if (case_ == "nothing") {
      // With nothing to replace there is no question, only a notice.
      QVERIFY(messages.entries.isEmpty());
      QCOMPARE(rig_->navigation.notices,
               QStringList{QStringLiteral("Знаков не для файла в описаниях и строке «От автора» нет")});
    } else if (case_ == "editing") {
      QVERIFY(messages.entries.isEmpty());
    } else if (case_.contains("limit")) {
      // Both limit rows end in one error message.
      QCOMPARE(messages.entries.size(), 1);
      QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    }
  }
};

QTEST_GUILESS_MAIN(UnheldReplaceTest)
#include "unheld_replace_test.moc"
