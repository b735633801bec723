#include <QTest>

#include "data/monster_table.h"
#include "edit/editor.h"
#include "edit/find_replace.h"
#include "edit/multiline.h"
#include "edit/progress.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/recording_messages.h"

namespace {

// A window keeping its state in plain fields: the panes follow the current
// monster as the real list makes them.
class FakeView final : public EditorView, public NavigationView {
 public:
  Editor* editor = nullptr;
  AnsiString panes[4];
  int monster = 0;
  bool editing = false;
  bool malePage = true;
  QStringList notices;
  struct Selection {
    Pane pane;
    qsizetype start;
    qsizetype length;
  };
  QList<Selection> selections;
  int repaints = 0;

  AnsiString PaneText(Pane pane) const override { return panes[int(pane)]; }
  void SetPaneText(Pane pane, const AnsiString& text) override { panes[int(pane)] = NormalizeLineBreaks(text); }
  int CurrentMonster() const override { return monster; }
  void MakeMonsterCurrent(int index) override {
    if (index == monster) return;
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
    const Selection& s = selections.last();
    return panes[int(s.pane)].mid(s.start, s.length);
  }
};

AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

// Every counted monster translated, both descriptions.
void TranslateAll() {
  for (int i = 0; i < MonsterCount; ++i) {
    Monsters[i].Text_Rus_Male = "m";
    Monsters[i].Text_Rus_Female = "f";
  }
}

}  // namespace

class FindReplaceTest : public QObject {
  Q_OBJECT

  FakeView view_;
  Editor editor_{view_};
  FindReplace find_{editor_, view_, view_};

 private Q_SLOTS:
  void init() {
    // The model's event: the finder looks at every text again, so a test
    // may fill the table before its first find; changes after it go
    // through Work().
    ClearTranslations();
    for (int i = 0; i < MonsterCount; ++i) {
      Monsters[i].Name_Eng = "monster " + QByteArray::number(i);
      Monsters[i].Name_Rus.clear();
      Monsters[i].Text_Eng_Male = "male " + QByteArray::number(i);
      Monsters[i].Text_Eng_Female = "female " + QByteArray::number(i);
    }
    view_ = FakeView();
    view_.editor = &editor_;
    editor_.ShowMonster(0);
    find_.Find(QString(), FindEverywhere);  // forgets the last query
  }

  void progressCountsEachNonEmptyEnglishText() {
    QCOMPARE(CountProgress().translated, 0);
    QCOMPARE(CountProgress().counted, MonsterCount - 1);
    MonsterRecord& a = Monsters[0];
    a.Text_Rus_Male = "m";
    QVERIFY(!IsTranslated(a));  // the female text is still missing
    a.Text_Eng_Female.clear();
    QVERIFY(IsTranslated(a));   // an empty English text asks for nothing
    MonsterRecord& b = Monsters[1];
    b.Text_Rus_Female = "f";
    b.Text_Eng_Male.clear();
    QVERIFY(IsTranslated(b));
    Monsters[2].Text_Eng_Male.clear();
    Monsters[2].Text_Eng_Female.clear();
    QVERIFY(IsTranslated(Monsters[2]));
    QCOMPARE(CountProgress().translated, 3);
  }

  void progressLeavesOutTheFixedMonster() {
    TranslateAll();
    Monsters[FixedMonster].Text_Rus_Male.clear();
    Progress p = CountProgress();
    QCOMPARE(p.translated, MonsterCount - 1);
    QCOMPARE(p.counted, MonsterCount - 1);
    QCOMPARE(UntranslatedMonster(0, true), NoMonster);
  }

