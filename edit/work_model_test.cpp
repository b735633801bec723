// The work model and everything that follows it: every command that changes
// the work raises the model's events and reaches the recovery journal, and a
// journal written after any step brings back exactly the state of that step.

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <map>
#include <optional>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/editor.h"
#include "edit/find_replace.h"
#include "edit/journal_keeper.h"
#include "edit/po_commands.h"
#include "edit/review_side.h"
#include "edit/unheld_replace.h"
#include "file/journal_file.h"
#include "file/review_file.h"
#include "file/translation_file.h"
#include "interchange/po_exchange.h"
#include "platform/code_page.h"
#include "tests/support/fake_view.h"
#include "tests/support/recording_messages.h"

namespace {

AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

class Navigation final : public NavigationView {
 public:
  void SetMalePageActive(bool) override {}
  void SelectInPane(Pane, qsizetype, qsizetype) override {}
  void ShowNotice(const QString&) override {}
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const QByteArray PoHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

void SetUpGame(WorkModel& work) {
  for (int i = 0; i < MonsterCount; ++i) {
    const AnsiString n = AnsiString::number(i);
    work.SetGameTexts(i, "monster " + n, A("монстр ") + n, "He " + n, "She " + n);
  }
}

// The editor, its commands and its journal over the fake view, as the main
// window puts them together.
struct Bench {
  Bench() : Bench(QString()) {}
  // An editor started again in the folder of an earlier one (root), as a
  // restart in the same game folder with the same user finds it.
  explicit Bench(const QString& root)
      : root_(root.isEmpty() ? folder.path() : root),
        keeper(view, editor, root_ + QStringLiteral("/game"), root_ + QStringLiteral("/data")) {
    SetUpGame(work);
    view.editor = &editor;
    // As the window: a move through the history shows the texts it left.
    QObject::connect(&work, &WorkModel::historyMoved, &work, [this] {
      if (!view.editing) editor.ShowMonster(view.monster);
    });
    keeper.Begin();
  }
  QString File(const char* name) const { return root_ + QLatin1Char('/') + QString::fromLatin1(name); }

  QTemporaryDir folder;  // a journal of its own
  QString root_;
  WorkModel work;  // the session's own document
  FakeView view;
  Editor editor{work, view};
  Navigation navigation;
  FindReplace find{editor, view, navigation};
  PoCommands po{editor, view};
  UnheldReplace unheld{editor, view, navigation};
  JournalKeeper keeper;

