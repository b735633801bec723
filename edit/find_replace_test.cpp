/*
 * Tests the find and replace commands, the progress counts and the untranslated-monster search
 * against a real WorkModel and Editor, with a fake window standing in for the view. Each test gets
 * a fresh Rig from init: the document, the fake view, an Editor over both, and a FindReplace that
 * uses the fake as both its editor view and its navigation view. The fake records pane texts,
 * selections and notices, so a test can check where GoToMatch, FindNext and GoToUntranslated land.
 * RecordingMessages collects every message and question, and replays its scripted answers in
 * order, so a test can refuse a replacement first and accept it next.
 */
#include <QTest>

#include "data/monster_table.h"
#include "edit/editor.h"
#include "edit/find_replace.h"
#include "edit/multiline.h"
#include "edit/progress.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"

namespace {

// A window keeping its state in plain fields: the panes follow the current
// monster as the real list makes them.
class FakeView final : public EditorView, public NavigationView {
 public:
  // Set in init once the Rig exists; MakeMonsterCurrent dereferences it whenever the index
  // changes, so it must be set before any move to another monster.
  Editor* editor = nullptr;
  // Indexed by int(Pane), holding each pane's text as SetPaneText left it: with CR LF line breaks.
  AnsiString panes[4];
  int monster = 0;
  bool editing = false;
  bool malePage = true;
  // Every ShowNotice text in order, such as "Не найдено: «wolf»" or "Всё переведено", for the
  // tests to compare whole.
  QStringList notices;
  struct Selection {
    Pane pane;
    qsizetype start;
    qsizetype length;
  };
  // Appended on each SelectInPane, never cleared within a test; Selected and the tests read only
  // the last entry.
  QList<Selection> selections;
  int repaints = 0;

  AnsiString PaneText(Pane pane) const override { return panes[int(pane)]; }
  // Normalizes as the real pane does, so offsets in these panes match a FindMatch's: "а\nВолк" is
  // held as "а\r\nВолк", and "Волк" starts at 3.
  void SetPaneText(Pane pane, const AnsiString& text) override { panes[int(pane)] = NormalizeLineBreaks(text); }
  int CurrentMonster() const override { return monster; }
  // Asking for the monster already current returns early and does not reload its panes;
  // goToUntranslated relies on this when the only untranslated monster is already shown.
  void MakeMonsterCurrent(int index) override {
    if (index == monster) return;
    // The editor loads the new monster's texts into the panes before the index changes, so
    // PaneText reflects the new monster once this returns.
    editor->ShowMonster(index);
    monster = index;
  }
  void SetEditMode(bool e) override { editing = e; }
  bool IsEditMode() const override { return editing; }
  bool MalePageActive() const override { return malePage; }
  void FocusPane(Pane) override {}
  void FocusGrid() override {}
  void RepaintGrid() override { ++repaints; }
  bool RunFileDialog(FileDialogKind, QString&) override { return false; }
  void SetDialogDirectory(FileDialogKind, const QString&) override {}

  void SetMalePageActive(bool male) override { malePage = male; }
  void SelectInPane(Pane pane, qsizetype start, qsizetype length) override { selections.append({pane, start, length}); }
  void ShowNotice(const QString& text) override { notices.append(text); }

  // The selected text, as the pane shows it.
  AnsiString Selected() const {
    // Precondition: at least one selection was made, since last() on an empty list is undefined.
    const Selection& s = selections.last();
    return panes[int(s.pane)].mid(s.start, s.length);
  }
};

// Turns a UTF-8 literal into the code-page bytes the table holds, so Cyrillic texts can be set and
// compared directly.
AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

// Every counted monster translated, both descriptions.
void TranslateAll(WorkModel& work) {
  // Gives every index, the fixed monster included, Russian texts "m" and "f" in one ApplyTexts
  // call.
  TranslationTexts texts;
  for (int i = 0; i < MonsterCount; ++i) texts.Set(i, "m", "f");
  work.ApplyTexts(texts, QStringLiteral("test"));
}

}  // namespace

class FindReplaceTest : public QObject {
  Q_OBJECT

  // What each test works on, made afresh before it: its own document first.
  struct Rig {
    // Order matters: members are built top down, and the Editor and FindReplace keep references to
    // the work and the view, so those must exist first and outlive them.
    WorkModel work;
    FakeView view;
    Editor editor{work, view};
    FindReplace find{editor, view, view};
  };
  // Built once with the test object and replaced in init before each test, so no state carries
  // over from one test to the next.
  std::unique_ptr<Rig> rig_ = std::make_unique<Rig>();

 private Q_SLOTS:
  void init() {
    // The model's event: the finder looks at every text again, so a test
    // may fill the table before its first find; changes after it go
    // through the document.
    rig_ = std::make_unique<Rig>();
    // Each monster gets the English name "monster i" and English descriptions "male i" and "female
    // i", with the second argument left empty; tests then override single fields through SetField.
    for (int i = 0; i < MonsterCount; ++i)
      rig_->work.SetGameTexts(i, "monster " + QByteArray::number(i), {}, "male " + QByteArray::number(i),
                              "female " + QByteArray::number(i));
    // Assigning resets the fake's fields in place. The Editor keeps its reference to this same
    // object, so the editor pointer must be set again right after.
    rig_->view = FakeView();
    rig_->view.editor = &rig_->editor;
    // Loads monster 0 into the panes, so a test starts with monster 0 current and shown.
    rig_->editor.ShowMonster(0);
    // Clears any stored query, so FindNext fails until a test runs its own Find.
    rig_->find.Find(QString(), FindEverywhere);  // forgets the last query
  }