  void progressModifiedIsNotPresent() {
    Monsters[3].Saved_Rus_Male = Monsters[3].Text_Rus_Male = "same";    // present
    Monsters[4].Saved_Rus_Male = "old";
    Monsters[4].Text_Rus_Male = "new";                                  // modified
    Monsters[5].Text_Rus_Female = "typed";                              // modified, none saved
    Monsters[6].Saved_Rus_Female = "saved";                             // modified: cleared
    const Progress p = CountProgress();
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
    QTest::newRow("from a translated monster") << 99 << false << 2;
    QTest::newRow("from none") << int(NoMonster) << true << 2;
    QTest::newRow("from none, backward") << int(NoMonster) << false << 414;
    QTest::newRow("from past the table") << int(MonsterCount) << true << 2;
  }
  void untranslatedWrapsRoundTheList() {
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    TranslateAll();
    Monsters[2].Text_Rus_Male.clear();
    Monsters[199].Text_Rus_Female.clear();
    Monsters[414].Text_Rus_Male.clear();
    QCOMPARE(UntranslatedMonster(from, forward), expected);
  }

  void goToUntranslatedTurnsToTheMissingPage() {
    TranslateAll();
    Monsters[9].Text_Rus_Female.clear();
    view_.malePage = true;
    GoToUntranslated(view_, view_, true);
    QCOMPARE(view_.monster, 9);
    QVERIFY(!view_.malePage);
    QCOMPARE(view_.panes[int(Pane::EngMale)], AnsiString("male 9"));
    // The only untranslated monster, already current: it stays, and so does the page.
    GoToUntranslated(view_, view_, false);
    QCOMPARE(view_.monster, 9);
    QVERIFY(!view_.malePage);
    Monsters[9].Text_Rus_Male.clear();
    GoToUntranslated(view_, view_, true);
    QVERIFY(view_.malePage);  // both missing: the first page
    QVERIFY(view_.notices.isEmpty());
  }

  void goToUntranslatedWhenNoneLeftOrEditing() {
    TranslateAll();
    view_.monster = 6;
    GoToUntranslated(view_, view_, true);
    QCOMPARE(view_.monster, 6);
    QCOMPARE(view_.notices, QStringList{QStringLiteral("Всё переведено")});
    Monsters[20].Text_Rus_Male.clear();
    view_.editing = true;
    GoToUntranslated(view_, view_, true);
    QCOMPARE(view_.monster, 6);
  }

  void findLooksOnlyInItsScopes_data() {
    QTest::addColumn<unsigned>("scopes");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");  // "monster field start"
    // Monster 11: English name "Ёжик Cat", Russian name "ЁЖИК"; descriptions below.
    QTest::newRow("names, Cyrillic case") << unsigned(FindInNames) << QStringLiteral("ёжик")
                                          << QStringList{"11 0 0", "11 1 0"};
    QTest::newRow("English texts") << unsigned(FindInEnglish) << QStringLiteral("CAT")
                                   << QStringList{"11 2 4", "11 4 0"};
    QTest::newRow("Russian texts, Ё and capitals") << unsigned(FindInRussian) << QStringLiteral("ЁЖ")
                                                   << QStringList{"11 3 0", "11 3 6", "11 5 2"};
    QTest::newRow("everywhere") << unsigned(FindEverywhere) << QStringLiteral("cat")
                                << QStringList{"11 0 5", "11 2 4", "11 4 0"};
    QTest::newRow("no overlaps") << unsigned(FindInRussian) << QStringLiteral("аа") << QStringList{"11 5 5"};
    QTest::newRow("character the texts cannot hold") << unsigned(FindEverywhere) << QStringLiteral("cat✓")
                                                     << QStringList{};
    QTest::newRow("empty") << unsigned(FindEverywhere) << QString() << QStringList{};
  }
  void findLooksOnlyInItsScopes() {
    QFETCH(unsigned, scopes);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    MonsterRecord& m = Monsters[11];
    m.Name_Eng = A("Ёжик Cat");
    m.Name_Rus = A("ЁЖИК");
    m.Text_Eng_Male = "big cat";
    m.Text_Eng_Female = "Cat";
    m.Text_Rus_Male = A("ёжик\r\nЁж");
    m.Text_Rus_Female = A("а ёж ааа");
    QStringList got;
    for (const FindMatch& f : find_.Find(query, scopes).matches)
      got.append(QStringLiteral("%1 %2 %3").arg(f.monster).arg(int(f.field)).arg(f.start));
    QCOMPARE(got, expected);
  }

