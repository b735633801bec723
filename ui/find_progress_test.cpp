/*
 * Tests the main window's progress label, its Ctrl+J and Ctrl+K moves to untranslated
 * descriptions, and the find and replace window as a user drives it from the keyboard and mouse:
 * finding, going to a match, F3, the Где scopes, the check boxes of the list, the options and
 * undoing a replacement. initTestCase writes the sample game into a temporary directory once and
 * reads its catalogue, and init builds a fresh NamedWork over it before every test. Each test
 * opens the main window on TheWork() through ShownWindow, changes fields with SetField and checks
 * the model, the panes, the labels and the settings. RecordingMessages records the message boxes,
 * and the test queues their answers before each Заменить всё.
 */
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/find_dialog.h"
#include "ui/monster_grid.h"
#include "ui/page_control.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
// testWork starts as a plain WorkModel so that TheWork() refers to an object even before
// initTestCase has read the catalogue. FreshWork later replaces it with a NamedWork.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
// References taken from TheWork() stay valid only until the next FreshWork, and init calls
// FreshWork before every test.
static WorkModel& TheWork() { return *testWork; }
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

namespace {

// Converts a UTF-8 literal through QString into the AnsiString form, so SetField and the QCOMPAREs
// against Monsters fields use the same encoding as the work.
AnsiString A(const char* utf8) { return UnicodeToAnsi(QString::fromUtf8(utf8)); }

// Clicks the key on whichever widget has the focus, as a user typing would. If nothing has the
// focus, QVERIFY marks the test failed and returns from this helper only.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus);
  QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Gives every one of the MonsterCount monsters the Russian texts "m" and "f" in a single
// ApplyTexts. The navigation test then blanks only the fields it wants found.
void TranslateAll() {
  TranslationTexts texts;
  for (int i = 0; i < MonsterCount; ++i) texts.Set(i, "m", "f");
  TheWork().ApplyTexts(texts, QStringLiteral("test"));
}

}  // namespace

class FindProgressTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  // Lives as long as the test object. The tests that read find/ keys clear QSettings() first, so
  // what they read back is their own.
  TemporarySettings settings_{QStringLiteral("find_progress_test")};

 private Q_SLOTS:
  // Runs once before all tests. If the sample game cannot be written or its catalogue does not
  // read back as Read, every test would work on an empty catalogue, so this fails early with the
  // error text.
  void initTestCase() {
    QVERIFY(gameDir_.isValid());
    QString error;
    QVERIFY2(WriteSampleGame(gameDir_.path(), &error), qPrintable(error));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
  }
  // A fresh work before each test, so fields set and replacements made in one test never reach the
  // next.
  void init() { FreshWork(); }

  // Sample game has 414 monsters. Accepting an edit of row 3 moves the figures from "0 из 414" to
  // "1 из 414, изменено: 1", and the tooltip and accessible description carry the same full text.
  void progressFollowsAcceptAndFitsThePanel() {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    QCOMPARE(form.Label_Progress->text(), QStringLiteral("Переведено: 0 из 414"));
    form.MakeRowCurrent(3);
    form.Btn_EditClick();
    form.Memo_Rus_Male->setPlainText(QStringLiteral("самец"));
    form.Memo_Rus_Female->setPlainText(QStringLiteral("самка"));
    form.Btn_OKClick();
    const QString full = QStringLiteral("Переведено: 1 из 414, изменено: 1");
    QCOMPARE(form.Label_Progress->text(), full);
    QCOMPARE(form.Panel_Status->toolTip(), full);
    QCOMPARE(form.Panel_Status->accessibleDescription(), full);
    // The progress figures sit to the right of the mode label, never over it.
    QVERIFY(form.Label_Progress->x() > form.Label_Status->geometry().right());

    // Narrow: the mode stays whole, the figures shorten.
    form.Btn_EditClick();
    // At 230 pixels the mode label keeps its full size hint and the figures shorten to "1/414,
    // изм. 1". At 170 even those end in an ellipsis (U+2026), while the tooltip still gives the
    // full text.
    form.Panel_Status->resize(230, form.Panel_Status->height());
    QCOMPARE(form.Label_Status->text(), QStringLiteral("Редактирование"));
    QVERIFY(form.Label_Status->width() >= form.Label_Status->sizeHint().width());
    QCOMPARE(form.Label_Progress->text(), QStringLiteral("1/414, изм. 1"));
    QVERIFY(form.Label_Progress->geometry().right() < form.Panel_Status->width());
    QCOMPARE(form.Panel_Status->toolTip(), full);
    form.Panel_Status->resize(170, form.Panel_Status->height());
    QVERIFY2(form.Label_Progress->text().endsWith(QChar(0x2026)), qPrintable(form.Label_Progress->text()));
    QVERIFY(form.Label_Status->width() >= form.Label_Status->sizeHint().width());
    form.Btn_CancelClick();

    // A notice goes to the right of the progress figures and keeps its whole text in its tooltip.
    form.ShowNotice(QStringLiteral("Проверка орфографии выключена"));
    QCOMPARE(form.Label_Notice->toolTip(), QStringLiteral("Проверка орфографии выключена"));
    QVERIFY(form.Label_Notice->x() >= form.Label_Progress->geometry().right());
  }

  // Rows are one more than the record index: blanking record 6's female text and record 300's male
  // text makes Ctrl+J stop at row 7 on the female page, then at row 301 on the male page, and
  // Ctrl+K go back to row 7.
  void ctrlJAndKGoToUntranslatedInViewModeOnly() {
    TranslateAll();
    SetField(TheWork(), 6, &MonsterRecord::Text_Rus_Female, {});
    SetField(TheWork(), 300, &MonsterRecord::Text_Rus_Male, {});
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.Grid->setFocus();
    Key(Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(form.CurrentRow(), 7);
    QVERIFY(!form.MalePageActive());
    QCOMPARE(form.Memo_Eng_Female->toPlainText(), AnsiToUnicode(TheWork().Monsters[6].Text_Eng_Female));
    Key(Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(form.CurrentRow(), 301);
    QVERIFY(form.MalePageActive());
    Key(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(form.CurrentRow(), 7);
    // The Cyrillic letter on the same key cap.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x041E), QStringLiteral("о"),
                        Qt::ControlModifier);
    // On a Russian layout the key that types "о" is the J/K row's key cap in question here, and
    // with Ctrl it acts as the Latin command: from row 7 it goes on to row 301.
    QCOMPARE(form.CurrentRow(), 301);

    // In edit mode the commands are disabled. Ctrl+K neither moves the row nor types a letter into
    // the pane.
    form.Btn_EditClick();
    QVERIFY(!form.MenuItem_NextUntranslated->isEnabled());
    Key(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(form.CurrentRow(), 301);
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QString());  // the key typed nothing
    form.Btn_CancelClick();

    // With nothing left untranslated, the command stays on row 301 and says so in a notice.
    SetField(TheWork(), 6, &MonsterRecord::Text_Rus_Female, "f");
    SetField(TheWork(), 300, &MonsterRecord::Text_Rus_Male, "m");
    form.MenuItem_NextUntranslated->trigger();
    QCOMPARE(form.CurrentRow(), 301);
    QCOMPARE(form.Label_Notice->toolTip(), QStringLiteral("Всё переведено"));
    // The next such command takes its own notice away, and leaves another's.
    SetField(TheWork(), 9, &MonsterRecord::Text_Rus_Male, {});
    form.MenuItem_NextUntranslated->trigger();
    QCOMPARE(form.CurrentRow(), 10);
    QCOMPARE(form.Label_Notice->toolTip(), QString());
    form.ShowNotice(QStringLiteral("Журнал недоступен"));
    form.MenuItem_PreviousUntranslated->trigger();
    QCOMPARE(form.Label_Notice->toolTip(), QStringLiteral("Журнал недоступен"));
  }

  // Record 40's female text holds "ЧЕШУЯ" on its second line, record 200's Russian name holds
  // "чешуйчатый", and record 90's English text has a Latin "ch" before the Cyrillic letters, so
  // "чешу" matches twice.
  void findListGoesToTheMatch() {
    SetField(TheWork(), 40, &MonsterRecord::Text_Rus_Female, A("Строка первая.\r\nВо второй строке ЧЕШУЯ блестит."));
    SetField(TheWork(), 90, &MonsterRecord::Text_Eng_Male, "covered in chешуя");  // not a match: Latin "ch"
    SetField(TheWork(), 200, &MonsterRecord::Name_Rus, A("чешуйчатый"));
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.Grid->setFocus();
    Key(Qt::Key_F, Qt::ControlModifier);
    FindDialog* find = form.FindWindow();
    QVERIFY(find->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), find);
    QCOMPARE(QApplication::focusWidget(), find->Edit_Find);
    Type(find->Edit_Find, QStringLiteral("чешу"));
    Key(Qt::Key_Return);
    // Matching ignores case here: "чешу" finds "ЧЕШУ". Columns give the row (41 for record 40),
    // the page and language, and the matching line with the matched part in «».
    QCOMPARE(find->List_Found->topLevelItemCount(), 2);
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Найдено: 2"));
    QTreeWidgetItem* first = find->List_Found->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("41"));
    QCOMPARE(first->text(2), QStringLiteral("Female, рус."));
    QCOMPARE(first->text(3), QStringLiteral("Во второй строке «ЧЕШУ»Я блестит."));
    QCOMPARE(QApplication::focusWidget(), find->List_Found);
    // Return in the list goes to the current match. The window hides, the grid gets the focus
    // back, the female page shows, and the match is selected in the pane.
    Key(Qt::Key_Return);
    QVERIFY(!find->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QCOMPARE(QApplication::focusWidget(), form.Grid);
    QCOMPARE(form.CurrentRow(), 41);
    QVERIFY(!form.MalePageActive());
    QCOMPARE(form.Memo_Rus_Female->textCursor().selectedText(), QStringLiteral("ЧЕШУ"));

    // F3 and Shift+F3 go on without the list; the name is a match too.
    form.Grid->setFocus();
    // F3 goes on from row 41 to the name match at row 201 and wraps back to 41. Shift+F3 goes the
    // other way, wrapping to 201.
    Key(Qt::Key_F3);
    QCOMPARE(form.CurrentRow(), 201);
    Key(Qt::Key_F3);
    QCOMPARE(form.CurrentRow(), 41);
    Key(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(form.CurrentRow(), 201);

    // Only the names.
    form.MenuItem_Find->trigger();
    // With English and Russian texts off, only Check_Names is left, and it finds the one name.
    find->Check_English->setChecked(false);
    find->Check_Russian->setChecked(false);
    find->RunFind();
    QCOMPARE(find->List_Found->topLevelItemCount(), 1);
    find->reject();

    // In edit mode the window works in the Russian panes, and it still closes.
    form.MenuItem_Replace->trigger();
    QVERIFY(find->isVisible());
    form.Btn_EditClick();
    QVERIFY(form.MenuItem_Find->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(find->Edit_Find), static_cast<QWidget*>(find->Edit_Replace),
                       static_cast<QWidget*>(find->Btn_Find), static_cast<QWidget*>(find->Btn_ReplaceAll),
                       static_cast<QWidget*>(find->List_Found)})
      QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QTest::mouseClick(find->Btn_Close, Qt::LeftButton);
    QVERIFY(!find->isVisible());
    form.Btn_CancelClick();
    QVERIFY(find->Edit_Find->isEnabled());
  }

  // Где: the monster and page the window stood on, or every description;
  // the marks of the whole list at once; in edit mode the panes as typed,
  // one undo step of each pane, the work untouched until Accept.
  void replaceWithAScope() {
    // Cleared so Где starts from its default, InAll, and find/where read back later is what this
    // test left.
    QSettings().clear();
    RecordingMessages messages;
    SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, A("Он видит, он спит."));
    SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Female, A("Он тут."));
    SetField(TheWork(), 3, &MonsterRecord::Text_Rus_Male, A("Он там."));
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.MakeRowCurrent(3);  // monster 2, Male
    form.Grid->setFocus();
    Key(Qt::Key_H, Qt::ControlModifier);
    FindDialog* find = form.FindWindow();
    QTRY_COMPARE(QApplication::activeWindow(), find);
    QVERIFY(find->Combo_Where->isVisible());
    QCOMPARE(find->Combo_Where->currentIndex(), int(FindDialog::InAll));
    find->Check_WholeWords->setChecked(true);
    Type(find->Edit_Find, QStringLiteral("он"));
    Key(Qt::Key_Return);
    // Whole words "он" finds four matches: two in record 2's male text, one in its female text and
    // one in record 3's male text.
    QCOMPARE(find->List_Found->topLevelItemCount(), 4);
    // By the keyboard, from the replacement: the next field is Где.
    find->Edit_Replace->setFocus();
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), find->Combo_Where);
    // Home picks "этот монстр" (record 2, both pages: 3 matches). Down picks "эта страница" (its
    // male page: 2 matches), and each choice re-lists at once.
    Key(Qt::Key_Home);
    QCOMPARE(find->List_Found->topLevelItemCount(), 3);  // этот монстр
    Key(Qt::Key_Down);
    QCOMPARE(find->Combo_Where->currentIndex(), int(FindDialog::InPage));
    QCOMPARE(find->List_Found->topLevelItemCount(), 2);  // эта страница
    // Uncheck all gives 0 checked. Checking the second and then inverting leaves only the first
    // checked, so only the first "Он" is replaced.
    QTest::mouseClick(find->Btn_UncheckAll, Qt::LeftButton);
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Найдено: 2, отмечено: 0"));
    find->List_Found->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(find->Btn_Invert, Qt::LeftButton);  // the first only
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Найдено: 2, отмечено: 1"));
    find->Edit_Replace->setFocus();
    Type(find->Edit_Replace, QStringLiteral("она"));
    messages.answers = {true};
    const int steps = TheWork().History().count();
    Key(Qt::Key_Return);
    // The replacement keeps the match's capital ("Он" becomes "Она"), and the rest of the work is
    // untouched. The whole replacement is one history step whose undo text starts with "Замена".
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Она видит, он спит."));
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Female, A("Он тут."));
    QCOMPARE(TheWork().Monsters[3].Text_Rus_Male, A("Он там."));
    QCOMPARE(TheWork().History().count(), steps + 1);  // one named step of the work
    QVERIFY(TheWork().History().undoText().startsWith(QStringLiteral("Замена")));
    // The choice is remembered for the view mode.
    QCOMPARE(QSettings().value(QStringLiteral("find/where")).toInt(), int(FindDialog::InPage));

    // Edit mode: every description waits; the panes as typed are replaced.
    find->reject();
    form.activateWindow();
    form.Btn_EditClick();
    form.Memo_Rus_Female->setPlainText(QStringLiteral("Он тут, он там."));
    form.MenuItem_Replace->trigger();
    QTRY_COMPARE(QApplication::activeWindow(), find);
    auto* where = qobject_cast<QStandardItemModel*>(find->Combo_Where->model());
    QVERIFY(!where->item(FindDialog::InAll)->isEnabled());
    find->Combo_Where->setCurrentIndex(FindDialog::InMonster);
    find->RunFind();
    QCOMPARE(find->List_Found->topLevelItemCount(), 3);  // "он" of the male pane, both of the female
    find->Edit_Replace->setText(QStringLiteral("оно"));
    const int stepsBefore = TheWork().History().count();
    // Replacing changes only the two panes; the work and its history stay as they were until
    // Accept. Undo in the female pane restores its text in a single step.
    find->ReplaceAll();
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QStringLiteral("Она видит, оно спит."));
    QCOMPARE(form.Memo_Rus_Female->toPlainText(), QStringLiteral("Оно тут, оно там."));
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Female, A("Он тут."));
    QCOMPARE(TheWork().History().count(), stepsBefore);
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Заменено: 3"));
    form.Memo_Rus_Female->undo();  // the pane's replacement is one step
    QCOMPARE(form.Memo_Rus_Female->toPlainText(), QStringLiteral("Он тут, он там."));
    // A match in the list goes to the pane, the mode kept.
    find->RunFind();
    find->List_Found->setCurrentItem(find->List_Found->topLevelItem(1));
    find->GoToCurrent();
    QVERIFY(form.IsEditMode());
    QVERIFY(!form.MalePageActive());
    QCOMPARE(form.Memo_Rus_Female->textCursor().selectedText(), QStringLiteral("он"));
    form.Btn_CancelClick();
    // Back in the view mode, the remembered choice.
    QCOMPARE(find->Combo_Where->currentIndex(), int(FindDialog::InPage));
    QSettings().clear();
  }

  void replaceAllAndUndo() {
    RecordingMessages messages;
    // Saved and current texts set equal make record 2 count as translated but not changed:
    // "Переведено: 1 из 414" with no "изменено".
    SetField(TheWork(), 2, &MonsterRecord::Saved_Rus_Male, A("Серый волк")); SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, A("Серый волк"));
    SetField(TheWork(), 2, &MonsterRecord::Saved_Rus_Female, A("Волчица")); SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Female, A("Волчица"));
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.MakeRowCurrent(3);
    QCOMPARE(form.Label_Progress->text(), QStringLiteral("Переведено: 1 из 414"));
    form.Grid->setFocus();
    Key(Qt::Key_H, Qt::ControlModifier);
    FindDialog* find = form.FindWindow();
    QTRY_COMPARE(QApplication::activeWindow(), find);
    QVERIFY(find->Edit_Replace->isVisible());
    QVERIFY(!find->Check_English->isVisible());
    Type(find->Edit_Find, QStringLiteral("ВОЛ"));
    find->Edit_Replace->setFocus();
    Type(find->Edit_Replace, QStringLiteral("лис"));
    // Without case matching "ВОЛ" finds "вол" and "Вол". Preserving case turns "Волчица" into
    // "Лисчица", and the confirmation counts 2 matches in 1 monster.
    Key(Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Найдено совпадений: 2, монстров: 1.\nЗаменить все?")});
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Серый лиск"));
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Female, A("Лисчица"));  // the match's capital kept
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QStringLiteral("Серый лиск"));
    QCOMPARE(form.Label_Progress->text(), QStringLiteral("Переведено: 1 из 414, изменено: 1"));
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Заменено: 2"));

    find->reject();
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    form.Grid->setFocus();
    // Ctrl+Shift+H undoes the replacement in the work, the panes and the progress. A second undo
    // finds nothing and only shows a notice.
    Key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Серый волк"));
    QCOMPARE(form.Memo_Rus_Female->toPlainText(), QStringLiteral("Волчица"));
    QCOMPARE(form.Label_Progress->text(), QStringLiteral("Переведено: 1 из 414"));
    form.MenuItem_UndoReplace->trigger();  // once only
    QCOMPARE(form.Label_Notice->toolTip(), QStringLiteral("Нет замены, которую можно отменить"));
  }

  // The replace window's options: their defaults, which of them finding
  // shows, the list they re-run, its check boxes, and what they leave in the
  // settings for the next window.
  void replaceOptionsAndCheckedMatches() {
    // With the settings cleared, the defaults are: match case off, whole words off, preserve case
    // on, е = ё on.
    QSettings().clear();
    RecordingMessages messages;
    SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, A("Крыса и крысам"));
    SetField(TheWork(), 3, &MonsterRecord::Text_Rus_Male, A("КРЫСА"));
    SetField(TheWork(), 4, &MonsterRecord::Text_Rus_Female, A("крыса, ёж"));
    SetField(TheWork(), FixedMonster, &MonsterRecord::Text_Rus_Male, A("крыса"));
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.Grid->setFocus();
    Key(Qt::Key_H, Qt::ControlModifier);
    FindDialog* find = form.FindWindow();
    QTRY_COMPARE(QApplication::activeWindow(), find);
    for (QCheckBox* c : {find->Check_MatchCase, find->Check_WholeWords, find->Check_PreserveCase, find->Check_YoIsE})
      QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
    QVERIFY(!find->Check_MatchCase->isChecked());
    QVERIFY(!find->Check_WholeWords->isChecked());
    QVERIFY(find->Check_PreserveCase->isChecked());
    QVERIFY(find->Check_YoIsE->isChecked());

    Type(find->Edit_Find, QStringLiteral("крыса"));
    Key(Qt::Key_Return);
    const auto rows = [find] {
      QStringList got;
      for (int i = 0; i < find->List_Found->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = find->List_Found->topLevelItem(i);
        got.append(item->text(0) + (item->checkState(0) == Qt::Checked ? QStringLiteral(" +") : QStringLiteral(" -")));
      }
      return got;
    };
    // Record 2 matches twice ("Крыса" and the start of "крысам"), records 3 and 4 once each. The
    // FixedMonster record's text is never listed.
    QCOMPARE(rows(), (QStringList{"3 +", "3 +", "4 +", "5 +"}));  // not the fixed monster's
    QCOMPARE(find->List_Found->topLevelItem(0)->text(3), QStringLiteral("«Крыса» и крысам"));
    QCOMPARE(find->List_Found->topLevelItem(1)->text(3), QStringLiteral("Крыса и «крыса»м"));
    find->Check_WholeWords->setFocus();
    // Toggling whole words re-runs the find without taking the focus from the check box, and the
    // "крысам" match drops out.
    QTest::keyClick(find->Check_WholeWords, Qt::Key_Space);
    QVERIFY(find->Check_WholeWords->isChecked());
    QCOMPARE(rows(), (QStringList{"3 +", "4 +", "5 +"}));
    QCOMPARE(QApplication::focusWidget(), find->Check_WholeWords);
    // From the list, by the keyboard: Space unchecks the current match, and
    // Shift+Tab goes back over the options to the replacement.
    find->List_Found->setFocus();
    find->List_Found->setCurrentItem(find->List_Found->topLevelItem(2));
    // Space on the current row unchecks record 4's match, and the count shows the 2 still checked.
    // Six Shift+Tabs cross the options back to the replacement.
    Key(Qt::Key_Space);
    QCOMPARE(rows(), (QStringList{"3 +", "4 +", "5 -"}));
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Найдено: 3, отмечено: 2"));
    for (int i = 0; i < 6; ++i) Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), find->Edit_Replace);
    Type(find->Edit_Replace, QStringLiteral("мышь"));
    messages.answers = {true};
    Key(Qt::Key_Return);
    // Only the two checked matches are confirmed and replaced, with case kept ("КРЫСА" becomes
    // "МЫШЬ"). The unchecked one stays listed and unchecked.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Найдено совпадений: 2, монстров: 2.\nЗаменить все?")});
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Мышь и крысам"));
    QCOMPARE(TheWork().Monsters[3].Text_Rus_Male, A("МЫШЬ"));
    QCOMPARE(TheWork().Monsters[4].Text_Rus_Female, A("крыса, ёж"));
    QCOMPARE(TheWork().Monsters[FixedMonster].Text_Rus_Male, A("крыса"));
    QCOMPARE(rows(), (QStringList{"5 -"}));  // the one left out, still unchecked
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Заменено: 2; найдено: 1, отмечено: 0"));
    QCOMPARE(QSettings().value(QStringLiteral("find/wholeWords")).toBool(), true);
    form.MenuItem_UndoReplaceClick();
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Крыса и крысам"));
    QCOMPARE(TheWork().Monsters[3].Text_Rus_Male, A("КРЫСА"));

    // A list of an edited query is gone; a change of the texts elsewhere
    // finds the list again, an unchecked match staying unchecked.
    find->RunFind();
    QCOMPARE(rows(), (QStringList{"3 +", "4 +", "5 +"}));
    find->List_Found->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    TranslationTexts more;
    more.Set(6, A("крыса"), {});
    TheWork().ApplyTexts(more, QStringLiteral("test"));
    QTRY_COMPARE(rows(), (QStringList{"3 -", "4 +", "5 +", "7 +"}));
    find->Edit_Find->setFocus();
    // Once the text to find is edited, the list no longer matches the query and is emptied.
    QTest::keyClick(find->Edit_Find, Qt::Key_Backspace);
    QCOMPARE(find->List_Found->topLevelItemCount(), 0);

    // Finding shows only е = ё of them, and it finds ё for е.
    find->reject();
    form.MenuItem_Find->trigger();
    QVERIFY(find->Check_YoIsE->isVisible());
    QVERIFY(!find->Check_MatchCase->isVisible());
    QVERIFY(!find->Check_PreserveCase->isVisible());
    find->Edit_Find->setText(QStringLiteral("еж"));
    find->RunFind();
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Найдено: 1"));
    find->Check_YoIsE->setChecked(false);
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Не найдено"));
    find->reject();

    QCOMPARE(QSettings().value(QStringLiteral("find/yoIsE")).toBool(), false);
  }

  // After a replacement the list holds what still matches, the matches the
  // user unchecked still unchecked where the replacement moved them; a second
  // Заменить всё then has nothing to replace.
  void replacingKeepsTheUncheckedListed() {
    // Record 2 holds three "крыса", record 5's female text one. Unchecking list items 2 and 3
    // leaves the first two of record 2 to replace.
    QSettings().clear();
    RecordingMessages messages;
    SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, A("Крыса, крыса и крыса"));
    SetField(TheWork(), 5, &MonsterRecord::Text_Rus_Female, A("крыса"));
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.Grid->setFocus();
    Key(Qt::Key_H, Qt::ControlModifier);
    FindDialog* find = form.FindWindow();
    QTRY_COMPARE(QApplication::activeWindow(), find);
    Type(find->Edit_Find, QStringLiteral("крыса"));
    Key(Qt::Key_Return);
    const auto rows = [find] {
      QStringList got;
      for (int i = 0; i < find->List_Found->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = find->List_Found->topLevelItem(i);
        got.append(item->text(0) + (item->checkState(0) == Qt::Checked ? QStringLiteral(" + ") : QStringLiteral(" - ")) +
                   item->text(3));
      }
      return got;
    };
    QCOMPARE(find->List_Found->topLevelItemCount(), 4);
    find->List_Found->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    find->List_Found->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    find->Edit_Replace->setFocus();
    Type(find->Edit_Replace, QStringLiteral("мышь"));
    messages.answers = {true};
    Key(Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Найдено совпадений: 2, монстров: 1.\nЗаменить все?")});
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Мышь, мышь и крыса"));
    // After replacing, the two unchecked matches are still listed and unchecked, with record 2's
    // line showing the new text around the one left.
    QCOMPARE(rows(), (QStringList{QStringLiteral("3 - Мышь, мышь и «крыса»"), QStringLiteral("6 - «крыса»")}));
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Заменено: 2; найдено: 2, отмечено: 0"));
    // The change of the texts also asked for a relisting. Once that runs, the list and its
    // unchecked marks are the same.
    QCoreApplication::processEvents();  // the relisting the change of the texts asked for
    QCOMPARE(rows(), (QStringList{QStringLiteral("3 - Мышь, мышь и «крыса»"), QStringLiteral("6 - «крыса»")}));

    messages.entries.clear();
    // With nothing checked, Заменить всё only reports it and changes no text.
    find->Btn_ReplaceAll->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Не отмечено ни одного совпадения.")});
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Мышь, мышь и крыса"));
    QCOMPARE(TheWork().Monsters[5].Text_Rus_Female, A("крыса"));
    QCOMPARE(rows().size(), 2);

    // Nothing left: the count of the replaced alone.
    find->List_Found->topLevelItem(0)->setCheckState(0, Qt::Checked);
    find->List_Found->topLevelItem(1)->setCheckState(0, Qt::Checked);
    messages.answers = {true};
    find->Btn_ReplaceAll->click();
    QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, A("Мышь, мышь и мышь"));
    QCOMPARE(find->List_Found->topLevelItemCount(), 0);
    QCOMPARE(find->Label_Found->text(), QStringLiteral("Заменено: 2"));
    find->reject();
  }
};

// QTEST_MAIN creates the application object and runs the private slots in order, and the moc
// include supplies the Q_OBJECT code for this class.
QTEST_MAIN(FindProgressTest)
#include "find_progress_test.moc"