  // What a restart would find: the journal on disk, or none.
  bool ReadBack(JournalState& state) {
    keeper.Flush();
    QFile file(keeper.JournalPath());
    return file.open(QIODevice::ReadOnly) && ReadJournal(file, state);
  }
};

// What the work holds, with the typed text the journal keeps.
struct Seen {
  WorkSnapshot work;
  bool editing = false;
  AnsiString typedMale, typedFemale;
  int monster = 0;
  bool operator==(const Seen&) const = default;
};

Seen SeenOf(const WorkModel& work, const FakeView& view) {
  Seen s{work.Snapshot(), view.editing, {}, {}, view.monster};
  if (view.editing) {
    s.typedMale = view.panes[int(Pane::RusMale)];
    s.typedFemale = view.panes[int(Pane::RusFemale)];
  }
  return s;
}

// The state a journal holds.
Seen SeenIn(const JournalState& state) {
  Seen s;
  s.work.note = state.note;
  s.work.savedNote = state.savedNote;
  for (const JournalRecord& r : state.records)
    s.work.records[size_t(r.index)] = {r.textMale, r.savedMale, r.textFemale, r.savedFemale};
  for (const JournalMark& m : state.marks) {
    s.work.review[size_t(m.index)].marks[m.female ? 1 : 0] = m.state;
    s.work.review[size_t(m.index)].reviewedAt[m.female ? 1 : 0] = m.reviewedAt;
    s.work.savedReview.SetState(m.index, m.female, m.saved);
  }
  for (const JournalNote& n : state.notes) {
    s.work.review[size_t(n.index)].note = n.note;
    s.work.savedReview.notes[size_t(n.index)] = n.saved;
  }
  s.editing = state.editing;
  s.typedMale = state.typedMale;
  s.typedFemale = state.typedFemale;
  s.monster = state.monster;
  return s;
}

// The state a journal brings back, restored into the model the way a restart does.
Seen Recovered(Bench& bench, const JournalState& state) {
  bench.work.Clear();
  bench.view.editing = false;
  bench.keeper.Apply(state);
  return SeenOf(bench.work, bench.view);
}

}  // namespace

class WorkModelTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each command that changes the work: the event it raises, the one named
  // step it pushes (whose undo gives the state before it and whose redo the
  // state after), and after it the journal on disk (as a kill -9 would leave
  // it) brings back the state. "fresh": the command starts a new history;
  // "none": it pushes no step of its own (a save, an undo).
  void everyCommandReachesTheJournal_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("step");
    const QString accept = QStringLiteral("Принять: монстр 4");
    const QString import = QStringLiteral("Импорт из PO: 1 описание");
    const QString unheld = QStringLiteral("Заменить непередаваемые знаки во всех описаниях");
    const struct {
      const char* command;
      const char* event;
      QString step;
    } rows[] = {
        {"accept", "texts", accept},
        {"restore and accept", "texts", accept},
        {"new", "texts", "fresh"},
        {"open", "texts", "fresh"},
        {"save", "saved", "none"},
        {"note", "note", QStringLiteral("Примечание автора")},
        {"replace all", "texts", QStringLiteral("Замена «кот» → «кит»: 1")},
        {"undo replace", "texts", "none"},
        {"po import viewing", "texts", import},
        {"po import editing", "texts", import},
        {"recovery", "texts", "fresh"},
        {"reopen closed", "texts", "fresh"},
        {"cancel typed text", "none", QStringLiteral("Отмена ввода: монстр 4")},
        {"bring back cancelled", "none", "none"},
        {"replace unheld", "texts", unheld},
        {"undo unheld", "texts", "none"},
        {"mark", "review", QStringLiteral("Требует проверки: монстр 4 (самка)")},
        {"review note", "review", QStringLiteral("Заметка: монстр 4")},
        {"undo mark", "review", "none"},
    };
    for (const auto& r : rows)
      QTest::newRow(r.command) << QString::fromLatin1(r.command) << QString::fromLatin1(r.event) << r.step;
  }

  void everyCommandReachesTheJournal() {
    QFETCH(QString, command);
    QFETCH(QString, event);
    QFETCH(QString, step);
    RecordingMessages messages;
    Bench bench;
    const QString translation = bench.File("work.dat");
    const QString po = bench.File("work.po");
    QVERIFY(WriteFile(po, PoHeader + "msgctxt \"monster 2 male\"\nmsgid \"He 2\"\nmsgstr \"Пёс\"\n"));
    // A saved file with monster 4's texts; then monster 5 accepted.
    bench.work.Accept(4, A("кот"), A("кошка"));
    QVERIFY(StoreTranslations(bench.work, translation).isEmpty());
    bench.work.Accept(5, A("волк"), "");

    if (command == "replace unheld" || command == "undo unheld") {
      bench.work.Accept(6, A("кот…"), A("«кошка»"));
      bench.work.SetNote(A("Перевод — я"));
    }

    QUndoStack& history = bench.work.History();
    const WorkSnapshot start = bench.work.Snapshot();
    const int startIndex = history.index();
    QSignalSpy texts(&bench.work, &WorkModel::textsChanged);
    QSignalSpy note(&bench.work, &WorkModel::noteChanged);
    QSignalSpy saved(&bench.work, &WorkModel::savedStateChanged);
    QSignalSpy review(&bench.work.Review(), &ReviewBook::changed);
    FakeView& view = bench.view;
    if (command == "accept" || command == "restore and accept") {
      view.monster = 4;
      bench.editor.Edit();
      view.panes[int(Pane::RusMale)] = A("кот учёный");
      if (command == "restore and accept") bench.editor.Restore();
      bench.editor.Accept();
    } else if (command == "new") {
      bench.editor.New();
    } else if (command == "open") {
      view.dialogAnswers = {{true, translation}};
      bench.editor.Open();
    } else if (command == "save") {
      view.dialogAnswers = {{true, translation}};
      bench.editor.Save();
    } else if (command == "note") {
      bench.keeper.TypingTimer().setInterval(0);
      bench.work.SetNote(A("Перевод: я"));
      QTRY_VERIFY(!bench.keeper.TypingTimer().isActive());
    } else if (command == "replace all" || command == "undo replace") {
      QCOMPARE(bench.find.ReplaceAll(QStringLiteral("кот"), QStringLiteral("кит")), 1);
      if (command == "undo replace") {
        texts.clear();
        QVERIFY(bench.find.CanUndoReplace());
        bench.find.UndoReplace();
      }
    } else if (command == "po import viewing" || command == "po import editing") {
      if (command == "po import editing") bench.editor.Edit();
      view.dialogAnswers = {{true, po}};
      bench.po.ImportPo();
      QCOMPARE(bench.work.Monsters[2].Text_Rus_Male, A("Пёс"));
    } else if (command == "recovery") {
      JournalState state;
      QVERIFY(bench.ReadBack(state));
      state.records.removeLast();  // monster 5's change
      state.note = A("из журнала");
      bench.keeper.Apply(state);
    } else if (command == "reopen closed") {
      bench.keeper.Closed();  // the close was answered Yes
      bench.work.Clear();
      texts.clear();
      QVERIFY(bench.keeper.RestoreClosed());
      QCOMPARE(bench.work.Monsters[5].Text_Rus_Male, A("волк"));
    } else if (command == "replace unheld" || command == "undo unheld") {
      QCOMPARE(bench.unheld.ReplaceAll(), 4);
      QCOMPARE(bench.work.Monsters[6].Text_Rus_Female, A("\"кошка\""));
      if (command == "undo unheld") {
        texts.clear();
        note.clear();
        QVERIFY(bench.find.CanUndoReplace());
        bench.find.UndoReplace();
        QCOMPARE(bench.work.Monsters[6].Text_Rus_Male, A("кот…"));
      }
      QCOMPARE(note.size(), 1);
    } else if (command == "mark") {
      bench.work.Review().SetState(4, true, ReviewState::NeedsReview);
    } else if (command == "review note") {
      bench.work.Review().SetNote(4, QStringLiteral("Род?"));
    } else if (command == "undo mark") {
      bench.work.Review().SetState(5, false, ReviewState::Reviewed);
      review.clear();
      bench.work.History().undo();
      QCOMPARE(bench.work.Review().State(5, false), ReviewState::Draft);
    } else if (command == "cancel typed text" || command == "bring back cancelled") {
      view.monster = 4;
      bench.editor.Edit();
      view.panes[int(Pane::RusMale)] = A("кот набранный");
      bench.editor.Cancel();
      QVERIFY(!view.editing);
      if (command == "bring back cancelled") {
        QVERIFY(bench.editor.BringBackCancelled());
        QVERIFY(view.editing);
        QCOMPARE(view.panes[int(Pane::RusMale)], A("кот набранный"));
      }
    }
    for (const RecordingMessages::Entry& e : messages.entries) QVERIFY2(e.question, qPrintable(e.text));
    if (event == "texts") QVERIFY(!texts.isEmpty());
    if (event == "note") QCOMPARE(note.size(), 1);
    if (event == "saved") QCOMPARE(saved.size(), 1);
    if (event == "review") QVERIFY(!review.isEmpty());

    if (step == "fresh") {
      QCOMPARE(history.count(), 0);
    } else if (step == "none") {
      QCOMPARE(history.index(), startIndex);
      if (command == "save") QVERIFY(history.isClean());
    } else {
      QCOMPARE(history.index(), startIndex + 1);
      QCOMPARE(history.count(), startIndex + 1);
      QCOMPARE(history.undoText(), step);
      QVERIFY(!view.editing);
      const WorkSnapshot after = bench.work.Snapshot();
      history.undo();
      QVERIFY(bench.work.Snapshot() == start);
      if (command == "cancel typed text") {
        // Its undo is the text back in edit mode; Cancel leaves the step again.
        QVERIFY(view.editing);
        QCOMPARE(view.panes[int(Pane::RusMale)], A("кот набранный"));
        bench.editor.Cancel();
        QCOMPARE(history.undoText(), step);
      } else {
        history.redo();
      }
      QVERIFY(bench.work.Snapshot() == after);
    }

    const Seen before = SeenOf(bench.work, view);
    JournalState state;
    const bool journal = bench.ReadBack(state);
    QCOMPARE(journal, bench.editor.Unsaved() != Editor::NothingUnsaved);
    if (command == "new" || command == "open" || command == "save") {
      QVERIFY(!journal);  // nothing unsaved
      return;
    }
    QVERIFY(journal);
    QVERIFY(Recovered(bench, state) == before);
  }

  // Only a mark unsaved: the journal keeps it and restores it, and a save
  // of the translation file takes it to the side file and the journal away.
  void onlyMarksUnsavedAreJournalled() {
    RecordingMessages messages;
    Bench bench;
    const QString translation = bench.File("work.dat");
    bench.work.Accept(4, A("кот"), A("кошка"));
    bench.view.dialogAnswers = {{true, translation}};
    bench.editor.Save();
    JournalState state;
    QVERIFY(!bench.ReadBack(state));
    bench.work.Review().SetState(4, false, ReviewState::Reviewed);
    QVERIFY(bench.ReadBack(state));
    QCOMPARE(state.marks.size(), 1);
    QVERIFY(Recovered(bench, state) == SeenOf(bench.work, bench.view));
    bench.view.dialogAnswers = {{true, translation}};
    bench.editor.Save();
    QVERIFY(!bench.ReadBack(state));
    QCOMPARE(ReadReviewFile(ReviewPathFor(translation), ReviewKeysOfWork(bench.work)).marks.State(4, false),
             ReviewState::Reviewed);
  }

  // The faults of the time before the model, each as a user met it.
  void replaceAllIsJournalled() {
    RecordingMessages messages;
    Bench bench;
    bench.work.Accept(7, A("старый кот"), "");
    bench.work.MarkSaved();
    bench.keeper.Changed();
    JournalState state;
    QVERIFY(!bench.ReadBack(state));
    QCOMPARE(bench.find.ReplaceAll(QStringLiteral("кот"), QStringLiteral("пёс")), 1);
    QVERIFY(bench.ReadBack(state));
    QCOMPARE(state.records.value(0).textMale, A("старый пёс"));
    bench.find.UndoReplace();
    QVERIFY(!bench.ReadBack(state));  // back to the saved texts: nothing to keep
  }

  void poImportInViewModeIsJournalled() {
    RecordingMessages messages;
    Bench bench;
    const QString po = bench.File("view.po");
    QVERIFY(WriteFile(po, PoHeader + "msgctxt \"monster 3 female\"\nmsgid \"She 3\"\nmsgstr \"Она\"\n"));
    bench.view.dialogAnswers = {{true, po}};
    bench.po.ImportPo();
    JournalState state;
    QVERIFY(bench.ReadBack(state));
    QCOMPARE(state.records.value(0).textFemale, A("Она"));
  }

  void bareLineBreaksAloneAreNotUnsaved() {
    RecordingMessages messages;
    Bench bench;
    bench.work.Load([] {
      TranslationTexts t;
      t.note = AnsiString();
      t.Set(0, "one\ntwo", "three\rfour");
      return t;
    }());
    bench.editor.ShowMonster(0);
    bench.editor.Edit();  // the panes show CR LF; nothing typed
    QCOMPARE(bench.editor.Unsaved(), unsigned(Editor::NothingUnsaved));
    bench.keeper.Changed();
    JournalState state;
    QVERIFY(!bench.ReadBack(state));
    bench.view.panes[int(Pane::RusMale)] += "!";
    QCOMPARE(bench.editor.Unsaved(), unsigned(Editor::TypedUnsaved));
    bench.keeper.Changed();
    QVERIFY(bench.ReadBack(state));
  }

  void poImportWarnsOfWhatTheFileHolds() {
    WorkModel work;
    SetUpGame(work);
    // The bullet is in code page 1251 but the file holds a square for it,
    // as the marks on the panes say.
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("bullet.po"));
    QVERIFY(WriteFile(po, PoHeader + "msgctxt \"monster 1 male\"\nmsgid \"He 1\"\nmsgstr \"• пункт\"\n"));
    PoTexts texts;
    const PoReport report = ImportPo(work, po, texts);
    QVERIFY(!report.HasErrors());
    QCOMPARE(report.issues.size(), 1);
    QVERIFY2(report.issues[0].text.endsWith(QStringLiteral("• → ■")), qPrintable(report.issues[0].text));
  }

  void modelEventsAndRevisions() {
    WorkModel work;
    QSignalSpy texts(&work, &WorkModel::textsChanged);
    QSignalSpy current(&work, &WorkModel::currentChanged);
    const quint64 revision = work.Revision();
    const quint64 textsRevision = work.TextsRevision();
    work.Accept(9, "a", "b");
    QCOMPARE(texts.takeFirst().at(0).toInt(), 9);
    work.Accept(9, "a", "b");  // the same again: an event, no change of the texts
    QCOMPARE(work.TextsRevision(), textsRevision + 1);
    work.MarkSaved();
    QCOMPARE(work.TextsRevision(), textsRevision + 1);
    QVERIFY(work.Revision() > revision);
    work.SetCurrent(12, false);
    work.SetCurrent(12, false);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current[0].at(0).toInt(), 12);
    QCOMPARE(work.MalePage(), false);
    work.SetCurrent(0, true);
  }

  // Random sequences of the editor's commands against a plain reference of
  // what the work must hold. Each step's "unsaved" must agree with the
  // reference, and the journal written then must restore exactly its state.
  // KMD_RANDOM_SEQUENCES=N runs N sequences (a few hundred by default); a
  // failing one is printed shrunk, to be kept in sequences_data below.
  void randomSequences_data() {
    QTest::addColumn<QList<int>>("steps");
    // Kept cases (found by the random run, shrunk): none failed yet; the
    // first rows are the roads the faults took.
    QTest::newRow("replace, then kill") << QList<int>{2, 8, 10};
    QTest::newRow("import while editing") << QList<int>{0, 1, 11, 9};
    QTest::newRow("save, undo replace") << QList<int>{2, 8, 7, 9, 3, 10};
    // The ways back, each of their roads once (random runs seldom line up
    // edit, type, cancel and bring back).
    QTest::newRow("cancel, bring back, accept") << QList<int>{0, 1, 3, 13, 2, 13};
    QTest::newRow("cancel, edit, cancel untyped, bring back") << QList<int>{0, 1, 3, 0, 3, 13, 3};
    QTest::newRow("cancel, move away and back") << QList<int>{0, 1, 3, 11, 11, 11, 11, 13};
    QTest::newRow("cancel, texts change") << QList<int>{0, 1, 2, 0, 1, 3, 10, 13};
    QTest::newRow("cancel, note changes") << QList<int>{0, 1, 3, 12, 13, 3};
    QTest::newRow("import cancels typing") << QList<int>{0, 1, 10, 13};
    QTest::newRow("close typing, bring back") << QList<int>{11, 0, 1, 14, 15, 2, 7};
    QTest::newRow("close twice, bring back") << QList<int>{12, 14, 0, 1, 14, 15, 15};
    QTest::newRow("close saved, nothing to bring back") << QList<int>{12, 7, 14, 15};
    QTest::newRow("bring back over present work") << QList<int>{0, 1, 2, 14, 11, 0, 1, 15, 13};
    QTest::newRow("unheld in a text and the note, undone") << QList<int>{0, 1, 2, 12, 16, 9};
    QTest::newRow("note typed over an unheld replacement") << QList<int>{0, 1, 2, 12, 16, 12, 9};
    QTest::newRow("cancel, unheld replaced, bring back") << QList<int>{0, 1, 2, 0, 1, 3, 16, 13};
    QTest::newRow("unheld replaced, closed, brought back, undo") << QList<int>{0, 1, 2, 12, 16, 14, 15, 9};
    // The history: undo and redo over accepts, a replacement and the note;
    // a save in the middle is the clean state; new and open start afresh.
    QTest::newRow("accept twice, undo, redo, save, undo") << QList<int>{0, 1, 2, 11, 0, 1, 2, 17, 17, 18, 7, 17, 18};
    QTest::newRow("replace, undo by history, redo, undo replace") << QList<int>{0, 1, 2, 8, 17, 18, 9, 18};
    QTest::newRow("note typed twice is one step, after a save two") << QList<int>{12, 12, 17, 12, 7, 12, 17, 17};
    QTest::newRow("undo past a save, new step cuts the saved one") << QList<int>{0, 1, 2, 7, 17, 0, 1, 2, 19};
    QTest::newRow("go to steps, open, new") << QList<int>{0, 1, 2, 12, 8, 19, 19, 7, 6, 17, 5, 18};
    QTest::newRow("cancelled text after an undo") << QList<int>{0, 1, 2, 0, 1, 3, 17, 13};
    // Review marks: step 20 at position n marks with state (n + 1) % 3 the
    // page (n + 1) % 2. A reviewed text changed and undone is reviewed again.
    QTest::newRow("reviewed, text changed, undo twice, redo") << QList<int>{0, 1, 2, 20, 0, 1, 2, 17, 17, 18};
    QTest::newRow("mark and note saved, new, open") << QList<int>{0, 1, 2, 20, 21, 7, 5, 6};
    QTest::newRow("import of an unfuzzy entry takes the mark off") << QList<int>{11, 10, 17, 18, 12, 20, 10, 17};
    QTest::newRow("marks closed and brought back") << QList<int>{0, 1, 2, 20, 21, 14, 15, 17};
  }

  void randomSequences() {
    QFETCH(QList<int>, steps);
    QString failure;
    QVERIFY2(RunSequence(steps, failure), qPrintable(failure));
  }

  void randomSequencesGenerated() {
    const int count = qEnvironmentVariableIsSet("KMD_RANDOM_SEQUENCES")
                          ? qEnvironmentVariableIntValue("KMD_RANDOM_SEQUENCES")
                          : 150;
    QRandomGenerator random(quint32(qEnvironmentVariableIntValue("KMD_RANDOM_SEED")) + 21);
    for (int n = 0; n < count; ++n) {
      QList<int> steps;
      const int length = 1 + random.bounded(12);
      for (int i = 0; i < length; ++i) steps.append(random.bounded(StepKinds));
      QString failure;
      if (RunSequence(steps, failure)) continue;
      // Shrink: drop steps while it still fails.
      for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        QList<int> shorter = steps;
        shorter.removeAt(i);
        QString f;
        if (!shorter.isEmpty() && !RunSequence(shorter, f)) {
          steps = shorter;
          failure = f;
        }
      }
      QStringList list;
      for (int s : steps) list.append(QString::number(s));
      QFAIL(qPrintable(QStringLiteral("sequence {%1} fails: %2 (keep it in randomSequences_data)")
                           .arg(list.join(QStringLiteral(", ")), failure)));
    }
  }

 private:
  // The steps: 0 edit, 1 type, 2 accept, 3 cancel, 4 restore, 5 new,
  // 6 open, 7 save, 8 replace, 9 undo replace, 10 import, 11 move to another
  // monster, 12 note, 13 bring back cancelled text, 14 close (answered Yes)
  // and start again in the same folders, 15 bring back the closed work,
  // 16 replace the characters the file cannot hold, 17 undo, 18 redo,
  // 19 go to a step of the history (as a click in its panel), 20 mark a
  // page of the current monster (in turn "Требует проверки", "Проверено",
  // "Черновик"; in turn the male and the female page), 21 its note.
  static constexpr int StepKinds = 22;

  // The reference: what each monster's current and saved texts must be.
  struct Reference {
    std::map<int, std::array<AnsiString, 4>> records;  // text male, saved male, text female, saved female
    AnsiString note, savedNote;
    bool editing = false;
    AnsiString typed[2];
    int monster = 0;
    // The undo history as it must be: the current texts and note after each
    // step (0: where it began), the step the work stands at, the clean one
    // (Save; -1 once cut off), and which steps are replacements (serials).
    struct Mark {
      ReviewState state = ReviewState::None;  // NeedsReview or Reviewed
      AnsiString at;                          // the text a Reviewed one was given for
      bool operator==(const Mark&) const = default;
    };
    using Marks = std::map<std::pair<int, int>, Mark>;  // (index, page)
    // What a Cancel threw away, kept in the step it left.
    struct Cancelled {
      int monster;
      AnsiString male, female;
    };
    struct State {
      std::map<int, std::array<AnsiString, 2>> texts;  // text male, text female
      AnsiString note;
      Marks marks;
      std::map<int, QString> notes;
      bool noteStep = false;
      int replacement = 0;
      std::optional<Cancelled> cancelled;  // a Cancel's step
    };
    // The review marks and notes, now and as saved (a draft as no mark).
    Marks marks;
    std::map<int, QString> notes;
    std::map<std::pair<int, int>, ReviewState> savedMarks;
    std::map<int, QString> savedNotes;

    AnsiString Text(int index, int page) const {
      const auto it = records.find(index);
      return it == records.end() ? AnsiString() : it->second[page == 0 ? 0 : 2];
    }
    // The state a page shows: by the mark and whether its text is the one reviewed.
    ReviewState Shown(int index, int page) const {
      const AnsiString text = Text(index, page);
      if (text.isEmpty()) return ReviewState::None;
      const auto it = marks.find({index, page});
      if (it == marks.end() || (it->second.state == ReviewState::Reviewed && it->second.at != text))
        return ReviewState::Draft;
      return it->second.state;
    }
    ReviewState Stored(int index, int page) const {
      const ReviewState s = Shown(index, page);
      return s == ReviewState::Draft ? ReviewState::None : s;
    }
    static QString Of(const std::map<int, QString>& notes, int index) {
      const auto it = notes.find(index);
      return it == notes.end() ? QString() : it->second;
    }
    bool MarksUnsaved() const {
      for (int i = 0; i < MonsterCount; ++i) {
        if (Of(notes, i) != Of(savedNotes, i)) return true;
        for (int page = 0; page < 2; ++page) {
          const auto it = savedMarks.find({i, page});
          if (Stored(i, page) != (it == savedMarks.end() ? ReviewState::None : it->second)) return true;
        }
      }
      return false;
    }
    void MarksSaved() {
      savedMarks.clear();
      for (const auto& [key, m] : marks)
        if (Stored(key.first, key.second) != ReviewState::None) savedMarks[key] = Stored(key.first, key.second);
      savedNotes = notes;
    }
    std::vector<State> history{State{}};
    int at = 0, clean = 0;
    int replacements = 0, lastReplacement = 0;

    State Now() const {
      State s;
      for (const auto& [i, r] : records)
        if (!r[0].isEmpty() || !r[2].isEmpty()) s.texts[i] = {r[0], r[2]};
      s.note = note;
      s.marks = marks;
      s.notes = notes;
      return s;
    }
    // A step made (the texts are already the new ones): a keystroke of the
    // note merges into a note step on top, unless that one is the saved state.
    void Push(bool noteStep, int replacement = 0, std::optional<Cancelled> cancelled = std::nullopt) {
      State s = Now();
      s.noteStep = noteStep;
      s.replacement = replacement;
      s.cancelled = std::move(cancelled);
      history.resize(size_t(at) + 1);
      if (clean > at) clean = -1;
      if (noteStep && at > 0 && history[size_t(at)].noteStep && at != clean) {
        history[size_t(at)].texts = s.texts;
        history[size_t(at)].note = s.note;
        return;
      }
      history.push_back(s);
      ++at;
    }
    void Fresh() {
      history = {Now()};
      at = clean = 0;
      lastReplacement = 0;
    }
    // Undo or redo to step index, as the history does it one step at a time.
    // A move back that ends right below a Cancel's step brings its text back.
    void GoTo(int index) {
      const bool back = index < at;
      for (int k = at; k != index; k += index < at ? -1 : 1) {
        const int next = index < at ? k - 1 : k + 1;
        if (history[size_t(k)].texts != history[size_t(next)].texts) ++textsChanges;
      }
      at = index;
      const State& s = history[size_t(index)];
      for (auto& [i, r] : records) {
        const auto it = s.texts.find(i);
        r[0] = it == s.texts.end() ? AnsiString() : it->second[0];
        r[2] = it == s.texts.end() ? AnsiString() : it->second[1];
      }
      for (const auto& [i, t] : s.texts) {
        At(i)[0] = t[0];
        At(i)[2] = t[1];
      }
      note = s.note;
      marks = s.marks;
      notes = s.notes;
      if (back && size_t(index) + 1 < history.size()) {
        if (const std::optional<Cancelled>& c = history[size_t(index) + 1].cancelled) {
          editing = true;
          monster = c->monster;
          typed[0] = c->male;
          typed[1] = c->female;
        }
      }
    }
    bool CanBringBack() const { return !editing && at > 0 && history[size_t(at)].cancelled.has_value(); }
    bool CanUndoReplace() const {
      return lastReplacement != 0 && history[size_t(at)].replacement == lastReplacement;
    }
    // Counts the steps that changed a current text (Open and New always do).
    int textsChanges = 0;
    // Cancel (or a command that cancels): typed text that differs from the
    // stored leaves a step that keeps it.
    void Cancel() {
      const std::array<AnsiString, 4>& r = At(monster);
      const bool differs = typed[0] != r[0] || typed[1] != r[2];
      editing = false;
      if (differs) Push(false, 0, Cancelled{monster, typed[0], typed[1]});
    }

    std::array<AnsiString, 4>& At(int index) { return records[index]; }
    bool Unsaved() const {
      if (note != savedNote || MarksUnsaved()) return true;
      for (const auto& [i, r] : records)
        if (r[0] != r[1] || r[2] != r[3]) return true;
      if (!editing) return false;
      const auto it = records.find(monster);
      const AnsiString male = it == records.end() ? AnsiString() : it->second[0];
      const AnsiString female = it == records.end() ? AnsiString() : it->second[2];
      return typed[0] != male || typed[1] != female;
    }
  };

  bool RunSequence(const QList<int>& steps, QString& failure) {
    RecordingMessages messages;  // every question answered Yes
    // The editor runs in root's folders; a restart (step 14) ends it and
    // starts a new one in the same storage, which bench then names.
    QTemporaryDir root;
    std::optional<Bench> session;
    session.emplace(root.path());
    Bench& bench = *session;
    std::optional<Reference> closedWork;  // the reference at the last close that kept work
    const QString file = bench.File("seq.dat");
    const QString po = bench.File("seq.po");
    WriteFile(po, PoHeader + "msgctxt \"monster 1 male\"\nmsgid \"He 1\"\nmsgstr \"ёж кот\"\n");
    FakeView& view = bench.view;
    Reference ref;
    int typedCount = 0;
    for (qsizetype n = 0; n < steps.size(); ++n) {
      const int step = steps[n];
      // Every other word ends in a character the file cannot hold.
      const AnsiString word = "w" + AnsiString::number(typedCount) + A(typedCount % 2 ? " кот…" : " кот");
      ++typedCount;
      switch (step) {
        case 0:
          bench.editor.Edit();
          if (view.monster != FixedMonster && !ref.editing) {
            ref.editing = true;
            ref.typed[0] = ref.At(ref.monster)[0];
            ref.typed[1] = ref.At(ref.monster)[2];
          }
          break;
        case 1:
          if (!ref.editing) break;
          view.panes[int(Pane::RusMale)] = word;
          ref.typed[0] = word;
          break;
        case 2:
          if (!ref.editing) break;
          bench.editor.Accept();
          ref.editing = false;
          {
            const bool changes = ref.At(ref.monster)[0] != ref.typed[0] || ref.At(ref.monster)[2] != ref.typed[1];
            ref.At(ref.monster)[0] = ref.typed[0];
            ref.At(ref.monster)[2] = ref.typed[1];
            if (changes) {
              ++ref.textsChanges;
              ref.Push(false);
            }
          }
          break;
        case 3:
          if (!ref.editing) break;
          bench.editor.Cancel();
          ref.Cancel();
          break;
        case 4:
          if (!ref.editing) break;
          bench.editor.Restore();
          ref.typed[0] = ref.At(ref.monster)[1];
          ref.typed[1] = ref.At(ref.monster)[3];
          break;
        case 5:
          if (ref.editing) break;
          bench.editor.New();
          ref.records.clear();
          ref.note = ref.savedNote = {};
          ref.marks.clear();
          ref.notes.clear();
          ref.savedMarks.clear();
          ref.savedNotes.clear();
          ref.Fresh();
          ++ref.textsChanges;
          break;
        case 6:
          if (ref.editing) break;
          if (!QFile::exists(file)) break;
          view.dialogAnswers = {{true, file}};
          bench.editor.Open();
          {
            // The file holds what the last save wrote.
            TranslationTexts texts;
            ReadTranslations(file, texts);
            ref.records.clear();
            ref.note = ref.savedNote = texts.note.value_or(AnsiString());
            for (int i = 0; i < MonsterCount; ++i)
              if (texts.texts[size_t(i)][0])
                ref.records[i] = {*texts.texts[size_t(i)][0], *texts.texts[size_t(i)][0], *texts.texts[size_t(i)][1],
                                  *texts.texts[size_t(i)][1]};
            // And its side file what the last save wrote of the marks.
            const ReviewRead read = ReadReviewFile(ReviewPathFor(file), ReviewKeysOfWork(bench.work));
            ref.marks.clear();
            ref.notes.clear();
            for (int i = 0; i < MonsterCount; ++i) {
              for (int page = 0; page < 2; ++page) {
                const ReviewState s = read.marks.State(i, page == 1);
                if (ref.Text(i, page).isEmpty() || (s != ReviewState::NeedsReview && s != ReviewState::Reviewed))
                  continue;
                ref.marks[{i, page}] = {s, s == ReviewState::Reviewed ? ref.Text(i, page) : AnsiString()};
              }
              if (!read.marks.notes[size_t(i)].isEmpty()) ref.notes[i] = read.marks.notes[size_t(i)];
            }
            ref.MarksSaved();
          }
          ref.Fresh();
          ++ref.textsChanges;
          break;
        case 7:
          if (ref.editing) break;
          view.dialogAnswers = {{true, file}};
          bench.editor.Save();
          ref.savedNote = ref.note;
          for (auto& [i, r] : ref.records) {
            r[1] = r[0];
            r[3] = r[2];
          }
          ref.MarksSaved();
          ref.clean = ref.at;
          break;
        case 8: {
          if (ref.editing) break;
          int replaced = 0;
          for (auto& [i, r] : ref.records) {
            if (i == FixedMonster) continue;
            const AnsiString male = QByteArray(r[0]).replace(A("кот"), A("кит"));
            const AnsiString female = QByteArray(r[2]).replace(A("кот"), A("кит"));
            if (male == r[0] && female == r[2]) continue;
            r[0] = male;
            r[2] = female;
            ++replaced;
          }
          if ((bench.find.ReplaceAll(QStringLiteral("кот"), QStringLiteral("кит")) > 0) != (replaced > 0)) {
            failure = QStringLiteral("step %1: replaced differently from the reference").arg(n);
            return false;
          }
          if (replaced > 0) {
            ref.lastReplacement = ++ref.replacements;
            ref.Push(false, ref.lastReplacement);
            ++ref.textsChanges;
          }
          break;
        }
        case 16: {
          if (ref.editing) break;
          const AnsiString ellipsis = A("…");
          int replaced = 0;
          int texts = 0;
          for (auto& [i, r] : ref.records) {
            if (i == FixedMonster || (!r[0].contains(ellipsis) && !r[2].contains(ellipsis))) continue;
            ++texts;
            r[0] = QByteArray(r[0]).replace(ellipsis, "...");
            r[2] = QByteArray(r[2]).replace(ellipsis, "...");
            ++replaced;
          }
          if (ref.note.contains(ellipsis)) {
            ref.note = QByteArray(ref.note).replace(ellipsis, "...");
            ++replaced;
          }
          if ((bench.unheld.ReplaceAll() > 0) != (replaced > 0)) {
            failure = QStringLiteral("step %1: unheld characters replaced differently from the reference").arg(n);
            return false;
          }
          if (replaced > 0) {
            ref.lastReplacement = ++ref.replacements;
            ref.Push(false, ref.lastReplacement);
            if (texts > 0) ++ref.textsChanges;
          }
          break;
        }
        case 9:
          if (bench.find.CanUndoReplace() != (ref.CanUndoReplace() && !ref.editing)) {
            failure = QStringLiteral("step %1: undo offered %2").arg(n).arg(bench.find.CanUndoReplace());
            return false;
          }
          bench.find.UndoReplace();
          if (ref.CanUndoReplace() && !ref.editing) {
            ref.lastReplacement = 0;
            ref.GoTo(ref.at - 1);
          }
          break;
        case 10:
          view.dialogAnswers = {{true, po}};
          bench.po.ImportPo();
          {
            const bool texts = ref.At(1)[0] != A("ёж кот");
            if (texts) {
              ++ref.textsChanges;
              ref.At(1)[0] = A("ёж кот");
            }
            // The entry is not fuzzy: waiting for review, it is a draft again.
            const bool mark = ref.Shown(1, 0) == ReviewState::NeedsReview;
            if (mark) ref.marks.erase({1, 0});
            if (texts || mark) ref.Push(false);
          }
          // The import leaves edit mode as Cancel does, against the texts it set.
          if (ref.editing) ref.Cancel();
          break;
        case 11:
          if (ref.editing) break;
          view.MakeMonsterCurrent((view.monster + 1) % 4);
          ref.monster = view.monster;
          break;
        case 12:
          bench.work.SetNote(word);
          if (word != ref.note) {
            ref.note = word;
            ref.Push(true);
          }
          break;
        case 13: {
          const bool can = ref.CanBringBack();
          if (bench.editor.BringBackCancelled() != can) {
            failure = QStringLiteral("step %1: cancelled text brought back: %2").arg(n).arg(!can);
            return false;
          }
          if (can) ref.GoTo(ref.at - 1);
          break;
        }
        case 14: {
          if (!bench.editor.CanClose()) {
            failure = QStringLiteral("step %1: the close was refused").arg(n);
            return false;
          }
          const Seen closing = SeenOf(bench.work, view);
          bench.keeper.Closed();
          if (ref.Unsaved()) closedWork = ref;
          JournalState closed;
          const bool kept = ReadJournalFile(bench.keeper.ClosedPath(), closed);
          if (kept != closedWork.has_value() || (ref.Unsaved() && !(SeenIn(closed) == closing)) ||
              QFile::exists(bench.keeper.JournalPath())) {
            failure = QStringLiteral("step %1: the closed work is not what was closed").arg(n);
            return false;
          }
          // A new editor in the same folders, with nothing of the old one's.
          session.reset();
          session.emplace(root.path());
          const int changes = ref.textsChanges + 1;
          ref = Reference();
          ref.textsChanges = changes;
          break;
        }
        case 17:
        case 18:
        case 19: {
          // The window's undo and redo work in view mode only.
          if (ref.editing) break;
          QUndoStack& history = bench.work.History();
          if (history.count() != int(ref.history.size()) - 1 || history.index() != ref.at ||
              history.cleanIndex() != ref.clean) {
            failure = QStringLiteral("step %1 (%2): history %3 at %4 clean %5, reference %6 at %7 clean %8")
                          .arg(n).arg(step).arg(history.count()).arg(history.index()).arg(history.cleanIndex())
                          .arg(ref.history.size() - 1).arg(ref.at).arg(ref.clean);
            return false;
          }
          const int to = step == 17   ? qMax(0, ref.at - 1)
                         : step == 18 ? qMin(int(ref.history.size()) - 1, ref.at + 1)
                                      : typedCount % int(ref.history.size());
          if (step == 17)
            history.undo();
          else if (step == 18)
            history.redo();
          else
            history.setIndex(to);
          ref.GoTo(to);
          break;
        }
        case 20: {
          if (ref.editing) break;
          const ReviewState states[3] = {ReviewState::NeedsReview, ReviewState::Reviewed, ReviewState::Draft};
          const ReviewState state = states[typedCount % 3];
          const int page = typedCount % 2;
          bench.work.Review().SetState(ref.monster, page == 1, state);
          if (ref.Text(ref.monster, page).isEmpty() || ref.Shown(ref.monster, page) == state) break;
          if (state == ReviewState::Draft)
            ref.marks.erase({ref.monster, page});
          else
            ref.marks[{ref.monster, page}] = {state, state == ReviewState::Reviewed ? ref.Text(ref.monster, page)
                                                                                    : AnsiString()};
          ref.Push(false);
          break;
        }
        case 21: {
          if (ref.editing) break;
          const QString note = AnsiToUnicode(word);
          bench.work.Review().SetNote(ref.monster, note);
          if (Reference::Of(ref.notes, ref.monster) == note) break;
          ref.notes[ref.monster] = note;
          ref.Push(false);
          break;
        }
        case 15: {
          const bool can = closedWork.has_value();
          if (can && ref.editing) ref.Cancel();
          if (bench.keeper.RestoreClosed() != can) {
            failure = QStringLiteral("step %1: closed work brought back: %2").arg(n).arg(!can);
            return false;
          }
          if (can) {
            const int changes = ref.textsChanges + 1;
            ref = *closedWork;
            ref.Fresh();
            ref.textsChanges = changes;
            closedWork.reset();
          }
          break;
        }
      }
      const bool unsaved = bench.editor.Unsaved() != Editor::NothingUnsaved;
      if (unsaved != ref.Unsaved()) {
        failure = QStringLiteral("step %1 (%2): unsaved %3, reference %4").arg(n).arg(step).arg(unsaved).arg(ref.Unsaved());
        return false;
      }
      // Typing, the note and moving about are journalled after the typing
      // delay (or the next change): write now, as the delay would. Every
      // other step must have reached the journal by itself.
      if (step == 0 || step == 1 || step == 4 || step == 11 || step == 12) bench.keeper.Changed();
      const Seen before = SeenOf(bench.work, view);
      for (int i = 0; i < MonsterCount; ++i) {
        const auto it = ref.records.find(i);
        const WorkSnapshot::Texts want = it == ref.records.end()
                                             ? WorkSnapshot::Texts{}
                                             : WorkSnapshot::Texts{it->second[0], it->second[1], it->second[2], it->second[3]};
        if (!(before.work.records[size_t(i)] == want)) {
          failure = QStringLiteral("step %1 (%2): monster %3 differs from the reference").arg(n).arg(step).arg(i);
          return false;
        }
      }
      if (before.work.note != ref.note || before.work.savedNote != ref.savedNote) {
        failure = QStringLiteral("step %1 (%2): the note differs from the reference").arg(n).arg(step);
        return false;
      }
      for (int i = 0; i < MonsterCount; ++i) {
        const ReviewBook& review = bench.work.Review();
        if (review.State(i, false) != ref.Shown(i, 0) || review.State(i, true) != ref.Shown(i, 1) ||
            review.Note(i) != Reference::Of(ref.notes, i)) {
          failure = QStringLiteral("step %1 (%2): the review of monster %3 differs from the reference").arg(n).arg(step).arg(i);
          return false;
        }
      }
      JournalState state;
      const bool journal = bench.ReadBack(state);
      if (journal != unsaved) {
        failure = QStringLiteral("step %1 (%2): journal %3, unsaved %4").arg(n).arg(step).arg(journal).arg(unsaved);
        return false;
      }
      // What Apply restores is the journal's state (the command table
      // proves Apply itself); restoring here would end the undo's life.
      if (journal && !(SeenIn(state) == before)) {
        failure = QStringLiteral("step %1 (%2): the journal does not hold the state").arg(n).arg(step);
        return false;
      }
    }
    bench.keeper.Closed();
    return true;
  }
};

QTEST_GUILESS_MAIN(WorkModelTest)
#include "work_model_test.moc"