  void progressCountsEachNonEmptyEnglishText() {
    QCOMPARE(CountProgress(rig_->work).translated, 0);
    // The count is one short of the table, which progressLeavesOutTheFixedMonster checks: the
    // fixed monster is not counted.
    QCOMPARE(CountProgress(rig_->work).counted, MonsterCount - 1);
    const MonsterRecord& a = rig_->work.Record(0);
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, "m");
    QVERIFY(!IsTranslated(a));  // the female text is still missing
    SetField(rig_->work, 0, &MonsterRecord::Text_Eng_Female, {});
    QVERIFY(IsTranslated(a));   // an empty English text asks for nothing
    const MonsterRecord& b = rig_->work.Record(1);
    SetField(rig_->work, 1, &MonsterRecord::Text_Rus_Female, "f");
    SetField(rig_->work, 1, &MonsterRecord::Text_Eng_Male, {});
    QVERIFY(IsTranslated(b));
    SetField(rig_->work, 2, &MonsterRecord::Text_Eng_Male, {});
    SetField(rig_->work, 2, &MonsterRecord::Text_Eng_Female, {});
    QVERIFY(IsTranslated(rig_->work.Monsters[2]));
    // Monsters 0, 1 and 2 each end with every non-empty English text answered, so three are
    // translated.
    QCOMPARE(CountProgress(rig_->work).translated, 3);
  }

  void progressLeavesOutTheFixedMonster() {
    TranslateAll(rig_->work);
    // Clearing the fixed monster's text leaves both counts unchanged, and the search for an
    // untranslated monster finds none.
    SetField(rig_->work, FixedMonster, &MonsterRecord::Text_Rus_Male, {});
    Progress p = CountProgress(rig_->work);
    QCOMPARE(p.translated, MonsterCount - 1);
    QCOMPARE(p.counted, MonsterCount - 1);
    QCOMPARE(UntranslatedMonster(rig_->work, 0, true), NoMonster);
  }

  void progressModifiedIsNotPresent() {
    SetField(rig_->work, 3, &MonsterRecord::Saved_Rus_Male, "same"); SetField(rig_->work, 3, &MonsterRecord::Text_Rus_Male, "same");    // present
    SetField(rig_->work, 4, &MonsterRecord::Saved_Rus_Male, "old");
    SetField(rig_->work, 4, &MonsterRecord::Text_Rus_Male, "new");                                  // modified
    SetField(rig_->work, 5, &MonsterRecord::Text_Rus_Female, "typed");                              // modified, none saved
    SetField(rig_->work, 6, &MonsterRecord::Saved_Rus_Female, "saved");                             // modified: cleared
    const Progress p = CountProgress(rig_->work);
    // Monster 3's current text equals its saved one, so it is present. Monsters 4, 5 and 6 differ
    // from what was saved (changed, never saved, or cleared), which makes three.
    QCOMPARE(p.modified, 3);
  }

  void untranslatedWrapsRoundTheList_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");
    // Untranslated: monsters 2, 199 and 414 (set up in the test).
    QTest::newRow("next") << 2 << true << 199;
    QTest::newRow("next wraps") << 414 << true << 2;
    QTest::newRow("previous") << 199 << false << 2;
    QTest::newRow("previous wraps") << 2 << false << 414;
    // A start that is itself translated works too: going back from 99, the nearest untranslated
    // monster is 2.
    QTest::newRow("from a translated monster") << 99 << false << 2;
    // NoMonster starts from the table's edge: forward gives the first (2), backward the last
    // (414). MonsterCount, one past the end, behaves like NoMonster going forward.
    QTest::newRow("from none") << int(NoMonster) << true << 2;
    QTest::newRow("from none, backward") << int(NoMonster) << false << 414;
    QTest::newRow("from past the table") << int(MonsterCount) << true << 2;
  }
  void untranslatedWrapsRoundTheList() {
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    TranslateAll(rig_->work);
    SetField(rig_->work, 2, &MonsterRecord::Text_Rus_Male, {});
    // One missing Russian text is enough: monster 199 lacks only its female description.
    SetField(rig_->work, 199, &MonsterRecord::Text_Rus_Female, {});
    SetField(rig_->work, 414, &MonsterRecord::Text_Rus_Male, {});
    QCOMPARE(UntranslatedMonster(rig_->work, from, forward), expected);
  }

  void goToUntranslatedTurnsToTheMissingPage() {
    TranslateAll(rig_->work);
    SetField(rig_->work, 9, &MonsterRecord::Text_Rus_Female, {});
    rig_->view.malePage = true;
    // Monster 9 has its male text, so the call turns to the female page. The panes then show
    // monster 9, whose English male text init set to "male 9".
    GoToUntranslated(rig_->work, rig_->view, rig_->view, true);
    QCOMPARE(rig_->view.monster, 9);
    QVERIFY(!rig_->view.malePage);
    QCOMPARE(rig_->view.panes[int(Pane::EngMale)], AnsiString("male 9"));
    // The only untranslated monster, already current: it stays, and so does the page.
    GoToUntranslated(rig_->work, rig_->view, rig_->view, false);
    QCOMPARE(rig_->view.monster, 9);
    QVERIFY(!rig_->view.malePage);
    SetField(rig_->work, 9, &MonsterRecord::Text_Rus_Male, {});
    GoToUntranslated(rig_->work, rig_->view, rig_->view, true);
    // With both texts missing, the male page is chosen even though the female page was shown.
    QVERIFY(rig_->view.malePage);  // both missing: the first page
    QVERIFY(rig_->view.notices.isEmpty());
  }

  void goToUntranslatedWhenNoneLeftOrEditing() {
    TranslateAll(rig_->work);
    rig_->view.monster = 6;
    GoToUntranslated(rig_->work, rig_->view, rig_->view, true);
    QCOMPARE(rig_->view.monster, 6);
    // Nothing left untranslated: the current monster stays and a notice says so.
    QCOMPARE(rig_->view.notices, QStringList{QStringLiteral("Всё переведено")});
    SetField(rig_->work, 20, &MonsterRecord::Text_Rus_Male, {});
    rig_->view.editing = true;
    // In edit mode the call does nothing, even though monster 20 is now untranslated.
    GoToUntranslated(rig_->work, rig_->view, rig_->view, true);
    QCOMPARE(rig_->view.monster, 6);
  }

  void findLooksOnlyInItsScopes_data() {
    QTest::addColumn<unsigned>("scopes");
    QTest::addColumn<QString>("query");
    // Fields are numbered as TextField: 0 NameEng, 1 NameRus, 2 EngMale, 3 RusMale, 4 EngFemale, 5
    // RusFemale.
    QTest::addColumn<QStringList>("expected");  // "monster field start"
    // Monster 11: English name "Ёжик Cat", Russian name "ЁЖИК"; descriptions below.
    QTest::newRow("names, Cyrillic case") << unsigned(FindInNames) << QStringLiteral("ёжик")
                                          << QStringList{"11 0 0", "11 1 0"};
    QTest::newRow("English texts") << unsigned(FindInEnglish) << QStringLiteral("CAT")
                                   << QStringList{"11 2 4", "11 4 0"};
    // The male text "ёжик\r\nЁж" has "ЁЖ" at 0 and at 6 (four letters plus CR LF); the female "а
    // ёж ааа" has it at 2. ё and Ё fold together by default.
    QTest::newRow("Russian texts, Ё and capitals") << unsigned(FindInRussian) << QStringLiteral("ЁЖ")
                                                   << QStringList{"11 3 0", "11 3 6", "11 5 2"};
    // "cat" is found at 5 in the name "Ёжик Cat", at 4 in "big cat" and at 0 in "Cat", in field
    // order.
    QTest::newRow("everywhere") << unsigned(FindEverywhere) << QStringLiteral("cat")
                                << QStringList{"11 0 5", "11 2 4", "11 4 0"};
    // In "а ёж ааа" the run "ааа" starts at 5. A match there ends at 7, so the overlapping
    // candidate at 6 is skipped, leaving a single match.
    QTest::newRow("no overlaps") << unsigned(FindInRussian) << QStringLiteral("аа") << QStringList{"11 5 5"};
    // ✓ has no byte in the code page, so the whole query matches nothing, not even its "cat" part.
    QTest::newRow("character the texts cannot hold") << unsigned(FindEverywhere) << QStringLiteral("cat✓")
                                                     << QStringList{};
    QTest::newRow("empty") << unsigned(FindEverywhere) << QString() << QStringList{};
  }
  void findLooksOnlyInItsScopes() {
    QFETCH(unsigned, scopes);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    SetField(rig_->work, 11, &MonsterRecord::Name_Eng, A("Ёжик Cat"));
    SetField(rig_->work, 11, &MonsterRecord::Name_Rus, A("ЁЖИК"));
    SetField(rig_->work, 11, &MonsterRecord::Text_Eng_Male, "big cat");
    SetField(rig_->work, 11, &MonsterRecord::Text_Eng_Female, "Cat");
    SetField(rig_->work, 11, &MonsterRecord::Text_Rus_Male, A("ёжик\r\nЁж"));
    SetField(rig_->work, 11, &MonsterRecord::Text_Rus_Female, A("а ёж ааа"));
    QStringList got;
    for (const FindMatch& f : rig_->find.Find(query, scopes).matches)
      got.append(QStringLiteral("%1 %2 %3").arg(f.monster).arg(int(f.field)).arg(f.start));
    QCOMPARE(got, expected);
  }

  void findListStopsAtItsLimitButCountsAll() {
    // Three hundred monsters with four "x" each give 1200 matches. "X" finds them because case is
    // ignored.
    for (int i = 0; i < 300; ++i) SetField(rig_->work, i, &MonsterRecord::Text_Rus_Male, "x x x x");
    const FindResult r = rig_->find.Find(QStringLiteral("X"), FindInRussian);
    QCOMPARE(r.total, 1200);
    QCOMPARE(qsizetype(r.matches.size()), FindListLimit);
    // The list stops at 1000 matches, four per monster, so it ends inside monster 249, the 250th
    // one.
    QCOMPARE(r.matches.back().monster, 249);
  }

  // The finder follows the model's events alone: a text whose line breaks
  // it rewrites is looked at again after each change.
  void findSeesChangedTexts() {
    QVERIFY(rig_->find.Find(QStringLiteral("волк"), FindInRussian).matches.empty());
    // Changes come through Accept, not SetField, so the finder only learns of them through the
    // model's change events.
    rig_->work.Accept(40, A("Волк"), AnsiString());
    QCOMPARE(rig_->find.Find(QStringLiteral("волк"), FindInRussian).total, 1);
    rig_->work.Accept(40, A("а\nВолк"), AnsiString());
    const std::vector<FindMatch> found = rig_->find.Find(QStringLiteral("волк"), FindInRussian).matches;
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].start, 3);  // after CR LF, as the pane shows it
    // "Лис\nлис" is shown as "Лис\r\nлис": three letters plus CR LF put the second match at 5.
    rig_->work.Accept(40, A("Лис\nлис"), AnsiString());
    QVERIFY(rig_->find.Find(QStringLiteral("волк"), FindInRussian).matches.empty());
    QCOMPARE(rig_->find.Find(QStringLiteral("лис"), FindInRussian).matches.back().start, 5);
  }

  void goToMatchSelectsItInItsPane() {
    // A lone LF is shown as CR LF: the offset is the pane's, not the table's.
    SetField(rig_->work, 30, &MonsterRecord::Text_Rus_Female, A("первая\nвторая Строка"));
    rig_->view.malePage = true;
    const std::vector<FindMatch> found = rig_->find.Find(QStringLiteral("строка"), FindEverywhere).matches;
    QCOMPARE(found.size(), size_t(1));
    rig_->find.GoToMatch(found[0]);
    QCOMPARE(rig_->view.monster, 30);
    // A match in a female description turns the view to that page.
    QVERIFY(!rig_->view.malePage);
    QCOMPARE(rig_->view.selections.last().pane, Pane::RusFemale);
    QCOMPARE(rig_->view.Selected(), A("Строка"));
    // The context shows only the line holding the match, so "первая" is left out.
    QCOMPARE(TextFinder::ContextLine(rig_->work, found[0]), QStringLiteral("вторая «Строка»"));
  }

  void contextLineIsCutRoundTheMatch() {
    SetField(rig_->work, 0, &MonsterRecord::Text_Eng_Male, "first line\r\n" + AnsiString(100, 'x') + "NEEDLE" + AnsiString(100, 'y') + "\r\nlast");
    const std::vector<FindMatch> found = rig_->find.Find(QStringLiteral("needle"), FindInEnglish).matches;
    QCOMPARE(found.size(), size_t(1));
    const QString line = TextFinder::ContextLine(rig_->work, found[0]);
    // The line is 100 x, then NEEDLE, then 100 y. The context keeps 30 characters before the match
    // and 50 after, with an ellipsis on each cut side.
    QCOMPARE(line, QChar(0x2026) + QString(30, 'x') + "«NEEDLE»" + QString(50, 'y') + QChar(0x2026));

    // Matches near each other in one line give rows of their own.
    SetField(rig_->work, 1, &MonsterRecord::Text_Rus_Male, A("Крыса, крыса и крысы"));
    const std::vector<FindMatch> near = rig_->find.Find(QStringLiteral("крыс"), FindInRussian).matches;
    QCOMPARE(near.size(), size_t(3));
    // Each match gets its own context line, with only that match in «»; the others in the line
    // stay plain.
    QCOMPARE(TextFinder::ContextLine(rig_->work, near[0]), QStringLiteral("«Крыс»а, крыса и крысы"));
    QCOMPARE(TextFinder::ContextLine(rig_->work, near[1]), QStringLiteral("Крыса, «крыс»а и крысы"));
    QCOMPARE(TextFinder::ContextLine(rig_->work, near[2]), QStringLiteral("Крыса, крыса и «крыс»ы"));
  }

  void findNextWrapsAndFollowsTheCurrentMonster() {
    // Monster 4 matches on both pages, monster 300 on the male page only.
    rig_->work.Accept(4, "wolf", "wolf");
    rig_->work.Accept(300, "a wolf", AnsiString());
    // init cleared the query, so FindNext fails without a notice. The one notice checked at the
    // end shows this call added none.
    QVERIFY(!rig_->find.FindNext(true));  // nothing asked yet
    // Find stores the query but does not move, so the first FindNext starts from monster 0, the
    // current one.
    rig_->find.Find(QStringLiteral("wolf"), FindInRussian);
    const auto at = [&] {
      return QStringLiteral("%1 %2").arg(rig_->view.monster).arg(rig_->view.malePage ? QStringLiteral("M") : QStringLiteral("F"));
    };
    QStringList forward;
    for (int i = 0; i < 4; ++i) {
      QVERIFY(rig_->find.FindNext(true));
      forward.append(at());
    }
    // Forward from monster 0 it goes 4 male, 4 female, 300 male, then wraps back to 4 male.
    QCOMPARE(forward, (QStringList{"4 M", "4 F", "300 M", "4 M"}));
    QVERIFY(rig_->find.FindNext(false));
    QCOMPARE(at(), QStringLiteral("300 M"));
    rig_->view.MakeMonsterCurrent(99);  // moved by hand
    QVERIFY(rig_->find.FindNext(false));
    // After the current monster is moved to 99 by hand, a backward step stops at monster 4's
    // female text.
    QCOMPARE(at(), QStringLiteral("4 F"));
    // One monster left holding matches: the search wraps back into it.
    rig_->work.Accept(300, AnsiString(), AnsiString());
    // With matches left only in monster 4, stepping forward from its female text wraps to its male
    // one, and stepping back wraps to the female one again.
    QVERIFY(rig_->find.FindNext(true));
    QCOMPARE(at(), QStringLiteral("4 M"));
    QVERIFY(rig_->find.FindNext(false));
    QCOMPARE(at(), QStringLiteral("4 F"));
    rig_->work.Accept(4, AnsiString(), AnsiString());
    QVERIFY(!rig_->find.FindNext(true));
    // With no matches left, FindNext returns false and adds exactly one notice quoting the query.
    QCOMPARE(rig_->view.notices, QStringList{QStringLiteral("Не найдено: «wolf»")});
  }

  void replaceAllAsksThenChangesLikeAccept() {
    RecordingMessages messages;
    // Saved and current texts are set equal, so monster 0 starts out present; its state after undo
    // is checked against this.
    SetField(rig_->work, 0, &MonsterRecord::Saved_Rus_Male, A("Волк и ВОЛК")); SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, A("Волк и ВОЛК"));
    SetField(rig_->work, 1, &MonsterRecord::Text_Rus_Female, A("волки"));
    SetField(rig_->work, FixedMonster, &MonsterRecord::Text_Rus_Male, A("волк"));  // not editable, so not replaced
    SetField(rig_->work, 2, &MonsterRecord::Text_Eng_Male, "wolf");                // English stays
    // The first question is refused and the second accepted: the first ReplaceAll changes nothing,
    // the second replaces.
    messages.answers = {false, true};
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("волк"), QStringLiteral("пёс")), 0);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("Волк и ВОЛК"));
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("волк"), QStringLiteral("пёс")), 3);
    // The count: "Волк" and "ВОЛК" in monster 0 plus "волки" in monster 1 make three matches in
    // two monsters; the fixed monster's match is not counted.
    QCOMPARE(messages.texts().value(1), QStringLiteral("Найдено совпадений: 3, монстров: 2.\nЗаменить все?"));
    QVERIFY(messages.entries[1].question);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("пёс и пёс"));
    // Parts of words match by default, so "волки" becomes "пёси".
    QCOMPARE(rig_->work.Monsters[1].Text_Rus_Female, A("пёси"));
    QCOMPARE(rig_->work.Monsters[FixedMonster].Text_Rus_Male, A("волк"));
    // Monster 0 is current, so its Russian male pane is reloaded with the new text.
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], A("пёс и пёс"));  // the current monster shows it
    QCOMPARE(StateOf(rig_->work.Monsters[0]), RecordState::Modified);
    // Monster 0 male, monster 1 female and the fixed monster's male text, set but never saved,
    // make three modified texts.
    QCOMPARE(CountProgress(rig_->work).modified, 3);  // the fixed monster's was never saved
    QVERIFY(IsModified(rig_->work));

    QVERIFY(rig_->find.CanUndoReplace());
    rig_->find.UndoReplace();
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("Волк и ВОЛК"));
    QCOMPARE(rig_->work.Monsters[1].Text_Rus_Female, A("волки"));
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], A("Волк и ВОЛК"));
    QCOMPARE(StateOf(rig_->work.Monsters[0]), RecordState::Present);
    // The replacement's undo is a single step; once used, no further undo is offered.
    QVERIFY(!rig_->find.CanUndoReplace());  // one step only
  }

  void undoLastsUntilTheNextChange() {
    RecordingMessages messages;
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, A("кот"));
    SetField(rig_->work, 50, &MonsterRecord::Text_Rus_Male, A("кот"));
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("кот"), QStringLiteral("кит")), 2);
    // Monster 79 is made current without loading it into the panes; the pane is then filled with
    // its current text by hand.
    rig_->view.monster = 79;  // accepting the same text again is no change
    rig_->view.editing = true;
    // In edit mode the replacement undo is reported as unavailable.
    QVERIFY(!rig_->find.CanUndoReplace());
    rig_->view.panes[int(Pane::RusMale)] = rig_->work.Monsters[79].Text_Rus_Male;
    rig_->editor.Accept();
    // Accepting an unchanged text adds no step, so the replacement is still the next undo.
    QVERIFY(rig_->find.CanUndoReplace());
    rig_->view.editing = true;
    rig_->view.panes[int(Pane::RusMale)] = "new";
    rig_->editor.Accept();
    // A real change becomes the next undo step, so the replacement can no longer be undone.
    QVERIFY(!rig_->find.CanUndoReplace());
    rig_->find.UndoReplace();
    // UndoReplace does nothing when the replacement is not the next step; monster 0 keeps "кит".
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("кит"));
  }

  // An undo belongs to the work it was made in: after New, a file read or a
  // journal restored, it is gone, even where the new work holds the same texts.
  void undoStaysWithItsWork_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("New") << QStringLiteral("new");
    QTest::newRow("file read, same texts") << QStringLiteral("load");
    QTest::newRow("journal restored") << QStringLiteral("restore");
  }
  void undoStaysWithItsWork() {
    QFETCH(QString, command);
    RecordingMessages messages;
    SetField(rig_->work, 3, &MonsterRecord::Text_Rus_Male, A("кот"));
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("кот"), QStringLiteral("кит")), 1);
    // Taken after the replacement, so restoring it brings back the replaced texts but not the
    // undo.
    const WorkSnapshot replaced = rig_->work.Snapshot();
    if (command == QStringLiteral("new")) {
      rig_->editor.New();
    } else if (command == QStringLiteral("load")) {
      TranslationTexts texts;
      // The loaded file holds the same text the replacement made, and the undo is still dropped.
      texts.Set(3, A("кит"), {});
      rig_->work.Load(texts);
    } else {
      rig_->work.Restore(replaced);
    }
    QVERIFY(!rig_->find.CanUndoReplace());
    const WorkSnapshot after = rig_->work.Snapshot();
    rig_->find.UndoReplace();
    // UndoReplace leaves the new work exactly as it was.
    QVERIFY(rig_->work.Snapshot() == after);
    QVERIFY(rig_->work.Monsters[3].Text_Rus_Male != A("кот"));
  }

  void replaceRefusedWholeAtTheLimit() {
    RecordingMessages messages;
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, A("ab"));
    SetField(rig_->work, 7, &MonsterRecord::Name_Eng, "Giant");
    // This text is DescriptionLimit bytes long; replacing "ab" with "abc" would make it one byte
    // longer than the limit.
    SetField(rig_->work, 7, &MonsterRecord::Text_Rus_Female, AnsiString(DescriptionLimit - 2, 'x') + "ab");
    // At DescriptionLimit - 1 bytes, this text grows to exactly DescriptionLimit, which is
    // allowed.
    SetField(rig_->work, 8, &MonsterRecord::Text_Rus_Female, AnsiString(DescriptionLimit - 3, 'x') + "ab");  // grows to the limit exactly
    // One text too long refuses the whole replacement, so monster 0 and monster 8 stay unchanged
    // as well. The error names the monster by its English name.
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("AB"), QStringLiteral("abc")), 0);
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Замена не выполнена: описание монстра \"Giant\" стало бы длиннее 8191 символов.")});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("ab"));
    QCOMPARE(rig_->work.Monsters[8].Text_Rus_Female.size(), DescriptionLimit - 1);
    // Dropping one leading "x" makes monster 7 fit too, so all three matches (monsters 0, 7 and 8)
    // are replaced.
    SetField(rig_->work, 7, &MonsterRecord::Text_Rus_Female, rig_->work.Record(7).Text_Rus_Female.mid(1));
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("AB"), QStringLiteral("abc")), 3);
    QCOMPARE(rig_->work.Monsters[8].Text_Rus_Female.size(), DescriptionLimit);
  }

  void replaceWithNothingToReplaceOrInEditMode() {
    RecordingMessages messages;
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да")), 0);
    QCOMPARE(rig_->find.ReplaceAll(QString(), QStringLiteral("да")), 0);
    // No match and an empty query both give the same message.
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("Совпадений в русских описаниях нет.")));
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, A("нет"));
    rig_->view.editing = true;
    // In edit mode both ReplaceAll and Find do nothing, even with a match in the table, and show
    // no message.
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да")), 0);
    QCOMPARE(rig_->find.Find(QStringLiteral("нет"), FindEverywhere).total, 0);
    QCOMPARE(messages.entries.size(), 2);
    rig_->view.editing = false;
    const QString unfit =
        QStringLiteral("Замена не выполнена: в тексте замены есть символы, которых не может быть в описании.");
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да ✓")), 0);
    QCOMPARE(messages.texts().last(), unfit);
    // A pasted U+0000 too: the zero byte would cut the description in the file.
    QCOMPARE(rig_->find.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да") + QChar(0)), 0);
    QCOMPARE(messages.texts().last(), unfit);
    // Two refusals add one message each; the replaced text stays "нет".
    QCOMPARE(messages.entries.size(), 4);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("нет"));
  }

  // In edit mode the panes as typed are searched and replaced, the chosen
  // matches only, and the work is left as it is until Accept.
  void replaceInPanesAsTyped() {
    RecordingMessages messages;
    SetTexts(rig_->work, 3, A("Старое"), A("Старое"));
    const int steps = rig_->work.History().count();
    rig_->view.monster = 3;
    rig_->view.editing = true;
    // Pane texts are set directly and differ from the work's, so these commands must read the
    // panes, not the table.
    rig_->view.panes[int(Pane::RusMale)] = A("Строка.\r\nОн спит. Он ест.");
    rig_->view.panes[int(Pane::RusFemale)] = A("Он тут.");
    const FindOptions whole{.wholeWords = true};
    std::vector<FindMatch> matches = rig_->find.PaneMatches(QStringLiteral("он"), whole, false);
    QCOMPARE(matches.size(), size_t(3));
    // "Строка." is seven bytes and CR LF two more, so the first "Он" starts at 9. The matches are
    // male 9, male 19 and female 0.
    QCOMPARE(matches[0].start, 9);  // a line break is CR LF, as PaneText has it
    QCOMPARE(int(matches[2].field), int(TextField::RusFemale));
    rig_->view.malePage = false;
    // With pageOnly on the female page shown, only that page's single match is returned.
    QCOMPARE(rig_->find.PaneMatches(QStringLiteral("он"), whole, true).size(), size_t(1));
    // The first male one and the female one; the second male one left out.
    matches.erase(matches.begin() + 1);
    // With preserveCase, each capitalised "Он" becomes "Она". Only the two matches left in the
    // list are replaced.
    QCOMPARE(rig_->find.ReplaceInPanes(QStringLiteral("он"), QStringLiteral("она"), matches, whole, true), 2);
    QCOMPARE(rig_->view.panes[int(Pane::RusMale)], A("Строка.\r\nОна спит. Он ест."));
    QCOMPARE(rig_->view.panes[int(Pane::RusFemale)], A("Она тут."));
    QCOMPARE(rig_->work.Monsters[3].Text_Rus_Male, A("Старое"));
    // The work's history and texts are unchanged; the panes keep the edit until Accept.
    QCOMPARE(rig_->work.History().count(), steps);
    QVERIFY(messages.entries.isEmpty());
    // A stale match (the pane changed since) is left alone and said so.
    QCOMPARE(rig_->find.ReplaceInPanes(QStringLiteral("он"), QStringLiteral("она"), {matches[0]}, whole, true), 0);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Совпадений в русских описаниях нет.")});
    // The view mode has no panes to search.
    rig_->view.editing = false;
    QVERIFY(rig_->find.PaneMatches(QStringLiteral("он"), whole, false).empty());
    QCOMPARE(rig_->find.ReplaceInPanes(QStringLiteral("он"), QStringLiteral("она"), matches, whole, true), 0);
  }

  // The matching rules, seen through what a replacement makes of monster 0's
  // Male text; the find list agrees on the count. Flags: case, words, yo, keep.
  void matchingRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    const QString rats = QStringLiteral("Крыса, крыса и КРЫСА");
    QTest::newRow("case ignored") << rats << "крыса" << "" << "мышь" << "мышь, мышь и мышь";
    QTest::newRow("case matched") << rats << "крыса" << "case" << "мышь" << "Крыса, мышь и КРЫСА";
    QTest::newRow("case matched, capital query") << rats << "Крыса" << "case" << "мышь" << "мышь, крыса и КРЫСА";
    // Under keep: "Крыса" has only its first letter capital, giving "Мышь"; the all-capital
    // "КРЫСА" gives "МЫШЬ".
    QTest::newRow("forms kept") << rats << "крыса" << "keep" << "мышь" << "Мышь, мышь и МЫШЬ";
    QTest::newRow("forms kept, capital query") << rats << "КРЫСА" << "keep" << "мышь" << "Мышь, мышь и МЫШЬ";
    // With case matched, "КРЫСА" is the only match; it is all capitals, so the replacement is too.
    QTest::newRow("forms kept with case matched") << rats << "КРЫСА" << "case keep" << "мышь" << "Крыса, крыса и МЫШЬ";
    // Mixed forms such as "кРыСа" and "КРЫСа" get the replacement as typed.
    QTest::newRow("mixed forms as typed") << "кРыСа КРЫСа" << "крыса" << "keep" << "мЫшь" << "мЫшь мЫшь";
    QTest::newRow("lower match, replacement in lower case") << "крыса" << "крыса" << "keep" << "МыШь" << "мышь";
    QTest::newRow("typed capital kept as typed without keeping") << "крыса" << "крыса" << "" << "МыШь" << "МыШь";
    QTest::newRow("capitalised: the rest as typed") << "Крыса" << "крыса" << "keep" << "мыШь" << "МыШь";
    // A single-letter capital is not "two or more capitals", so it counts as a capitalised first
    // letter: "Я" gives "Ты".
    QTest::newRow("one capital letter") << "Я и я" << "я" << "keep" << "ты" << "Ты и ты";
    // The capital goes to the replacement's first letter, not its first character: «мышь» becomes
    // «Мышь».
    QTest::newRow("first letter after a sign") << "Крыса" << "крыса" << "keep" << "«мышь»" << "«Мышь»";
    QTest::newRow("capitals with ё") << "ЕЖ" << "еж" << "keep" << "ёлка" << "ЁЛКА";
    QTest::newRow("no letters in the match") << "10 и 10" << "10" << "keep" << "ten" << "ten и ten";
    QTest::newRow("Latin forms") << "Rat RAT rat" << "rat" << "keep" << "mouse" << "Mouse MOUSE mouse";
    QTest::newRow("parts of words") << "крысам крыса" << "крыса" << "" << "мышь" << "мышьм мышь";
    QTest::newRow("whole words") << "крысам, крыса. Крыса!" << "крыса" << "words" << "мышь"
                                 << "крысам, мышь. мышь!";
    QTest::newRow("whole words at the text's ends") << "крыса" << "крыса" << "words" << "мышь" << "мышь";
    QTest::newRow("whole words round CR LF") << "крыса\r\nкрыса\r\nкрысаа" << "крыса" << "words" << "мышь"
                                             << "мышь\r\nмышь\r\nкрысаа";
    QTest::newRow("whole words round a lone LF") << "крыса\nКрыса" << "крыса" << "words keep" << "мышь"
                                                 << "мышь\nМышь";
    QTest::newRow("digits and Latin letters are word characters")
        << "1крыса xкрыса крысаZ _крыса-" << "крыса" << "words" << "мышь" << "1крыса xкрыса крысаZ _мышь-";
    // Under whole words the run "ааа" is passed by as a whole, and no "аа" is found inside it.
    QTest::newRow("whole words: a longer run is passed by") << "аа ааа аа" << "аа" << "words" << "б" << "б ааа б";
    QTest::newRow("ё and е told apart") << "ёж еж" << "еж" << "" << "X" << "ёж X";
    QTest::newRow("е finds ё") << "ёж еж Ёж ЕЖ" << "еж" << "yo" << "X" << "X X X X";
    QTest::newRow("ё finds е") << "ёж еж Ёж ЕЖ" << "ёж" << "yo" << "X" << "X X X X";
    QTest::newRow("ё with case matched") << "ёж еж Ёж ЕЖ" << "ёж" << "yo case" << "X" << "X X Ёж ЕЖ";
    QTest::newRow("ё, whole words, forms kept") << "Ёлка ёлкам ЕЛКА" << "елка" << "yo words keep" << "сосна"
                                                << "Сосна ёлкам СОСНА";
    // With yo, whole words and keep, "е" and "ё" become "и", and the lone capital "Ё" becomes "И".
    // The two-letter word "ее" is passed by.
    QTest::newRow("one letter, whole words") << "е ё Ё ее" << "е" << "yo words keep" << "и" << "и и И ее";
  }
  void matchingRules() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    const QStringList f = flags.split(' ', Qt::SkipEmptyParts);
    const FindOptions options{
        .matchCase = f.contains("case"), .wholeWords = f.contains("words"), .yoIsE = f.contains("yo")};
    RecordingMessages messages;
    // A single accepted question; a row with no matches replaces nothing, which the equal counts
    // still check.
    messages.answers = {true};
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, UnicodeToAnsi(text));
    const qsizetype listed = rig_->find.Find(query, FindInRussian, options).total;
    // The find list's total and the replaceable matches must agree on the count, and the
    // replacement must change exactly that many.
    QCOMPARE(qsizetype(rig_->find.ReplaceableMatches(query, options).size()), listed);
    const int replaced = rig_->find.ReplaceAll(query, replacement, options, f.contains("keep"));
    QCOMPARE(replaced, int(listed));
    QCOMPARE(AnsiToUnicode(rig_->work.Monsters[0].Text_Rus_Male), expected);
  }

  // The chosen matches only, counted in the question, as one undo step; the
  // list's offsets are the pane's, also past a lone LF.
  void replaceChosenOnly() {
    RecordingMessages messages;
    // The pane shows "крыса\r\nКрыса крыса", so the listed male matches start at 0, 7 and 13.
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Male, A("крыса\nКрыса крыса"));
    SetField(rig_->work, 0, &MonsterRecord::Text_Rus_Female, A("КРЫСА"));
    SetField(rig_->work, 9, &MonsterRecord::Text_Rus_Female, A("крыса"));
    SetField(rig_->work, FixedMonster, &MonsterRecord::Text_Rus_Male, A("крыса"));  // never listed
    SetField(rig_->work, 20, &MonsterRecord::Text_Rus_Male, A("крыса"));
    const FindOptions options{.yoIsE = true};
    std::vector<FindMatch> listed = rig_->find.ReplaceableMatches(QStringLiteral("крыса"), options);
    QStringList where;
    for (const FindMatch& m : listed)
      where.append(QStringLiteral("%1 %2 %3").arg(m.monster).arg(int(m.field)).arg(m.start));
    // The fixed monster is never listed. Monster 0's female match follows its male ones, in field
    // order.
    QCOMPARE(where, (QStringList{"0 3 0", "0 3 7", "0 3 13", "0 5 0", "9 5 0", "20 3 0"}));
    // Unchecked: the first of monster 0's Male text and monster 20's.
    std::vector<FindMatch> chosen = {listed[1], listed[2], listed[3], listed[4]};
    messages.answers = {false, true};
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("крыса"), QStringLiteral("мышь"), chosen, options, true), 0);
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("крыса\nКрыса крыса"));
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("крыса"), QStringLiteral("мышь"), chosen, options, true), 4);
    QCOMPARE(messages.texts().value(1), QStringLiteral("Найдено совпадений: 4, монстров: 2.\nЗаменить все?"));
    // The offsets were the pane's, yet the table text keeps its lone LF; only the second and third
    // matches change.
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("крыса\nМышь мышь"));
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Female, A("МЫШЬ"));
    QCOMPARE(rig_->work.Monsters[9].Text_Rus_Female, A("мышь"));
    QCOMPARE(rig_->work.Monsters[20].Text_Rus_Male, A("крыса"));
    QCOMPARE(StateOf(rig_->work.Monsters[9]), RecordState::Modified);
    QVERIFY(rig_->find.CanUndoReplace());
    rig_->find.UndoReplace();
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Male, A("крыса\nКрыса крыса"));
    QCOMPARE(rig_->work.Monsters[0].Text_Rus_Female, A("КРЫСА"));
    QCOMPARE(rig_->work.Monsters[9].Text_Rus_Female, A("крыса"));
    QVERIFY(!rig_->find.CanUndoReplace());

    // A text changed since it was listed keeps what no longer matches there.
    listed = rig_->find.ReplaceableMatches(QStringLiteral("крыса"), options);
    // After this change monster 9's listed female match no longer holds, so only five of the six
    // listed matches are replaced.
    rig_->work.ApplyTexts([] {
      TranslationTexts t;
      t.Set(9, A("ой, крыса"), {});
      return t;
    }(), QStringLiteral("test"));
    messages.answers = {true};
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("крыса"), QStringLiteral("мышь"), listed, options, false), 5);
    // Monster 9's new male text was never listed, so its "крыса" stays.
    QCOMPARE(rig_->work.Monsters[9].Text_Rus_Male, A("ой, крыса"));
    QCOMPARE(rig_->work.Monsters[20].Text_Rus_Male, A("мышь"));

    // Nothing chosen is said so; nothing changes.
    const int shown = messages.entries.size();
    // An empty choice gives its own message and asks nothing.
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("мышь"), QStringLiteral("кот"), {}, options, true), 0);
    QCOMPARE(messages.texts().value(shown), QStringLiteral("Не отмечено ни одного совпадения."));
    QCOMPARE(rig_->work.Monsters[20].Text_Rus_Male, A("мышь"));
  }

  // The chosen matches keep the limit rules of the whole replacement.
  void replaceChosenKeepsTheLimits() {
    RecordingMessages messages;
    SetField(rig_->work, 7, &MonsterRecord::Name_Eng, "Giant");
    SetField(rig_->work, 7, &MonsterRecord::Text_Rus_Female, AnsiString(DescriptionLimit - 2, 'x') + "ab");
    SetField(rig_->work, 8, &MonsterRecord::Text_Rus_Male, "ab");
    const std::vector<FindMatch> listed = rig_->find.ReplaceableMatches(QStringLiteral("ab"), {});
    QCOMPARE(listed.size(), size_t(2));
    // Monster 7's text would pass the limit, which refuses the whole choice, monster 8's match
    // included.
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("ab"), QStringLiteral("abc"), listed, {}, false), 0);
    QCOMPARE(messages.texts().last(),
             QStringLiteral("Замена не выполнена: описание монстра \"Giant\" стало бы длиннее 8191 символов."));
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("ab"), QStringLiteral("✓"), {listed[1]}, {}, false), 0);
    QCOMPARE(messages.texts().last(),
             QStringLiteral("Замена не выполнена: в тексте замены есть символы, которых не может быть в описании."));
    messages.answers = {true};
    // Only monster 8 chosen: monster 7's too-long text is not part of the replacement, so it goes
    // ahead.
    QCOMPARE(rig_->find.ReplaceChosen(QStringLiteral("ab"), QStringLiteral("abc"), {listed[1]}, {}, false), 1);
    QCOMPARE(rig_->work.Monsters[8].Text_Rus_Male, AnsiString("abc"));
  }

  // F3 finds with the options of the last find.
  void findNextKeepsTheOptions() {
    SetField(rig_->work, 2, &MonsterRecord::Text_Eng_Male, "cats");
    SetField(rig_->work, 3, &MonsterRecord::Text_Eng_Male, "Cat");
    SetField(rig_->work, 4, &MonsterRecord::Text_Eng_Male, "cat");
    // Whole words rule out "cats" and matching case rules out "Cat", leaving monster 4 alone.
    rig_->find.Find(QStringLiteral("cat"), FindInEnglish, {.matchCase = true, .wholeWords = true});
    QVERIFY(rig_->find.FindNext(true));
    QCOMPARE(rig_->view.monster, 4);
    QVERIFY(rig_->find.FindNext(true));
    // With a single match, the next step wraps back onto it, so the current monster stays at 4.
    QCOMPARE(rig_->view.monster, 4);
  }
};

// Runs the tests without a GUI application; the fake view needs no widgets.
QTEST_GUILESS_MAIN(FindReplaceTest)
#include "find_replace_test.moc"
