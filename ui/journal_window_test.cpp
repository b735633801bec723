// The window's side of the recovery journal and of Restore: the pane's own
// undo brings back what Restore replaced, typing writes the journal two
// seconds later, and a journal left by a killed editor comes back into the
// window's controls.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "edit/journal_keeper.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/monster_grid.h"
#include "ui/page_control.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

class JournalWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("journal_window_test")};
  QTemporaryDir dataDir_;

  static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(to, Qt::Key(key), modifiers);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(WriteSampleGame(gameDir_.path()));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
    QVERIFY(QDir::setCurrent(gameDir_.path()));
  }
  void init() {
    FreshWork();
    QDir(dataDir_.path()).removeRecursively();
  }

  void restoreIsUndoneByThePanesUndo_data() {
    QTest::addColumn<int>("redoKey");
    QTest::addColumn<int>("redoModifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
  }
  void restoreIsUndoneByThePanesUndo() {
    QFETCH(int, redoKey);
    QFETCH(int, redoModifiers);
    SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, UnicodeToAnsi(QStringLiteral("сохранённый"))); SetField(TheWork(), 0, &MonsterRecord::Saved_Rus_Male, UnicodeToAnsi(QStringLiteral("сохранённый")));
    ShownWindow w(TheWork());
    w.form.SelectMonster(1);
    w.form.Btn_EditClick();
    QPlainTextEdit* memo = w.form.Memo_Rus_Male;
    QCOMPARE(QApplication::focusWidget(), memo);
    memo->moveCursor(QTextCursor::End);
    Type(memo, QStringLiteral(" и набранный"));
    Key(memo, Qt::Key_R, Qt::ControlModifier);  // Restore
    QCOMPARE(memo->toPlainText(), QStringLiteral("сохранённый"));
    QVERIFY(w.form.IsEditMode());
    Key(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("сохранённый и набранный"));
    Key(memo, redoKey, Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(memo->toPlainText(), QStringLiteral("сохранённый"));
  }

  void typingWritesTheJournalAndItComesBack() {
    QString journal;
    {
      RecordingMessages messages;
      ShownWindow w(TheWork());
      w.form.StartJournal(dataDir_.path());
      JournalKeeper* keeper = w.form.Journal();
      QVERIFY(keeper && keeper->Owned());
      QVERIFY(messages.entries.isEmpty());
      journal = keeper->JournalPath();
      w.form.Grid->MoveToRow(5);
      w.form.Pages->setCurrentWidget(w.form.Tab_Female);
      w.form.Btn_EditClick();
      QVERIFY(!keeper->TypingTimer().isActive());
      Type(w.form.Memo_Rus_Female, QStringLiteral("самка"));
      QVERIFY(keeper->TypingTimer().isActive());
      QCOMPARE(keeper->TypingTimer().remainingTime() > 1000, true);
      QVERIFY(!QFile::exists(journal));
      keeper->TypingTimer().setInterval(1);
      Type(w.form.Memo_Rus_Female, QStringLiteral("!"));
      QTRY_VERIFY(!keeper->TypingTimer().isActive());
      keeper->Flush();
      QVERIFY(QFile::exists(journal));
      // The window goes as a killed editor's would: no close guard.
      w.form.Journal()->TypingTimer().stop();
    }
    QVERIFY(QFile::exists(journal));
    {
      ClearTranslations(TheWork());
      RecordingMessages messages;
      ShownWindow w(TheWork());
      w.form.StartJournal(dataDir_.path());
      QCOMPARE(messages.entries.size(), 1);
      QCOMPARE(w.form.Grid->Row(), 5);
      QVERIFY(!w.form.MalePageActive());
      QVERIFY(w.form.IsEditMode());
      QCOMPARE(w.form.Memo_Rus_Female->toPlainText(), QStringLiteral("самка!"));
      // Closing through the guard (answered Yes) leaves no journal, but keeps
      // the work as the last closed one; the next start asks nothing and
      // Ctrl+Shift+T brings it back.
      QVERIFY(w.form.close());
      QVERIFY(!QFile::exists(journal));
      QVERIFY(QFile::exists(journal + QStringLiteral(".closed")));
    }
    ClearTranslations(TheWork());
    RecordingMessages messages;
    ShownWindow again(TheWork());
    again.form.StartJournal(dataDir_.path());
    QVERIFY(messages.entries.isEmpty());
    QVERIFY(!again.form.IsEditMode());
    Key(again.form.Grid, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(messages.entries.isEmpty());
    QCOMPARE(again.form.Grid->Row(), 5);
    QVERIFY(!again.form.MalePageActive());
    QVERIFY(again.form.IsEditMode());
    QCOMPARE(again.form.Memo_Rus_Female->toPlainText(), QStringLiteral("самка!"));
    QVERIFY(!QFile::exists(journal + QStringLiteral(".closed")));
    again.form.Journal()->Flush();
    QVERIFY(QFile::exists(journal));
    // Nothing left to bring back: a notice says so.
    again.form.Btn_CancelClick();
    again.form.MenuItem_ReopenClosedClick();
    QCOMPARE(again.form.Label_Notice->toolTip(), QStringLiteral("Нет закрытой работы, которую можно вернуть"));
  }

  void secondWindowSaysItHasNoJournal() {
    RecordingMessages messages;
    ShownWindow first(TheWork());
    first.form.StartJournal(dataDir_.path());
    ShownWindow second(TheWork());
    second.form.StartJournal(dataDir_.path());
    QVERIFY(!second.form.Journal()->Owned());
    // A short word, whole, for as long as the journal is off; the reason in its tooltip.
    QLabel* label = second.form.Label_Journal;
    const auto shown = [&] {
      return label->isVisible() && label->text() == QStringLiteral("Без журнала") &&
             label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()) &&
             label->geometry().right() < second.form.Panel_Status->width() &&
             label->toolTip() == QStringLiteral("Журнал ведёт другое окно редактора");
    };
    QVERIFY(label->parentWidget() == second.form.Panel_Status);
    QVERIFY(shown());
    second.form.MenuItem_UndoReplace->trigger();  // another notice comes and goes
    QCOMPARE(second.form.Label_Notice->toolTip(), QStringLiteral("Нет замены, которую можно отменить"));
    second.form.MenuItem_NextUntranslated->trigger();
    QVERIFY(shown());
    QVERIFY(!first.form.Label_Journal->isVisible());
    QVERIFY(messages.entries.isEmpty());
  }

  // A journal that cannot be written shows as off until a write goes through.
  void journalOffIsShownUntilItIsWrittenAgain() {
    RecordingMessages messages;
    ShownWindow w(TheWork());
    w.form.StartJournal(dataDir_.path());
    JournalKeeper* keeper = w.form.Journal();
    QVERIFY(QDir().mkpath(keeper->JournalPath()));  // a folder where the journal goes
    w.form.SelectMonster(3);
    w.form.Btn_EditClick();
    Type(w.form.Memo_Rus_Male, QStringLiteral("волк"));
    w.form.Btn_OKClick();
    keeper->Flush();
    QVERIFY(w.form.Label_Journal->isVisible());
    QCOMPARE(w.form.Label_Journal->text(), QStringLiteral("Без журнала"));
    QCOMPARE(w.form.Label_Journal->toolTip(), QStringLiteral("Журнал восстановления недоступен"));
    QVERIFY(QDir().rmdir(keeper->JournalPath()));
    w.form.Btn_EditClick();
    Type(w.form.Memo_Rus_Male, QStringLiteral("!"));
    w.form.Btn_OKClick();
    keeper->Flush();
    QVERIFY(!w.form.Label_Journal->isVisible());
    QVERIFY(QFile::exists(keeper->JournalPath()));
    keeper->Closed();
  }
};

QTEST_MAIN(JournalWindowTest)
#include "journal_window_test.moc"