  void findListStopsAtItsLimitButCountsAll() {
    for (int i = 0; i < 300; ++i) Monsters[i].Text_Rus_Male = "x x x x";
    const FindResult r = find_.Find(QStringLiteral("X"), FindInRussian);
    QCOMPARE(r.total, 1200);
    QCOMPARE(qsizetype(r.matches.size()), FindListLimit);
    QCOMPARE(r.matches.back().monster, 249);
  }

  // The finder follows the model's events alone: a text whose line breaks
  // it rewrites is looked at again after each change.
  void findSeesChangedTexts() {
    QVERIFY(find_.Find(QStringLiteral("волк"), FindInRussian).matches.empty());
    Work().Accept(40, A("Волк"), AnsiString());
    QCOMPARE(find_.Find(QStringLiteral("волк"), FindInRussian).total, 1);
    Work().Accept(40, A("а\nВолк"), AnsiString());
    const std::vector<FindMatch> found = find_.Find(QStringLiteral("волк"), FindInRussian).matches;
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].start, 3);  // after CR LF, as the pane shows it
    Work().Accept(40, A("Лис\nлис"), AnsiString());
    QVERIFY(find_.Find(QStringLiteral("волк"), FindInRussian).matches.empty());
    QCOMPARE(find_.Find(QStringLiteral("лис"), FindInRussian).matches.back().start, 5);
  }

  void goToMatchSelectsItInItsPane() {
    // A lone LF is shown as CR LF: the offset is the pane's, not the table's.
    Monsters[30].Text_Rus_Female = A("первая\nвторая Строка");
    view_.malePage = true;
    const std::vector<FindMatch> found = find_.Find(QStringLiteral("строка"), FindEverywhere).matches;
    QCOMPARE(found.size(), size_t(1));
    find_.GoToMatch(found[0]);
    QCOMPARE(view_.monster, 30);
    QVERIFY(!view_.malePage);
    QCOMPARE(view_.selections.last().pane, Pane::RusFemale);
    QCOMPARE(view_.Selected(), A("Строка"));
    QCOMPARE(TextFinder::ContextLine(found[0]), QStringLiteral("вторая «Строка»"));
  }

  void contextLineIsCutRoundTheMatch() {
    Monsters[0].Text_Eng_Male = "first line\r\n" + AnsiString(100, 'x') + "NEEDLE" + AnsiString(100, 'y') + "\r\nlast";
    const std::vector<FindMatch> found = find_.Find(QStringLiteral("needle"), FindInEnglish).matches;
    QCOMPARE(found.size(), size_t(1));
    const QString line = TextFinder::ContextLine(found[0]);
    QCOMPARE(line, QChar(0x2026) + QString(30, 'x') + "«NEEDLE»" + QString(50, 'y') + QChar(0x2026));

    // Matches near each other in one line give rows of their own.
    Monsters[1].Text_Rus_Male = A("Крыса, крыса и крысы");
    const std::vector<FindMatch> near = find_.Find(QStringLiteral("крыс"), FindInRussian).matches;
    QCOMPARE(near.size(), size_t(3));
    QCOMPARE(TextFinder::ContextLine(near[0]), QStringLiteral("«Крыс»а, крыса и крысы"));
    QCOMPARE(TextFinder::ContextLine(near[1]), QStringLiteral("Крыса, «крыс»а и крысы"));
    QCOMPARE(TextFinder::ContextLine(near[2]), QStringLiteral("Крыса, крыса и «крыс»ы"));
  }

  void findNextWrapsAndFollowsTheCurrentMonster() {
    Work().Accept(4, "wolf", "wolf");
    Work().Accept(300, "a wolf", AnsiString());
    QVERIFY(!find_.FindNext(true));  // nothing asked yet
    find_.Find(QStringLiteral("wolf"), FindInRussian);
    const auto at = [&] {
      return QStringLiteral("%1 %2").arg(view_.monster).arg(view_.malePage ? QStringLiteral("M") : QStringLiteral("F"));
    };
    QStringList forward;
    for (int i = 0; i < 4; ++i) {
      QVERIFY(find_.FindNext(true));
      forward.append(at());
    }
    QCOMPARE(forward, (QStringList{"4 M", "4 F", "300 M", "4 M"}));
    QVERIFY(find_.FindNext(false));
    QCOMPARE(at(), QStringLiteral("300 M"));
    view_.MakeMonsterCurrent(99);  // moved by hand
    QVERIFY(find_.FindNext(false));
    QCOMPARE(at(), QStringLiteral("4 F"));
    // One monster left holding matches: the search wraps back into it.
    Work().Accept(300, AnsiString(), AnsiString());
    QVERIFY(find_.FindNext(true));
    QCOMPARE(at(), QStringLiteral("4 M"));
    QVERIFY(find_.FindNext(false));
    QCOMPARE(at(), QStringLiteral("4 F"));
    Work().Accept(4, AnsiString(), AnsiString());
    QVERIFY(!find_.FindNext(true));
    QCOMPARE(view_.notices, QStringList{QStringLiteral("Не найдено: «wolf»")});
  }

  void replaceAllAsksThenChangesLikeAccept() {
    RecordingMessages messages;
    Monsters[0].Saved_Rus_Male = Monsters[0].Text_Rus_Male = A("Волк и ВОЛК");
    Monsters[1].Text_Rus_Female = A("волки");
    Monsters[FixedMonster].Text_Rus_Male = A("волк");  // not editable, so not replaced
    Monsters[2].Text_Eng_Male = "wolf";                // English stays
    messages.answers = {false, true};
    QCOMPARE(find_.ReplaceAll(QStringLiteral("волк"), QStringLiteral("пёс")), 0);
    QCOMPARE(Monsters[0].Text_Rus_Male, A("Волк и ВОЛК"));
    QCOMPARE(find_.ReplaceAll(QStringLiteral("волк"), QStringLiteral("пёс")), 3);
    QCOMPARE(messages.texts().value(1), QStringLiteral("Найдено совпадений: 3, монстров: 2.\nЗаменить все?"));
    QVERIFY(messages.entries[1].question);
    QCOMPARE(Monsters[0].Text_Rus_Male, A("пёс и пёс"));
    QCOMPARE(Monsters[1].Text_Rus_Female, A("пёси"));
    QCOMPARE(Monsters[FixedMonster].Text_Rus_Male, A("волк"));
    QCOMPARE(view_.panes[int(Pane::RusMale)], A("пёс и пёс"));  // the current monster shows it
    QCOMPARE(StateOf(Monsters[0]), RecordState::Modified);
    QCOMPARE(CountProgress().modified, 3);  // the fixed monster's was never saved
    QVERIFY(IsModified());

    QVERIFY(find_.CanUndoReplace());
    find_.UndoReplace();
    QCOMPARE(Monsters[0].Text_Rus_Male, A("Волк и ВОЛК"));
    QCOMPARE(Monsters[1].Text_Rus_Female, A("волки"));
    QCOMPARE(view_.panes[int(Pane::RusMale)], A("Волк и ВОЛК"));
    QCOMPARE(StateOf(Monsters[0]), RecordState::Present);
    QVERIFY(!find_.CanUndoReplace());  // one step only
  }

  void undoLastsUntilTheNextChange() {
    RecordingMessages messages;
    Monsters[0].Text_Rus_Male = A("кот");
    Monsters[50].Text_Rus_Male = A("кот");
    QCOMPARE(find_.ReplaceAll(QStringLiteral("кот"), QStringLiteral("кит")), 2);
    view_.monster = 79;  // accepting the same text again is no change
    view_.editing = true;
    QVERIFY(!find_.CanUndoReplace());
    view_.panes[int(Pane::RusMale)] = Monsters[79].Text_Rus_Male;
    editor_.Accept();
    QVERIFY(find_.CanUndoReplace());
    view_.editing = true;
    view_.panes[int(Pane::RusMale)] = "new";
    editor_.Accept();
    QVERIFY(!find_.CanUndoReplace());
    find_.UndoReplace();
    QCOMPARE(Monsters[0].Text_Rus_Male, A("кит"));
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
    Monsters[3].Text_Rus_Male = A("кот");
    QCOMPARE(find_.ReplaceAll(QStringLiteral("кот"), QStringLiteral("кит")), 1);
    const WorkSnapshot replaced = Work().Snapshot();
    if (command == QStringLiteral("new")) {
      editor_.New();
    } else if (command == QStringLiteral("load")) {
      TranslationTexts texts;
      texts.Set(3, A("кит"), {});
      Work().Load(texts);
    } else {
      Work().Restore(replaced);
    }
    QVERIFY(!find_.CanUndoReplace());
    const WorkSnapshot after = Work().Snapshot();
    find_.UndoReplace();
    QVERIFY(Work().Snapshot() == after);
    QVERIFY(Monsters[3].Text_Rus_Male != A("кот"));
  }

  void replaceRefusedWholeAtTheLimit() {
    RecordingMessages messages;
    Monsters[0].Text_Rus_Male = A("ab");
    Monsters[7].Name_Eng = "Giant";
    Monsters[7].Text_Rus_Female = AnsiString(DescriptionLimit - 2, 'x') + "ab";
    Monsters[8].Text_Rus_Female = AnsiString(DescriptionLimit - 3, 'x') + "ab";  // grows to the limit exactly
    QCOMPARE(find_.ReplaceAll(QStringLiteral("AB"), QStringLiteral("abc")), 0);
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Замена не выполнена: описание монстра \"Giant\" стало бы длиннее 8191 символов.")});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QCOMPARE(Monsters[0].Text_Rus_Male, A("ab"));
    QCOMPARE(Monsters[8].Text_Rus_Female.size(), DescriptionLimit - 1);
    Monsters[7].Text_Rus_Female.remove(0, 1);
    QCOMPARE(find_.ReplaceAll(QStringLiteral("AB"), QStringLiteral("abc")), 3);
    QCOMPARE(Monsters[8].Text_Rus_Female.size(), DescriptionLimit);
  }

  void replaceWithNothingToReplaceOrInEditMode() {
    RecordingMessages messages;
    QCOMPARE(find_.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да")), 0);
    QCOMPARE(find_.ReplaceAll(QString(), QStringLiteral("да")), 0);
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("Совпадений в русских описаниях нет.")));
    Monsters[0].Text_Rus_Male = A("нет");
    view_.editing = true;
    QCOMPARE(find_.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да")), 0);
    QCOMPARE(find_.Find(QStringLiteral("нет"), FindEverywhere).total, 0);
    QCOMPARE(messages.entries.size(), 2);
    view_.editing = false;
    const QString unfit =
        QStringLiteral("Замена не выполнена: в тексте замены есть символы, которых не может быть в описании.");
    QCOMPARE(find_.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да ✓")), 0);
    QCOMPARE(messages.texts().last(), unfit);
    // A pasted U+0000 too: the zero byte would cut the description in the file.
    QCOMPARE(find_.ReplaceAll(QStringLiteral("нет"), QStringLiteral("да") + QChar(0)), 0);
    QCOMPARE(messages.texts().last(), unfit);
    QCOMPARE(messages.entries.size(), 4);
    QCOMPARE(Monsters[0].Text_Rus_Male, A("нет"));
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
    QTest::newRow("forms kept") << rats << "крыса" << "keep" << "мышь" << "Мышь, мышь и МЫШЬ";
    QTest::newRow("forms kept, capital query") << rats << "КРЫСА" << "keep" << "мышь" << "Мышь, мышь и МЫШЬ";
    QTest::newRow("forms kept with case matched") << rats << "КРЫСА" << "case keep" << "мышь" << "Крыса, крыса и МЫШЬ";
    QTest::newRow("mixed forms as typed") << "кРыСа КРЫСа" << "крыса" << "keep" << "мЫшь" << "мЫшь мЫшь";
    QTest::newRow("lower match, replacement in lower case") << "крыса" << "крыса" << "keep" << "МыШь" << "мышь";
    QTest::newRow("typed capital kept as typed without keeping") << "крыса" << "крыса" << "" << "МыШь" << "МыШь";
    QTest::newRow("capitalised: the rest as typed") << "Крыса" << "крыса" << "keep" << "мыШь" << "МыШь";
    QTest::newRow("one capital letter") << "Я и я" << "я" << "keep" << "ты" << "Ты и ты";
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
    QTest::newRow("whole words: a longer run is passed by") << "аа ааа аа" << "аа" << "words" << "б" << "б ааа б";
    QTest::newRow("ё and е told apart") << "ёж еж" << "еж" << "" << "X" << "ёж X";
    QTest::newRow("е finds ё") << "ёж еж Ёж ЕЖ" << "еж" << "yo" << "X" << "X X X X";
    QTest::newRow("ё finds е") << "ёж еж Ёж ЕЖ" << "ёж" << "yo" << "X" << "X X X X";
    QTest::newRow("ё with case matched") << "ёж еж Ёж ЕЖ" << "ёж" << "yo case" << "X" << "X X Ёж ЕЖ";
    QTest::newRow("ё, whole words, forms kept") << "Ёлка ёлкам ЕЛКА" << "елка" << "yo words keep" << "сосна"
                                                << "Сосна ёлкам СОСНА";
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
    messages.answers = {true};
    Monsters[0].Text_Rus_Male = UnicodeToAnsi(text);
    const qsizetype listed = find_.Find(query, FindInRussian, options).total;
    QCOMPARE(qsizetype(find_.ReplaceableMatches(query, options).size()), listed);
    const int replaced = find_.ReplaceAll(query, replacement, options, f.contains("keep"));
    QCOMPARE(replaced, int(listed));
    QCOMPARE(AnsiToUnicode(Monsters[0].Text_Rus_Male), expected);
  }

  // The chosen matches only, counted in the question, as one undo step; the
  // list's offsets are the pane's, also past a lone LF.
  void replaceChosenOnly() {
    RecordingMessages messages;
    Monsters[0].Text_Rus_Male = A("крыса\nКрыса крыса");
    Monsters[0].Text_Rus_Female = A("КРЫСА");
    Monsters[9].Text_Rus_Female = A("крыса");
    Monsters[FixedMonster].Text_Rus_Male = A("крыса");  // never listed
    Monsters[20].Text_Rus_Male = A("крыса");
    const FindOptions options{.yoIsE = true};
    std::vector<FindMatch> listed = find_.ReplaceableMatches(QStringLiteral("крыса"), options);
    QStringList where;
    for (const FindMatch& m : listed)
      where.append(QStringLiteral("%1 %2 %3").arg(m.monster).arg(int(m.field)).arg(m.start));
    QCOMPARE(where, (QStringList{"0 3 0", "0 3 7", "0 3 13", "0 5 0", "9 5 0", "20 3 0"}));
    // Unchecked: the first of monster 0's Male text and monster 20's.
    std::vector<FindMatch> chosen = {listed[1], listed[2], listed[3], listed[4]};
    messages.answers = {false, true};
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("крыса"), QStringLiteral("мышь"), chosen, options, true), 0);
    QCOMPARE(Monsters[0].Text_Rus_Male, A("крыса\nКрыса крыса"));
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("крыса"), QStringLiteral("мышь"), chosen, options, true), 4);
    QCOMPARE(messages.texts().value(1), QStringLiteral("Найдено совпадений: 4, монстров: 2.\nЗаменить все?"));
    QCOMPARE(Monsters[0].Text_Rus_Male, A("крыса\nМышь мышь"));
    QCOMPARE(Monsters[0].Text_Rus_Female, A("МЫШЬ"));
    QCOMPARE(Monsters[9].Text_Rus_Female, A("мышь"));
    QCOMPARE(Monsters[20].Text_Rus_Male, A("крыса"));
    QCOMPARE(StateOf(Monsters[9]), RecordState::Modified);
    QVERIFY(find_.CanUndoReplace());
    find_.UndoReplace();
    QCOMPARE(Monsters[0].Text_Rus_Male, A("крыса\nКрыса крыса"));
    QCOMPARE(Monsters[0].Text_Rus_Female, A("КРЫСА"));
    QCOMPARE(Monsters[9].Text_Rus_Female, A("крыса"));
    QVERIFY(!find_.CanUndoReplace());

    // A text changed since it was listed keeps what no longer matches there.
    listed = find_.ReplaceableMatches(QStringLiteral("крыса"), options);
    Work().ApplyTexts([] {
      TranslationTexts t;
      t.Set(9, A("ой, крыса"), {});
      return t;
    }());
    messages.answers = {true};
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("крыса"), QStringLiteral("мышь"), listed, options, false), 5);
    QCOMPARE(Monsters[9].Text_Rus_Male, A("ой, крыса"));
    QCOMPARE(Monsters[20].Text_Rus_Male, A("мышь"));

    // Nothing chosen is said so; nothing changes.
    const int shown = messages.entries.size();
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("мышь"), QStringLiteral("кот"), {}, options, true), 0);
    QCOMPARE(messages.texts().value(shown), QStringLiteral("Не отмечено ни одного совпадения."));
    QCOMPARE(Monsters[20].Text_Rus_Male, A("мышь"));
  }

  // The chosen matches keep the limit rules of the whole replacement.
  void replaceChosenKeepsTheLimits() {
    RecordingMessages messages;
    Monsters[7].Name_Eng = "Giant";
    Monsters[7].Text_Rus_Female = AnsiString(DescriptionLimit - 2, 'x') + "ab";
    Monsters[8].Text_Rus_Male = "ab";
    const std::vector<FindMatch> listed = find_.ReplaceableMatches(QStringLiteral("ab"), {});
    QCOMPARE(listed.size(), size_t(2));
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("ab"), QStringLiteral("abc"), listed, {}, false), 0);
    QCOMPARE(messages.texts().last(),
             QStringLiteral("Замена не выполнена: описание монстра \"Giant\" стало бы длиннее 8191 символов."));
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("ab"), QStringLiteral("✓"), {listed[1]}, {}, false), 0);
    QCOMPARE(messages.texts().last(),
             QStringLiteral("Замена не выполнена: в тексте замены есть символы, которых не может быть в описании."));
    messages.answers = {true};
    QCOMPARE(find_.ReplaceChosen(QStringLiteral("ab"), QStringLiteral("abc"), {listed[1]}, {}, false), 1);
    QCOMPARE(Monsters[8].Text_Rus_Male, AnsiString("abc"));
  }

  // F3 finds with the options of the last find.
  void findNextKeepsTheOptions() {
    Monsters[2].Text_Eng_Male = "cats";
    Monsters[3].Text_Eng_Male = "Cat";
    Monsters[4].Text_Eng_Male = "cat";
    find_.Find(QStringLiteral("cat"), FindInEnglish, {.matchCase = true, .wholeWords = true});
    QVERIFY(find_.FindNext(true));
    QCOMPARE(view_.monster, 4);
    QVERIFY(find_.FindNext(true));
    QCOMPARE(view_.monster, 4);
  }
};

QTEST_GUILESS_MAIN(FindReplaceTest)
#include "find_replace_test.moc"
