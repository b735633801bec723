/*
 * Checks the main window as a whole against a fresh document per test: its named controls, menus
 * and file dialogs, the layout arithmetic at several sizes, the painting of cells, marks, grid
 * lines and tabs, row movement by mouse, keys and wheel, pane text conversion, edit mode, saving
 * and opening, search, the close guard, bringing back cancelled text, Ctrl+M and a dark palette.
 * initTestCase writes the sample game once and reads its catalogue. init then runs before each
 * test: it hides the panels, builds a new NamedWork and empties the recorded messages and scripted
 * answers. Tests either build a bare TForm_Main or a ShownWindow. Dialogs block, so their answers
 * are queued on timers before the call that opens them.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>
#include <unistd.h>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "edit/multiline.h"
#include "platform/code_page.h"
#include "tests/support/work_texts.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/look.h"
#include "ui/monster_grid.h"
#include "ui/page_control.h"
#include "ui/status_panel.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
// Starts as a plain WorkModel so TheWork has something to return before initTestCase; FreshWork
// then puts a NamedWork in its place.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
// A reference kept past the next FreshWork would point at a deleted model, so each test takes it
// anew.
static WorkModel& TheWork() { return *testWork; }
// Replacing the model deletes the previous one with all its edits, which is what keeps one test's
// texts out of the next.
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

namespace {

// Rows are counted from 1, as the grid's Row is, so row 3 is model row 2. The column defaults to
// 1, the first name column, which always holds text to click on.
QPoint RowCentre(const MonsterGrid* grid, int row, int column = 1) {
  return grid->visualRect(grid->model()->index(row - 1, column)).center();
}

// Aims at the current row, or at row 1 when none is current, and sends the event straight to the
// viewport so no real pointer is needed. The delta goes in as the vertical angle delta, where 120
// is one notch and negative values turn downward.
void SendWheel(MonsterGrid* grid, int delta) {
  const QPoint pos = RowCentre(grid, grid->Row() > 0 ? grid->Row() : 1);
  QWheelEvent event(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid->viewport(), &event);
}

// Runs a file dialog's answer as soon as the dialog is up.
void AnswerDialog(QFileDialog* dialog, const QString& path) {
  // The dialog is the timer's context, so the answer is dropped if the dialog goes first. A zero
  // delay fires at the next event loop pass, which is the dialog's own loop once it is shown.
  QTimer::singleShot(0, dialog, [dialog, path] {
    // An empty path cancels the dialog, as pressing Cancel would.
    if (path.isEmpty()) {
      dialog->reject();
    } else {
      // What a person types into the name box (selectFile leaves a focused box alone).
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
    }
  });
}

QColor PixelAt(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// The darkest grey level within rect of what widget shows.
int Darkest(QWidget* widget, const QRect& rect) {
  const QImage image = widget->grab(rect).toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = qMin(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// A desktop palette of the dark kind: light text on dark surfaces.
QPalette DarkPalette() {
  QPalette dark;
  const QColor surface(53, 53, 53), field(35, 35, 35), light(240, 240, 240);
  for (auto [role, colour] : {std::pair{QPalette::Window, surface}, {QPalette::WindowText, light},
                              {QPalette::Base, field}, {QPalette::AlternateBase, surface}, {QPalette::Text, light},
                              {QPalette::Button, surface}, {QPalette::ButtonText, light},
                              {QPalette::Highlight, QColor(42, 130, 218)}, {QPalette::HighlightedText, light},
                              {QPalette::Light, QColor(90, 90, 90)}, {QPalette::Midlight, QColor(70, 70, 70)},
                              {QPalette::Mid, QColor(40, 40, 40)}, {QPalette::Dark, QColor(30, 30, 30)},
                              {QPalette::Shadow, QColor(20, 20, 20)}, {QPalette::PlaceholderText, QColor(160, 160, 160)}})
    dark.setColor(QPalette::All, role, colour);
  // Disabled text gets a grey of its own; otherwise it would be as light as enabled text.
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  return dark;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();

  void controlsAsDesigned();
  void menusAndDialogs();
  void startsOnTheFirstMonster();
  void layout_data();
  void layout();
  void statusStaysInItsPanel_data();
  void statusStaysInItsPanel();
  void sidePanelKeepsTheDesignedClient_data();
  void sidePanelKeepsTheDesignedClient();
  void busyWorkShowsAWaitCursor();
  void exportPoSaysSoInTheStatusPanel();
  void editModeSettings();
  void paintsCells();
  void paintsMarks();
  void paintsGridLinesAndTabs();
  void clickSelects();
  void keysMoveTheRow();
  void wheelMovesOneRowPerNotch();
  void nothingElseMovesTheRow();
  void makeRowCurrent();
  void paneTexts();
  void panesFilledBeforeShownStartAtTheTop();
  void copyrightLivesInTheEditBox();
  void dialogsStartInTheCurrentDirectory();
  void editAndAcceptStoresAndMarks();
  void newClearsEverything();
  void saveAndOpenThroughTheDialogs();
  void saveIntoAMissingFolderAsksAgain();
  void openTakesAFullPathInAnotherFolder_data();
  void openTakesAFullPathInAnotherFolder();
  void darkPaletteKeepsTextReadable();
  void searchFollowsTyping();
  void closeAsksWhenModified();
  void cancelledTextComesBack();
  void ctrlMTypesALineBreak();

 private:
  // These fields live for the whole run; the sample game's folder outlives every test, and the
  // recorded messages are emptied in init.
  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("main_window_test")};
  RecordingMessages messages_;
};

// The error text from WriteSampleGame is shown if writing fails.
void MainWindowTest::initTestCase() {
  QVERIFY(gameDir_.isValid());
  QString error;
  QVERIFY2(WriteSampleGame(gameDir_.path(), &error), qPrintable(error));
  testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    // Also makes a work here, though init makes a new one before each test anyway.
    FreshWork();
}

// Runs before every test, so no test sees another's document, recorded messages or leftover
// answers.
void MainWindowTest::init() {
  TemporarySettings::HidePanels();
  FreshWork();
  messages_.entries.clear();
  messages_.answers.clear();
}

// Checks the window's names, placement, captions, colours and tab order against the design,
// without showing it.
void MainWindowTest::controlsAsDesigned() {
  TForm_Main form(TheWork());
  QCOMPARE(form.objectName(), QStringLiteral("Form_Main"));
  QCOMPARE(form.windowTitle(), QStringLiteral("Редактор описаний монстров"));
  const char* names[] = {"Btn_New", "Btn_Load", "Btn_Save", "Btn_Edit", "Btn_OK", "Btn_Cancel", "Btn_Restore",
                         "Label_Copyright", "Edit_Copyright", "Grid", "Label_Search", "Edit_Search", "Pages",
                         "Tab_Male", "Label_Eng_Male", "Memo_Eng_Male", "Label_Rus_Male", "Memo_Rus_Male",
                         "Tab_Female", "Label_Eng_Female", "Memo_Eng_Female", "Label_Rus_Female", "Memo_Rus_Female",
                         "Panel_Status", "Label_Status"};
  // Each name is its own failure message, so a missing control is named in the output.
  for (const char* name : names) QVERIFY2(form.findChild<QWidget*>(QLatin1String(name)), name);

  // The buttons stand 32 pixels apart, with a wider gap between the file group ending at 97 and
  // the edit group starting at 116.
  const struct {
    QToolButton* button;
    QRect place;
    const char* hint;
  } buttons[] = {
      {form.Btn_New, {4, 4, 29, 29}, "Создать новый файл"},
      {form.Btn_Load, {36, 4, 29, 29}, "Редактировать существующий файл"},
      {form.Btn_Save, {68, 4, 29, 29}, "Сохранить файл"},
      {form.Btn_Edit, {116, 4, 29, 29}, "Редактировать описание"},
      {form.Btn_OK, {148, 4, 29, 29}, "Сохранить изменения"},
      {form.Btn_Cancel, {180, 4, 29, 29}, "Отменить изменения"},
      {form.Btn_Restore, {212, 4, 29, 29}, "Восстановить исходное описание"},
  };
  for (const auto& b : buttons) {
    QCOMPARE(b.button->geometry(), b.place);
    QCOMPARE(b.button->toolTip(), QString::fromUtf8(b.hint));
    QCOMPARE(b.button->accessibleName(), QString::fromUtf8(b.hint));
    QVERIFY(b.button->autoRaise());
    QVERIFY(!b.button->icon().isNull());
  }

  QCOMPARE(form.Label_Copyright->text(), QStringLiteral("От автора"));
  QCOMPARE(form.Label_Search->text(), QStringLiteral("Поиск"));
  QCOMPARE(form.Label_Eng_Female->text(), QStringLiteral("Оригинал"));
  QCOMPARE(form.Label_Rus_Female->text(), QStringLiteral("Перевод"));
  QVERIFY(form.Label_Copyright->font().bold());
  QVERIFY(form.Pages->font().bold());
  QVERIFY(!form.Tab_Male->font().bold());
  QVERIFY(!form.Memo_Eng_Male->font().bold());
  QCOMPARE(form.Pages->tabText(0), QStringLiteral("Male"));
  QCOMPARE(form.Pages->tabText(1), QStringLiteral("Female"));

  QCOMPARE(form.Edit_Copyright->accessibleName(), QStringLiteral("От автора"));
  QCOMPARE(form.Edit_Search->accessibleName(), QStringLiteral("Поиск"));
  QCOMPARE(form.Grid->accessibleName(), QStringLiteral("Список монстров"));
  QCOMPARE(form.Memo_Eng_Male->accessibleName(), QStringLiteral("Оригинал (Male)"));
  QCOMPARE(form.Memo_Rus_Female->accessibleName(), QStringLiteral("Перевод (Female)"));

  QCOMPARE(form.Grid->palette().color(QPalette::Base), Cream);
  QCOMPARE(form.Edit_Search->palette().color(QPalette::Base), Cream);
  QCOMPARE(form.Edit_Copyright->palette().color(QPalette::Base), Cream);
  QCOMPARE(form.Memo_Rus_Male->palette().color(QPalette::Base), MaleBlue);
  QCOMPARE(form.Memo_Eng_Female->palette().color(QPalette::Base), FemalePink);

  for (QPlainTextEdit* memo : {form.Memo_Eng_Male, form.Memo_Rus_Male, form.Memo_Eng_Female, form.Memo_Rus_Female}) {
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  }
  QVERIFY(form.Memo_Eng_Male->isReadOnly());
  QVERIFY(form.Memo_Eng_Female->isReadOnly());

  // Tab order: the author's note, the list, the search box, the pages.
  QCOMPARE(form.Edit_Copyright->nextInFocusChain(), form.Grid);
  // Widgets with NoFocus, such as labels, are skipped as Tab skips them, to reach the search box.
  QWidget* afterGrid = form.Grid->nextInFocusChain();
  while (afterGrid->focusPolicy() == Qt::NoFocus) afterGrid = afterGrid->nextInFocusChain();
  QCOMPARE(afterGrid, form.Edit_Search);

  QCOMPARE(form.Grid->model()->rowCount(), MonsterCount);
  QCOMPARE(form.Grid->model()->columnCount(), 4);
  // The row height is the 12-pixel font plus 8, so 20 pixels.
  QCOMPARE(form.Grid->DefaultRowHeight(), UiFontPixelSize + 8);
  QCOMPARE(form.Grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Checks every action's name, caption and shortcut, the menu bar's order, access keys that are
// unique within each menu, and the two file dialogs' settings.
void MainWindowTest::menusAndDialogs() {
  TForm_Main form(TheWork());
  const struct {
    QAction* item;
    const char* name;
    const char* caption;
    const char* shortcut;
  } items[] = {
      {form.MenuItem_New, "MenuItem_New", "&Новый", "Ctrl+N"},
      {form.MenuItem_Load, "MenuItem_Load", "&Открыть", "Ctrl+O"},
      {form.MenuItem_Save, "MenuItem_Save", "&Сохранить", "Ctrl+S"},
      {form.MenuItem_Exit, "MenuItem_Exit", "В&ыход", "Ctrl+X"},
      {form.MenuItem_Edit, "MenuItem_Edit", "&Изменить", "Ctrl+C"},
      {form.MenuItem_OK, "MenuItem_OK", "&Принять", "Ctrl+A"},
      {form.MenuItem_Cancel, "MenuItem_Cancel", "&Отменить", "Ctrl+U"},
      {form.MenuItem_Restore, "MenuItem_Restore", "&Восстановить", "Ctrl+R"},
      {form.MenuItem_Spelling, "MenuItem_Spelling", "Проверка о&рфографии", "F7"},
      {form.Menu_About, "Menu_About", "&О программе", ""},
      {form.PopupItem_Edit, "PopupItem_Edit", "&Изменить", ""},
      {form.PopupItem_New, "PopupItem_New", "&Новый", ""},
      {form.PopupItem_Load, "PopupItem_Load", "&Открыть", ""},
      {form.PopupItem_Save, "PopupItem_Save", "&Сохранить", ""},
  };
  // NativeText gives the shortcut as shown in the menu; an item without one gives an empty string.
  for (const auto& i : items) {
    QCOMPARE(i.item->objectName(), QLatin1String(i.name));
    QCOMPARE(i.item->text(), QString::fromUtf8(i.caption));
    QCOMPARE(i.item->shortcut().toString(QKeySequence::NativeText), QLatin1String(i.shortcut));
  }
  QCOMPARE(form.Menu_File->title(), QStringLiteral("&Файл"));
  QCOMPARE(form.Menu_Edit->title(), QStringLiteral("&Правка"));
  const QList<QAction*> bar = form.menuBar()->actions();
  QCOMPARE(bar.size(), 3);
  QCOMPARE(bar[0]->menu(), form.Menu_File);
  QCOMPARE(bar[1]->menu(), form.Menu_Edit);
  // About is an action straight on the bar, not a menu.
  QCOMPARE(bar[2], form.Menu_About);
  QStringList fileItems;
  // Separators become "-" and each other item is name, caption and shortcut, so one comparison
  // checks order, separators and shortcuts together.
  for (const QAction* a : form.Menu_File->actions())
    fileItems.append(a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text() +
                                                                  QLatin1Char(' ') + a->shortcut().toString());
  QCOMPARE(fileItems, QStringList({QStringLiteral("MenuItem_New &Новый Ctrl+N"), QStringLiteral("MenuItem_Load &Открыть Ctrl+O"),
                                   QStringLiteral("MenuItem_Save &Сохранить Ctrl+S"),
                                   QStringLiteral("MenuItem_SaveSame Сохранить в &тот же файл F2"), QStringLiteral("-"),
                                   QStringLiteral("MenuItem_ExportPo &Экспорт в PO… Ctrl+Shift+E"),
                                   QStringLiteral("MenuItem_ImportPo &Импорт из PO… Ctrl+Shift+I"), QStringLiteral("-"),
                                   QStringLiteral("MenuItem_ReopenClosed &Вернуть закрытую работу Ctrl+Shift+T"),
                                   QStringLiteral("-"), QStringLiteral("MenuItem_Exit В&ыход Ctrl+X")}));
  // The first five items of Правка are fixed; the find and navigation items follow them.
  const QList<QAction*> edit = form.Menu_Edit->actions();
  QCOMPARE(edit.mid(0, 5), (QList<QAction*>{form.MenuItem_Edit, form.MenuItem_OK, form.MenuItem_Cancel, edit[3],
                                            form.MenuItem_Restore}));
  QVERIFY(edit[3]->isSeparator());
  // Within a menu no two items share an access key, so Alt+letter reaches one.
  QList<const QMenu*> menus{form.Menu_File, form.Menu_Edit, form.Popup};
  // The list grows as submenus are met, so it is walked by index; each submenu appended is checked
  // in turn.
  for (qsizetype m = 0; m < menus.size(); ++m) {
    const QMenu* menu = menus[m];
    QStringList keys;
    for (const QAction* a : menu->actions()) {
      // Every letter of "Отменить правку", "Повторить правку", "История
      // правок", "Следующее замечание" and "Предыдущее замечание" is another
      // item's access key.
      if (a->isSeparator() || a == form.MenuItem_Undo || a == form.MenuItem_Redo || a == form.MenuItem_History ||
          a->objectName() == QLatin1String("MenuItem_NextFinding") ||
          a->objectName() == QLatin1String("MenuItem_PreviousFinding"))
        continue;
      if (a->menu()) menus.append(a->menu());
      const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
      // Every item needs an '&' followed by a letter, or Alt could not reach it.
      QVERIFY2(amp >= 0 && amp + 1 < a->text().size(), qPrintable(a->text()));
      // The key is lower-cased so that "&О" and "&о" count as a clash.
      const QString key = a->text().mid(amp + 1, 1).toLower();
      QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + QLatin1String(": ") + a->text()));
      keys.append(key);
    }
  }
  const QList<QAction*> popup = form.Popup->actions();
  // The popup has five entries, with a separator under its first, Edit.
  QCOMPARE(popup.size(), 5);
  QCOMPARE(popup[0], form.PopupItem_Edit);
  QVERIFY(popup[1]->isSeparator());
  QVERIFY(!form.MenuItem_Save->icon().isNull());
  QVERIFY(!form.PopupItem_Load->icon().isNull());
  // The file items carry icons and Exit carries none.
  QVERIFY(form.MenuItem_Exit->icon().isNull());

  QCOMPARE(form.OpenDialog()->windowTitle(), QStringLiteral("Загрузка файла описаний"));
  QCOMPARE(form.OpenDialog()->fileMode(), QFileDialog::ExistingFile);
  QCOMPARE(form.OpenDialog()->acceptMode(), QFileDialog::AcceptOpen);
  QCOMPARE(form.SaveDialog()->acceptMode(), QFileDialog::AcceptSave);
  QVERIFY(!form.SaveDialog()->testOption(QFileDialog::DontConfirmOverwrite));
  // Both dialogs use Qt's own widgets, which is why the filter box and file model can be found
  // among their children by name and type.
  for (QFileDialog* dialog : {form.OpenDialog(), form.SaveDialog()}) {
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("dat"));
    // The filters as the user reads them, the first one chosen.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemText(0), QStringLiteral("Описания монстров (*.dat)"));
    QCOMPARE(types->itemText(1), QStringLiteral("Все файлы (*.*)"));
    QCOMPARE(types->currentIndex(), 0);
    // What they match: "all files" means every file, a name without a dot too.
    auto* model = dialog->findChild<QFileSystemModel*>();
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), QStringList{QStringLiteral("*.dat")});
    // The second filter must become "*", which, unlike "*.*", also matches names without a dot.
    dialog->selectNameFilter(dialog->nameFilters().at(1));
    QCOMPARE(model->nameFilters(), QStringList{QStringLiteral("*")});
    // The first filter is chosen again so the dialog stays as the window made it.
    dialog->selectNameFilter(dialog->nameFilters().at(0));
  }
}

// A name in a folder that is not there is refused with a message, and the
// save dialog comes back; nothing is written.
void MainWindowTest::saveIntoAMissingFolderAsksAgain() {
  QTemporaryDir dir;
  TForm_Main form(TheWork());
  // A modified work, so that the check at the end shows nothing was saved.
  SetField(TheWork(), 3, &MonsterRecord::Text_Rus_Male, "changed");
  QFileDialog* dialog = form.SaveDialog();
  QSignalSpy runs(dialog, &QDialog::finished);
  const QString missing = dir.filePath(QStringLiteral("no/such/Work.dat"));
  // The first run accepts the missing path. The cancel is queued from inside that run's answer, so
  // it fires in the dialog's next loop, which is its second run.
  QTimer::singleShot(0, dialog, [dialog, missing] {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(missing);
    static_cast<QDialog*>(dialog)->accept();
    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });  // in the dialog's second run
  });
  form.Btn_SaveClick();
  // Two runs: the refused name, then the one cancelled.
  QCOMPARE(runs.size(), 2);
  // The message names the missing folder itself, "no/such", in native separators.
  QCOMPARE(messages_.texts(), QStringList{QStringLiteral("Папка «%1» не найдена.\nПроверьте путь и повторите попытку.")
                                              .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("no/such"))))});
  QCOMPARE(messages_.entries[0].icon, MessageIcon::Error);
  // Not even the first missing folder, "no", was made.
  QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
  QVERIFY(IsModified(TheWork()));
}

void MainWindowTest::openTakesAFullPathInAnotherFolder_data() {
  QTest::addColumn<bool>("enter");
  QTest::newRow("Open button") << false;
  QTest::newRow("Enter in the name box") << true;
}

// A full path typed into the Open dialog opens that file, whatever folder the
// dialog shows and whichever file it offered; turn by turn between two
// folders, as the dialog keeps its folder and name from the run before. A
// message box on the way (Qt's "file not found") is closed and counted, so
// that a fault fails the test instead of hanging it.
void MainWindowTest::openTakesAFullPathInAnotherFolder() {
  QFETCH(bool, enter);
  QTemporaryDir one, two;
  const QString paths[2] = {one.filePath(QStringLiteral("One.dat")), two.filePath(QStringLiteral("Two.dat"))};
  const AnsiString texts[2] = {"one", "two"};
  {
    TForm_Main writer(TheWork());
    for (int i = 0; i < 2; ++i) {
      SetField(TheWork(), 3, &MonsterRecord::Text_Rus_Male, texts[i]);
      AnswerDialog(writer.SaveDialog(), paths[i]);
      writer.Btn_SaveClick();
      QVERIFY(QFile::exists(paths[i]));
    }
  }
  // With the translations cleared, the text read back in each run can only come from the file just
  // opened.
  ClearTranslations(TheWork());
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  QFileDialog* dialog = form.OpenDialog();
  QStringList boxes;
  // Every 50 ms it closes any visible message box, keeps its text, and queues a cancel of the
  // dialog. That way Btn_LoadClick returns and the comparison of boxes fails instead of waiting
  // forever.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
        boxes << box->text();
        box->close();
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
      }
  });
  guard.start(50);
  for (int run = 0; run < 3; ++run) {
    const int i = run % 2;
    QTimer::singleShot(0, dialog, [dialog, path = paths[i], enter] {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // The name box gets the focus first, so with enter the Return reaches it as a typed Return
      // would.
      edit->setFocus();
      edit->setText(path);
      if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
      else
        static_cast<QDialog*>(dialog)->accept();
    });
    form.Btn_LoadClick();
    QCOMPARE(boxes, QStringList());
    // Run 0 expects "one", run 1 "two", run 2 "one" again, from the file in the other folder.
    QCOMPARE(TheWork().Monsters[3].Text_Rus_Male, texts[i]);
  }
}

// A new shown window starts on row 1 with its English texts in the panes, view mode, the Male page
// and the focus on the list.
void MainWindowTest::startsOnTheFirstMonster() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  QCOMPARE(form.Grid->Row(), 1);
  QCOMPARE(form.PaneText(Pane::EngMale), NormalizeLineBreaks(TheWork().Monsters[0].Text_Eng_Male));
  QCOMPARE(form.PaneText(Pane::EngFemale), NormalizeLineBreaks(TheWork().Monsters[0].Text_Eng_Female));
  QVERIFY(!TheWork().Monsters[0].Text_Eng_Male.isEmpty());
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());
  QCOMPARE(form.Label_Status->text(), QStringLiteral("Просмотр"));
  QCOMPARE(form.Pages->currentWidget(), form.Tab_Male);
  QCOMPARE(QApplication::focusWidget(), form.Grid);
  // 681 is the designed width of the client area.
  QCOMPARE(form.centralWidget()->width(), 681);
  QCOMPARE(form.Grid->geometry().topLeft(), QPoint(4, 76));  // moved down by Spacing
  // The whole window, frame included, is never smaller than 640 x 480,
  // whatever frame it has.
  form.resize(100, 100);
  // Lets the resize take effect before the size is read.
  QCoreApplication::processEvents();
  QCOMPARE(form.frameGeometry().size(), QSize(640, 480));
}

// Three client sizes: the narrowest, the designed 681 x 417, and an odd width to check how halving
// rounds.
void MainWindowTest::layout_data() {
  QTest::addColumn<int>("clientWidth");
  QTest::addColumn<int>("clientHeight");
  QTest::newRow("smallest width") << 632 << 449;
  QTest::newRow("as designed") << 681 << 417;
  QTest::newRow("odd width, tall") << 901 << 700;
}

void MainWindowTest::layout() {
  QFETCH(int, clientWidth);
  QFETCH(int, clientHeight);
  TForm_Main form(TheWork());
  form.show();
  // The layout runs on a shown window, with its menu bar at its real height.
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Below the smallest window too: this is the layout's own arithmetic.
  form.setMinimumSize(0, 0);
  // The menu bar sits above the central widget, so its height is added to reach the asked client
  // height.
  form.resize(clientWidth, clientHeight + form.menuBar()->height());
  QCoreApplication::processEvents();
  QWidget* client = form.centralWidget();
  QCOMPARE(client->size(), QSize(clientWidth, clientHeight));

  // From the rows at 632 below: 316 - 2 * Border = 308 gives Border 4, and 308 + 3 * Spacing = 320
  // gives Spacing 4. At 681, 681 / 2 is 340, so w = 332 and the pages start at 344.
  const int w = clientWidth / 2 - 2 * Border;
  if (clientWidth == 632) {
    QCOMPARE(form.Grid->width(), 308);
    QCOMPARE(form.Pages->x(), 320);
    QCOMPARE(form.Pages->width(), 308);
  }
  QCOMPARE(form.Grid->width(), w);
  // The pages keep the design's 36 pixels below them: at 417 they end at 381 with a height of 373.
  QCOMPARE(form.Pages->geometry(), QRect(w + 3 * Spacing, 8, w, clientHeight - (417 - 381) - 8));
  QCOMPARE(form.Edit_Search->geometry().right(), form.Grid->geometry().right());
  // Anchored to the bottom: the list stretches, the search row moves.
  QCOMPARE(form.Grid->geometry(), QRect(4, 76, w, clientHeight - 76 - (417 - 373)));
  QCOMPARE(form.Edit_Search->y(), clientHeight - (417 - 384));
  QCOMPARE(form.Label_Search->y(), clientHeight - (417 - 388));
  // Under the pages, keeping the design's distances to their left edge and
  // to the window's right edge.
  QCOMPARE(form.Panel_Status->geometry(),
           QRect(w + 4 * Spacing, clientHeight - (417 - 384), clientWidth - 8 - (w + 4 * Spacing), 25));
  QCOMPARE(form.Edit_Copyright->geometry(), QRect(100, 40, 237, 24));

  // Number and status columns keep their widths, the names share the rest.
  QCOMPARE(form.Grid->ColWidth(0), ColWidth_Num);
  QCOMPARE(form.Grid->ColWidth(3), ColWidth_State);
  QCOMPARE(form.Grid->ColWidth(1), form.Grid->ColWidth(2));
  const int cellArea = form.Grid->viewport()->width();
  QCOMPARE(cellArea, form.Grid->ClientWidthFor(w));
  QCOMPARE(form.Grid->ColWidth(1), (cellArea - ColWidth_Num - ColWidth_State) / 2);

  for (QWidget* page : {form.Tab_Male, form.Tab_Female}) {
    form.Pages->setCurrentWidget(page);
    QApplication::processEvents();
    const bool male = page == form.Tab_Male;
    QLabel* labelEng = male ? form.Label_Eng_Male : form.Label_Eng_Female;
    QLabel* labelRus = male ? form.Label_Rus_Male : form.Label_Rus_Female;
    QPlainTextEdit* memoEng = male ? form.Memo_Eng_Male : form.Memo_Eng_Female;
    QPlainTextEdit* memoRus = male ? form.Memo_Rus_Male : form.Memo_Rus_Female;
    // Each page splits into two halves: the English pane ends Spacing above the middle, the
    // Russian label starts Spacing below it, and both panes are as high and as wide as each other.
    const int h = (page->height() - Spacing) / 2;
    QCOMPARE(memoEng->y(), labelEng->y() + labelEng->height() + Spacing);
    QCOMPARE(memoEng->geometry().bottom() + 1, h - Spacing);
    QCOMPARE(labelRus->y(), h + Spacing);
    QCOMPARE(memoRus->y(), labelRus->y() + labelRus->height() + Spacing);
    QCOMPARE(memoRus->height(), memoEng->height());
    QCOMPARE(memoEng->width(), page->width());
    QCOMPARE(memoRus->width(), memoEng->width());
  }
}

void MainWindowTest::statusStaysInItsPanel_data() {
  // An invalid size leaves the window as shown; any other is the size with its frame.
  QTest::addColumn<QSize>("windowSize");  // frame included; empty: as designed
  QTest::addColumn<bool>("checksShown");
  QTest::newRow("as designed") << QSize() << false;
  QTest::newRow("maximised") << QSize(1600, 1000) << false;
  QTest::newRow("smallest") << QSize(640, 480) << false;
  QTest::newRow("wide, checks panel") << QSize(1600, 1000) << true;
  QTest::newRow("smallest, checks panel") << QSize(640, 480) << true;
}

// Whatever the window's size, the status panel stands clear of the search
// row and of the list, and the mode, progress, notice and journal's word are
// drawn inside it.
void MainWindowTest::statusStaysInItsPanel() {
  QFETCH(QSize, windowSize);
  QFETCH(bool, checksShown);
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  if (checksShown) form.MenuItem_ChecksClick();
  // Takes off the frame's share so that windowSize is the outer size: with a frame adding 10 x 30,
  // 640 x 480 asks for 630 x 450.
  if (windowSize.isValid()) form.resize(windowSize - (form.frameGeometry().size() - form.size()));
  auto* status = static_cast<StatusPanel*>(form.Panel_Status);
  // Edit mode gives the status label its longer text.
  form.SetEditMode(true);
  // Long notice and journal texts, to crowd the panel.
  status->ShowNotice(QStringLiteral("Экспортировано 830 описаний в «monsters.po»."));
  status->ShowJournalState(QStringLiteral("Журнал восстановления недоступен"), false);
  QCoreApplication::processEvents();
  // The designed place, worked out in the layout test: x 348, width 325.
  if (!windowSize.isValid()) {
    QCOMPARE(form.centralWidget()->width(), 681);
    QCOMPARE(form.Panel_Status->x(), 348);
    QCOMPARE(form.Panel_Status->width(), 325);
  }
  QCOMPARE(form.Panel_Status->y(), form.centralWidget()->height() - (417 - 384));

  const QRect panel = form.Panel_Status->geometry();
  QVERIFY(panel.width() > 0);
  // The panel lies within the client area, clear of the search row and the list, and not to the
  // left of the pages.
  QVERIFY(form.centralWidget()->rect().contains(panel));
  for (QWidget* other : {static_cast<QWidget*>(form.Edit_Search), static_cast<QWidget*>(form.Label_Search),
                         static_cast<QWidget*>(form.Grid)})
    QVERIFY2(!panel.intersects(other->geometry()), qPrintable(other->objectName()));
  QVERIFY(panel.left() >= form.Pages->geometry().left());
  // The panel's own layout, down to a panel narrower than the mode's text.
  for (const int narrower : {0, 150, 60}) {
    if (narrower > 0) form.Panel_Status->resize(narrower, form.Panel_Status->height());
    const QRect inside = form.Panel_Status->rect();
    const QList<QLabel*> labels{form.Label_Status, form.Label_Journal, form.Label_Progress, form.Label_Notice};
    for (int i = 0; i < labels.size(); ++i) {
      const QRect at = labels[i]->geometry();
      const QString where = QStringLiteral("%1 at %2,%3 %4x%5 in %6 wide")
                                .arg(labels[i]->objectName())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())
                                .arg(inside.width());
      QCOMPARE(labels[i]->parentWidget(), form.Panel_Status);
      QVERIFY2(inside.contains(at), qPrintable(where));
      // Each label is checked against those before it, so every pair is checked once.
      for (int j = 0; j < i; ++j) QVERIFY2(!at.intersects(labels[j]->geometry()), qPrintable(where));
    }
  }
}

void MainWindowTest::sidePanelKeepsTheDesignedClient_data() {
  QTest::addColumn<QString>("panel");
  QTest::newRow("similar texts") << QStringLiteral("Panel_similar");
  QTest::newRow("checks") << QStringLiteral("Panel_checks");
}

// A docked side panel takes its room beside the designed client area, never
// from it: the window grows, no control of the client lies over another or
// outside it, and hidden again the window is as designed.
void MainWindowTest::sidePanelKeepsTheDesignedClient() {
  QFETCH(QString, panel);
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  // The Restore button must be laid out too, and in view mode it is disabled.
  form.SetEditMode(true);  // Btn_Restore enabled, as when the pages hid it
  QWidget* client = form.centralWidget();
  const QList<QWidget*> controls{form.Btn_New,     form.Btn_Load,       form.Btn_Save, form.Btn_Edit,
                                 form.Btn_OK,      form.Btn_Cancel,     form.Btn_Restore, form.Grid,
                                 form.Edit_Search, form.Pages,          form.Panel_Status, form.Edit_Copyright};
  // Snapshots every control's geometry, to compare after the dock is hidden again.
  const auto geometries = [&] {
    QList<QRect> at;
    for (const QWidget* w : controls) at.append(w->geometry());
    return at;
  };
  const QSize designed = form.size();
  const QPoint designedAt = form.pos();
  const QList<QRect> designedGeometry = geometries();
  QCOMPARE(client->width(), 681);

  auto* dock = form.findChild<QDockWidget*>(panel);
  QVERIFY(dock);
  // The dock's own toggle action, as its menu item would trigger it.
  dock->toggleViewAction()->trigger();
  QTRY_VERIFY(dock->isVisible());
  QCoreApplication::processEvents();
  // QTRY keeps processing events, since the window may grow over several passes.
  QTRY_VERIFY2(client->width() >= 681, qPrintable(QString::number(client->width())));
  QVERIFY(form.width() > designed.width());
  QVERIFY(!dock->geometry().intersects(client->geometry()));
  QVERIFY(dock->width() >= dock->minimumSizeHint().width());
  // With the dock shown, every control stays inside the client and no two overlap.
  for (int i = 0; i < controls.size(); ++i) {
    const QRect at = controls[i]->geometry();
    QVERIFY2(client->rect().contains(at), qPrintable(controls[i]->objectName()));
    for (int j = 0; j < i; ++j)
      QVERIFY2(!at.intersects(controls[j]->geometry()),
               qPrintable(controls[i]->objectName() + QStringLiteral(" over ") + controls[j]->objectName()));
  }

  // Hidden again: the window and its controls as designed.
  dock->toggleViewAction()->trigger();
  QCoreApplication::processEvents();
  // The window shrinks back to its designed size, place and control geometries.
  QTRY_COMPARE(form.size(), designed);
  QCOMPARE(form.pos(), designedAt);  // moved back, if it had to move to stay on the screen
  QCOMPARE(client->width(), 681);
  QCOMPARE(geometries(), designedGeometry);

  // Shown, the smallest window holds the client and the panel; floating,
  // the panel needs no room in the window, nor hidden.
  dock->toggleViewAction()->trigger();
  QTRY_VERIFY(client->width() >= 681);
  // Asked for too small a window, it keeps room for the full client beside the docked panel.
  form.resize(100, 100);
  QCoreApplication::processEvents();
  QVERIFY2(client->width() >= 681, qPrintable(QString::number(client->width())));
  QVERIFY(!dock->geometry().intersects(client->geometry()));
  // Floating, the panel needs no room in the window, so the smallest frame is 640 x 480 again.
  dock->setFloating(true);
  QCoreApplication::processEvents();
  form.resize(100, 100);
  QCoreApplication::processEvents();
  QCOMPARE(form.frameGeometry().size(), QSize(640, 480));
  dock->setFloating(false);
  QTRY_VERIFY(client->width() >= 681);
  // Hidden again, the same smallest frame.
  dock->toggleViewAction()->trigger();
  QCoreApplication::processEvents();
  form.resize(100, 100);
  QCoreApplication::processEvents();
  QCOMPARE(form.frameGeometry().size(), QSize(640, 480));
  // Back to view mode.
  form.SetEditMode(false);
}

// Busy work has the wait cursor up while it lasts; whatever work throws
// comes back to the caller with the cursor restored.
void MainWindowTest::busyWorkShowsAWaitCursor() {
  TForm_Main form(TheWork());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // Stays -1 if no override cursor is set while the work runs.
  int shape = -1;
  form.RunBusy([&] {
    const QCursor* cursor = QApplication::overrideCursor();
    shape = cursor ? int(cursor->shape()) : -1;
  });
  QCOMPARE(shape, int(Qt::WaitCursor));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  bool caught = false;
  // The exception reaches the caller unchanged, with its own message, and the cursor is still
  // restored.
  try {
    form.RunBusy([] { throw std::runtime_error("no room"); });
  } catch (const std::runtime_error& e) {
    caught = QByteArray(e.what()) == "no room";
  }
  QVERIFY(caught);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void MainWindowTest::exportPoSaysSoInTheStatusPanel() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("monsters.po"));
  TForm_Main form(TheWork());
  // The PO dialog is made when first run: answered once it is up.
  QTimer poll;
  connect(&poll, &QTimer::timeout, &form, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
        poll.stop();
        AnswerDialog(dialog, path);
      }
  });
  poll.start(20);
  form.MenuItem_ExportPoClick();
  QVERIFY(QFile::exists(path));
  // Counts one description per sex where either the English or the Russian text is there. A
  // monster with both English texts and no Russian gives 2, and the fixed monster's share is taken
  // off.
  int descriptions = 0;
  for (const MonsterRecord& m : TheWork().Monsters)
    descriptions += int(!m.Text_Eng_Male.isEmpty() || !m.Text_Rus_Male.isEmpty()) +
                    int(!m.Text_Eng_Female.isEmpty() || !m.Text_Rus_Female.isEmpty());
  const MonsterRecord& fixed = TheWork().Monsters[FixedMonster];
  descriptions -= int(!fixed.Text_Eng_Male.isEmpty() || !fixed.Text_Rus_Male.isEmpty()) +
                  int(!fixed.Text_Eng_Female.isEmpty() || !fixed.Text_Rus_Female.isEmpty());
  QVERIFY(descriptions > 0);
  // The notice's tooltip must carry that count and the path.
  QCOMPARE(form.Label_Notice->toolTip(), PoCommands::ExportedNotice(descriptions, path));
  QVERIFY(messages_.entries.isEmpty());
  // No wait cursor is left behind.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void MainWindowTest::editModeSettings() {
  TForm_Main form(TheWork());
  // True twice in a row checks that setting the same mode again changes nothing; each false checks
  // the way back.
  for (const bool editing : {true, false, true, true, false}) {
    form.SetEditMode(editing);
    QCOMPARE(form.Grid->isEnabled(), !editing);
    QCOMPARE(form.Edit_Search->isEnabled(), !editing);
    QCOMPARE(form.Memo_Rus_Male->isReadOnly(), !editing);
    QCOMPARE(form.Memo_Rus_Female->isReadOnly(), !editing);
    for (QToolButton* b : {form.Btn_Edit}) QCOMPARE(b->isEnabled(), !editing);
    for (QAction* a : {form.MenuItem_Edit, form.PopupItem_Edit}) QCOMPARE(a->isEnabled(), !editing);
    for (QToolButton* b : {form.Btn_OK, form.Btn_Cancel, form.Btn_Restore}) QCOMPARE(b->isEnabled(), editing);
    for (QAction* a : {form.MenuItem_OK, form.MenuItem_Cancel, form.MenuItem_Restore}) QCOMPARE(a->isEnabled(), editing);
    QCOMPARE(form.IsEditMode(), editing);
    QCOMPARE(form.Label_Status->text(), editing ? QStringLiteral("Редактирование") : QStringLiteral("Просмотр"));
    // The label grows with its text.
    QVERIFY(form.Label_Status->width() >= form.Label_Status->sizeHint().width());
    // Untouched by the mode.
    for (QToolButton* b : {form.Btn_New, form.Btn_Load, form.Btn_Save}) QVERIFY(b->isEnabled());
    QVERIFY(form.MenuItem_Exit->isEnabled());
    QVERIFY(form.Edit_Copyright->isEnabled());
    QVERIFY(form.Pages->isEnabled());
    QVERIFY(form.Memo_Eng_Male->isReadOnly());
    QVERIFY(form.Memo_Eng_Female->isReadOnly());
  }
}

// Paints single cells into an image filled with magenta, so any pixel left unpainted shows up.
void MainWindowTest::paintsCells() {
  TForm_Main form(TheWork());
  const QPalette& palette = form.Grid->palette();
  const QColor face = palette.color(QPalette::Active, QPalette::Button);
  const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
  // A cell 120 pixels wide and one row high.
  const QRect cell(0, 0, 120, form.Grid->DefaultRowHeight());

  struct Case {
    const char* what;
    int column, row;
    bool selected;
    QColor fill;
  };
  const Case cases[] = {
      {"header caption", 1, 0, false, face},
      {"number, current row", 0, 1, true, face},
      {"number, other row", 0, 7, false, face},
      {"name, current row", 1, 1, true, highlight},
      {"Russian name, current row", 2, 1, true, highlight},
      {"name, other row", 2, 7, false, Cream},
      {"status, current row", 3, 1, true, Cream},
      {"status, other row", 3, 7, false, Cream},
  };
  for (const Case& c : cases) {
    QImage image(cell.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
      QPainter painter(&image);
      form.GridDrawCell(painter, c.column, c.row, cell, c.selected);
    }
    // Header cells and number cells are framed: a light top-left corner and a dark bottom-right
    // one, as raised bevels are.
    const bool framed = c.row == 0 || c.column == 0;
    // A spot inside the cell that no text reaches.
    QCOMPARE(PixelAt(image, cell.width() - 3, cell.height() - 3), c.fill);
    if (framed) {
      QCOMPARE(PixelAt(image, 0, 0).rgb(), palette.color(QPalette::Active, QPalette::Light).rgb());
      QCOMPARE(PixelAt(image, cell.width() - 1, cell.height() - 1).rgb(),
               palette.color(QPalette::Active, QPalette::Dark).rgb());
    } else {
      QCOMPARE(PixelAt(image, 0, 0), c.fill);
    }
    // Text, where there is some, starts at its offset and stays in the cell.
    bool inked = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        QVERIFY2(pixel != QColor(Qt::magenta), c.what);
        if (pixel != c.fill && !(framed && (x == 0 || y == 0 || x == cell.width() - 1 || y == cell.height() - 1))) {
          inked = true;
          // Ink starts 3 pixels in on the header and 2 on other rows, clear of the bevel.
          QVERIFY2(x >= (c.row == 0 ? 3 : 2), c.what);
        }
      }
    // Every column but status has text to show here; the status column on these rows shows no
    // mark, since a fresh work is unmodified.
    QCOMPARE(inked, c.column != 3);
  }

  // A long name is cut at the cell's edge.
  QImage image(QSize(200, 40), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    form.GridDrawCell(painter, 1, 0, QRect(10, 10, 40, form.Grid->DefaultRowHeight()), false);
  }
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (x < 10 || x >= 50 || y < 10 || y >= 10 + form.Grid->DefaultRowHeight())
        QCOMPARE(image.pixelColor(x, y), QColor(Qt::magenta));
}

// Record 0 has nothing, record 1 has a text equal to its saved one (present) and record 2 a typed
// text with none saved (modified); these are rows 1, 2 and 3.
void MainWindowTest::paintsMarks() {
  SetField(TheWork(), 1, &MonsterRecord::Saved_Rus_Female, "saved");
  SetField(TheWork(), 1, &MonsterRecord::Text_Rus_Female, "saved");  // present
  SetField(TheWork(), 2, &MonsterRecord::Text_Rus_Male, "typed");    // modified
  TForm_Main form(TheWork());
  QVERIFY(!form.Bmp_Modified.isNull());
  QVERIFY(!form.Bmp_Present.isNull());
  // The cell is one pixel narrower than the status column.
  const QRect cell(0, 0, ColWidth_State - 1, form.Grid->DefaultRowHeight());

  const struct {
    int row;
    const QPixmap* mark;
  } cases[] = {{1, nullptr}, {2, &form.Bmp_Present}, {3, &form.Bmp_Modified}};
  for (const auto& c : cases) {
    QImage image(cell.size(), QImage::Format_RGB32);
    {
      QPainter painter(&image);
      // Row 1 is drawn as selected, and the status cell must still be cream.
      form.GridDrawCell(painter, 3, c.row, cell, c.row == 1);
    }
    QImage expected(cell.size(), QImage::Format_RGB32);
    expected.fill(Cream);
    if (c.mark) {
      QPainter painter(&expected);
      // The expected mark is centred by halving the spare room, rounding down.
      painter.drawPixmap((cell.width() - c.mark->width()) / 2, (cell.height() - c.mark->height()) / 2, *c.mark);
    }
    QCOMPARE(image, expected);
  }
  // The two marks differ from each other and from an empty cell.
  QVERIFY(form.Bmp_Modified.toImage() != form.Bmp_Present.toImage());
  // The modified mark is partly transparent, so the cream shows through.
  QVERIFY(form.Bmp_Modified.hasAlpha());
}

void MainWindowTest::paintsGridLinesAndTabs() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  // The list as shown: black lines under and between header cells, silver
  // between the others.
  const QImage list = form.Grid->grab().toImage();
  // The viewport's top-left within the grid; the header's bottom line is the pixel row above it.
  const QPoint origin = form.Grid->viewport()->mapTo(form.Grid, QPoint(0, 0));
  // One row step: a row plus one grid line. The last pixel of row 1's step is the silver line
  // under it.
  const int pitch = form.Grid->DefaultRowHeight() + MonsterGrid::GridLineWidth;
  const int headerLine = origin.y() - 1;
  // Black under the header and between header cells, at the right edge of the number column;
  // silver in the same places among the rows.
  QCOMPARE(list.pixelColor(origin.x() + 50, headerLine), QColor(Qt::black));
  QCOMPARE(list.pixelColor(origin.x() + ColWidth_Num - 1, headerLine - 5), QColor(Qt::black));
  QCOMPARE(list.pixelColor(origin.x() + 50, origin.y() + pitch - 1), GridSilver);
  QCOMPARE(list.pixelColor(origin.x() + ColWidth_Num - 1, origin.y() + 5), GridSilver);
  // Row 1, current: its name cells highlighted, its status cell cream.
  const QColor highlight = form.Grid->palette().color(QPalette::Active, QPalette::Highlight);
  // Three pixels inside the bottom-right of row 1's first name cell: highlighted, as row 1 is
  // current.
  QCOMPARE(list.pixelColor(origin.x() + ColWidth_Num + form.Grid->ColWidth(1) - 3, origin.y() + pitch - 3), highlight);
  // Two pixels into the status column, past both name columns.
  const int statusX = origin.x() + ColWidth_Num + 2 * form.Grid->ColWidth(1) + 2;
  QCOMPARE(list.pixelColor(statusX, origin.y() + 2), Cream);
  // Row 2's name cell is not current and stays cream.
  QCOMPARE(list.pixelColor(origin.x() + ColWidth_Num + 5, origin.y() + pitch + 2), Cream);

  // Each tab drawn alone into an 80 x 24 image.
  for (int index = 0; index < 2; ++index) {
    QImage image(QSize(80, 24), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
      QPainter painter(&image);
      form.PagesDrawTab(painter, index, image.rect(), false);
    }
    const QColor fill = index == 0 ? MaleBlue : FemalePink;
    QCOMPARE(image.pixelColor(1, 1), fill);
    QCOMPARE(image.pixelColor(78, 22), fill);
    // The caption is centred: ink on both sides of the middle.
    int leftInk = 0, rightInk = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 80; ++x)
        if (image.pixelColor(x, y) != fill) (x < 40 ? leftInk : rightInk)++;
    QVERIFY(leftInk > 0 && rightInk > 0);
    // The two sides differ by less than a third of all the ink: 100 against 60 passes (40 < 53),
    // 130 against 30 fails (100 > 53).
    QVERIFY(qAbs(leftInk - rightInk) < (leftInk + rightInk) / 3);
  }
}

void MainWindowTest::clickSelects() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  MonsterGrid* grid = form.Grid;
  QList<int> rowsBefore;
  // Connected before the spy, this records which row was current at the moment the signal was
  // raised.
  connect(grid, &MonsterGrid::cellSelected, this, [&](int) { rowsBefore.append(grid->Row()); });
  QSignalSpy spy(grid, &MonsterGrid::cellSelected);

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 3));
  QCOMPARE(spy.size(), 1);
  QCOMPARE(spy[0][0].toInt(), 3);
  QCOMPARE(rowsBefore, QList<int>{1});  // raised before the row became current
  QCOMPARE(grid->Row(), 3);
  QCOMPARE(form.PaneText(Pane::EngMale), NormalizeLineBreaks(TheWork().Monsters[2].Text_Eng_Male));

  // Clicking the current row raises the event again and fills the panes anew.
  form.Memo_Eng_Male->setPlainText(QStringLiteral("scribble"));
  // The click lands on the status column, so any column selects the row.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 3, 3));
  QCOMPARE(spy.size(), 2);
  QCOMPARE(spy[1][0].toInt(), 3);
  QCOMPARE(form.PaneText(Pane::EngMale), NormalizeLineBreaks(TheWork().Monsters[2].Text_Eng_Male));

  // A right click neither moves the row nor raises the event.
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, RowCentre(grid, 6));
  QCOMPARE(spy.size(), 2);
  QCOMPARE(grid->Row(), 3);

  // Neither does a click on the header.
  QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
  QCOMPARE(spy.size(), 2);
  QCOMPARE(grid->Row(), 3);
}

// Each step counts the signals: two Downs make two, End one more, the Down at the bottom none.
// PageUp and Home make five in all.
void MainWindowTest::keysMoveTheRow() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  MonsterGrid* grid = form.Grid;
  QCOMPARE(QApplication::focusWidget(), grid);
  QSignalSpy spy(grid, &MonsterGrid::cellSelected);

  QTest::keyClick(grid, Qt::Key_Up);  // already at the top
  QCOMPARE(spy.size(), 0);
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Down);
  QCOMPARE(grid->Row(), 3);
  QCOMPARE(spy.size(), 2);
  QCOMPARE(spy[1][0].toInt(), 3);
  QCOMPARE(form.PaneText(Pane::EngFemale), NormalizeLineBreaks(TheWork().Monsters[2].Text_Eng_Female));
  QTest::keyClick(grid, Qt::Key_End);
  QCOMPARE(grid->Row(), MonsterCount);
  // The last row is scrolled into view.
  QVERIFY(grid->viewport()->rect().contains(RowCentre(grid, MonsterCount)));
  QTest::keyClick(grid, Qt::Key_Down);  // already at the bottom
  QCOMPARE(spy.size(), 3);
  QTest::keyClick(grid, Qt::Key_PageUp);
  // PageUp moves by more than five rows and keeps the new row in view.
  QVERIFY(grid->Row() < MonsterCount - 5);
  QVERIFY(grid->viewport()->rect().contains(RowCentre(grid, grid->Row())));
  QTest::keyClick(grid, Qt::Key_Home);
  QCOMPARE(grid->Row(), 1);
  QCOMPARE(spy.size(), 5);
  // Letters do not jump to a matching name.
  QTest::keyClick(grid, Qt::Key_R);
  QCOMPARE(grid->Row(), 1);
  QCOMPARE(spy.size(), 5);
}

// Negative deltas turn down: three notches move from row 1 to row 4, one signal each.
void MainWindowTest::wheelMovesOneRowPerNotch() {
  ShownWindow shown(TheWork());
  MonsterGrid* grid = shown.form.Grid;
  QSignalSpy spy(grid, &MonsterGrid::cellSelected);
  for (int i = 0; i < 3; ++i) SendWheel(grid, -120);
  QCOMPARE(grid->Row(), 4);
  QCOMPARE(spy.size(), 3);
  // Half notches add up.
  SendWheel(grid, 60);
  QCOMPARE(grid->Row(), 4);
  SendWheel(grid, 60);
  QCOMPARE(grid->Row(), 3);
  // A fast wheel: one row per notch, and never past row 1.
  SendWheel(grid, 5 * 120);
  QCOMPARE(grid->Row(), 1);
  QCOMPARE(spy.size(), 6);

  shown.form.MakeRowCurrent(MonsterCount - 1);
  spy.clear();
  // From the row before the last, three notches down move one row and raise one signal.
  SendWheel(grid, -3 * 120);
  QCOMPARE(grid->Row(), MonsterCount);
  QCOMPARE(spy.size(), 1);

  // Without the focus the wheel leaves the row alone.
  shown.form.Edit_Search->setFocus();
  spy.clear();
  SendWheel(grid, 120);
  QCOMPARE(grid->Row(), MonsterCount);
  QCOMPARE(spy.size(), 0);
}

void MainWindowTest::nothingElseMovesTheRow() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  MonsterGrid* grid = form.Grid;
  form.MakeRowCurrent(5);
  QSignalSpy spy(grid, &MonsterGrid::cellSelected);

  // A drag over other rows.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 2));
  QTest::mouseMove(grid->viewport(), RowCentre(grid, 4));
  QTest::mouseMove(grid->viewport(), RowCentre(grid, 8));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 8));
  QCOMPARE(grid->Row(), 2);
  QCOMPARE(spy.size(), 1);

  // The focus leaving and coming back, a repaint, the mode going back and forth.
  form.Edit_Copyright->setFocus(Qt::TabFocusReason);
  grid->setFocus(Qt::TabFocusReason);
  form.RepaintGrid();
  form.SetEditMode(true);
  form.SetEditMode(false);
  QApplication::processEvents();
  QCOMPARE(grid->Row(), 2);
  QCOMPARE(spy.size(), 1);
  // The current row is kept without selecting anything in the selection model.
  QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());

  // A double click starts editing the current row without moving it.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 9));
  QCOMPARE(grid->Row(), 2);
  QVERIFY(form.IsEditMode());
  form.Btn_CancelClick();
  // So does one on the header.
  QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
  QVERIFY(form.IsEditMode());
  QCOMPARE(grid->Row(), 2);
}

void MainWindowTest::makeRowCurrent() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  MonsterGrid* grid = form.Grid;
  QSignalSpy spy(grid, &MonsterGrid::cellSelected);

  // The current row again: no event, no scrolling, the panes untouched.
  form.Memo_Eng_Male->setPlainText(QStringLiteral("scribble"));
  // Row 1 is already current, so the scribble stays and no signal is raised.
  form.MakeRowCurrent(1);
  QCOMPARE(spy.size(), 0);
  QCOMPARE(form.Memo_Eng_Male->toPlainText(), QStringLiteral("scribble"));

  // A row far below is scrolled to the bottom edge, no further.
  form.MakeRowCurrent(200);
  QCOMPARE(spy.size(), 1);
  QCOMPARE(grid->Row(), 200);
  QCOMPARE(form.PaneText(Pane::EngMale), NormalizeLineBreaks(TheWork().Monsters[199].Text_Eng_Male));
  const QRect shownRow = grid->visualRect(grid->model()->index(199, 0));
  QVERIFY(grid->viewport()->rect().contains(shownRow));
  // The next row would not fit whole.
  QVERIFY(shownRow.bottom() + shownRow.height() >= grid->viewport()->height());
  // A row already in view does not scroll.
  const int top = grid->verticalScrollBar()->value();
  // Row 198 is already in view: the scroll position stays and one more signal is raised.
  form.MakeRowCurrent(198);
  QCOMPARE(grid->verticalScrollBar()->value(), top);
  QCOMPARE(spy.size(), 2);
  // Rows 0 and MonsterCount + 1 are outside the list and leave row 198 current.
  form.MakeRowCurrent(0);
  form.MakeRowCurrent(MonsterCount + 1);
  QCOMPARE(grid->Row(), 198);
}

void MainWindowTest::paneTexts() {
  TForm_Main form(TheWork());
  // Line breaks are made CR LF; a non-breaking space survives.
  form.SetPaneText(Pane::RusMale, "a\r\nb\rc\nd\n\re\xA0" "f");
  // Breaks are stored in the document as paragraph separators (U+2029).
  QCOMPARE(form.Memo_Rus_Male->document()->toRawText(), QStringLiteral("a\u2029b\u2029c\u2029d\u2029\u2029e\u00A0f"));
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString("a\r\nb\r\nc\r\nd\r\n\r\ne\xA0" "f"));
  form.SetPaneText(Pane::RusFemale, "");
  QCOMPARE(form.PaneText(Pane::RusFemale), AnsiString());
  // A text that is only a break keeps it.
  form.SetPaneText(Pane::RusFemale, "\r\n");
  QCOMPARE(form.PaneText(Pane::RusFemale), AnsiString("\r\n"));

  // The same text again leaves the memo alone: cursor and undo survive.
  form.SetEditMode(true);
  // "one", a break and "two": position 5 falls after the t, so the inserted Ж leaves the cursor at
  // 6.
  form.SetPaneText(Pane::RusMale, "one\r\ntwo");
  QTextCursor cursor = form.Memo_Rus_Male->textCursor();
  cursor.setPosition(5);
  form.Memo_Rus_Male->setTextCursor(cursor);
  form.Memo_Rus_Male->insertPlainText(QStringLiteral("Ж"));
  // Equal to the memo's text once breaks are normalised, so the memo is not reset.
  form.SetPaneText(Pane::RusMale, UnicodeToAnsi(QStringLiteral("one\ntЖwo")));
  QCOMPARE(form.Memo_Rus_Male->textCursor().position(), 6);
  QVERIFY(form.Memo_Rus_Male->document()->isUndoAvailable());
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("one\r\ntЖwo")));
  // A character code page 1251 lacks becomes '?'.
  form.Memo_Rus_Male->setPlainText(QStringLiteral("日本"));
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString("??"));
  // So does a pasted U+0000, which would cut the text in the file.
  form.Memo_Rus_Male->setPlainText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString("a?b"));
}

void MainWindowTest::panesFilledBeforeShownStartAtTheTop() {
  // More lines than either pane shows.
  AnsiString text;
  // Forty sentences plus two paragraphs, far more than a pane shows.
  for (int i = 0; i < 40; ++i) text += "Words enough to wrap over more than one line of the pane. ";
  text += "\r\n\r\nThe last paragraph.";
  TForm_Main form(TheWork());
  form.SetPaneText(Pane::EngMale, text);
  form.SetPaneText(Pane::EngFemale, text);
  // The hidden page's pane holds its text at once.
  QCOMPARE(form.PaneText(Pane::EngFemale), text);
  // The hidden pane's document has the whole converted text before the window is ever shown.
  QCOMPARE(form.Memo_Eng_Female->toPlainText().size(), MemoTextFromAnsi(text).size());
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  for (QPlainTextEdit* memo : {form.Memo_Eng_Male, form.Memo_Eng_Female}) {
    // Each page is shown in turn, and its pane must start scrolled to the top with the cursor at 0
    // on the first line.
    form.SetMalePageActive(memo == form.Memo_Eng_Male);
    QVERIFY(QTest::qWaitFor([memo] { return memo->isVisible(); }));
    QCoreApplication::processEvents();
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
    QCOMPARE(memo->textCursor().position(), 0);
    // The cursor is drawn where a cursor at the document's start would be.
    QCOMPARE(memo->cursorRect().top(), memo->cursorRect(QTextCursor(memo->document())).top());
    QVERIFY(memo->cursorRect().top() < memo->fontMetrics().height());
  }
  // A pane scrolled down on the hidden page comes back to its top with a
  // new text.
  form.Memo_Eng_Male->verticalScrollBar()->setValue(3);
  QCOMPARE(form.Memo_Eng_Male->verticalScrollBar()->value(), 3);
  // Any new text puts the pane back at the top.
  form.SetPaneText(Pane::EngMale, text + "\r\nOne more.");
  QCOMPARE(form.Memo_Eng_Male->verticalScrollBar()->value(), 0);
}

void MainWindowTest::copyrightLivesInTheEditBox() {
  // The note is set before the window is built, so the box must start with it.
  TheWork().SetNote("before");
  {
    TForm_Main form(TheWork());
    QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("before"));
    // While the window lives, the note and the box follow each other both ways.
    TheWork().SetNote(UnicodeToAnsi(QStringLiteral("Перевод: Иван")));
    QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("Перевод: Иван"));
    form.Edit_Copyright->setText(QStringLiteral("Ёж"));
    QCOMPARE(TheWork().Note(), UnicodeToAnsi(QStringLiteral("Ёж")));
    // A U+0000 typed into the box is stored as '?'.
    form.Edit_Copyright->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QCOMPARE(TheWork().Note(), AnsiString("a?b"));
  }
  // The window gone, the plain holder is back.
  TheWork().SetNote("after");
  QCOMPARE(TheWork().Note(), AnsiString("after"));
  // Leaves the shared work with an empty note.
  TheWork().SetNote("");
}

void MainWindowTest::dialogsStartInTheCurrentDirectory() {
  const QString home = QDir::currentPath();
  {
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    TForm_Main form(TheWork());
    // Compared through canonicalPath, since the temporary folder's path may pass through a link.
    QCOMPARE(form.OpenDialog()->directory().absolutePath(), QDir(dir.path()).canonicalPath());
    QCOMPARE(form.SaveDialog()->directory().absolutePath(), QDir(dir.path()).canonicalPath());
  }
  {
    // A current directory that is gone cannot be had: the dialogs start at the root.
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QDir(dir.path()).removeRecursively());
    TForm_Main form(TheWork());
    const QString current = QDir::currentPath();
    // The old directory is restored before QSKIP, which leaves the function at once.
    QVERIFY(QDir::setCurrent(home));
    // Where the system still reports the removed folder, the dialogs' start cannot be checked.
    if (!current.isEmpty()) QSKIP("this system still reports a removed current directory");
    QCOMPARE(form.OpenDialog()->directory().absolutePath(), QDir::rootPath());
    QCOMPARE(form.SaveDialog()->directory().absolutePath(), QDir::rootPath());
  }
  QVERIFY(QDir::setCurrent(home));
}

void MainWindowTest::editAndAcceptStoresAndMarks() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  form.MakeRowCurrent(5);
  QTest::mouseClick(form.Btn_Edit, Qt::LeftButton);
  QVERIFY(form.IsEditMode());
  // The Edit button puts the focus into the Russian male pane.
  QCOMPARE(QApplication::focusWidget(), form.Memo_Rus_Male);
  Type(form.Memo_Rus_Male, QStringLiteral("Злой"));
  // Typed text is not in the record until accepted, so the state is still None.
  QCOMPARE(StateOf(TheWork().Monsters[4]), RecordState::None);
  QTest::mouseClick(form.Btn_OK, Qt::LeftButton);
  QVERIFY(!form.IsEditMode());
  QCOMPARE(TheWork().Monsters[4].Text_Rus_Male, UnicodeToAnsi(QStringLiteral("Злой")));
  QCOMPARE(StateOf(TheWork().Monsters[4]), RecordState::Modified);
  // Accepting stores the text, marks the record modified and gives the focus back to the list.
  QCOMPARE(QApplication::focusWidget(), form.Grid);

  // The menu and the popup reach the same commands; Cancel drops typing.
  form.MenuItem_Edit->trigger();
  QVERIFY(form.IsEditMode());
  Type(form.Memo_Rus_Male, QStringLiteral("!"));
  form.MenuItem_Cancel->trigger();
  QVERIFY(!form.IsEditMode());
  // Cancel drops the "!" and the pane shows the stored text again.
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("Злой")));
  form.PopupItem_Edit->trigger();
  QVERIFY(form.IsEditMode());
  form.MenuItem_Restore->trigger();
  // Restore empties the pane back to the saved text, which is empty.
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());
  form.MenuItem_OK->trigger();
  // Accepting the restored text brings the record back to None, since it now equals its saved
  // text.
  QCOMPARE(StateOf(TheWork().Monsters[4]), RecordState::None);

  // The fixed monster refuses editing.
  form.MakeRowCurrent(FixedMonster + 1);
  form.Btn_EditClick();
  QVERIFY(!form.IsEditMode());
  QCOMPARE(messages_.entries.size(), 1);
  QCOMPARE(messages_.entries[0].icon, MessageIcon::Information);
}

void MainWindowTest::newClearsEverything() {
  // Record 3 holds a saved text equal to its text (present) and record 4 a new one (modified), so
  // New has something to ask about and clear.
  SetField(TheWork(), 3, &MonsterRecord::Saved_Rus_Male, "old"); SetField(TheWork(), 3, &MonsterRecord::Text_Rus_Male, "old");
  SetField(TheWork(), 4, &MonsterRecord::Text_Rus_Female, "new");
  TForm_Main form(TheWork());
  form.Edit_Copyright->setText(QStringLiteral("автор"));
  // Row 4 is record 3, whose Russian male text shows in the pane.
  form.MakeRowCurrent(4);
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString("old"));

  // The first answer, No, leaves everything as it was.
  messages_.answers = {false};
  QTest::mouseClick(form.Btn_New, Qt::LeftButton);
  QCOMPARE(messages_.entries.size(), 1);
  QCOMPARE(TheWork().Monsters[4].Text_Rus_Female, AnsiString("new"));

  form.PopupItem_New->trigger();  // the script is out of answers: Yes
  QCOMPARE(messages_.entries.size(), 2);
  QVERIFY(!IsModified(TheWork()));
  QCOMPARE(TheWork().Monsters[3].Text_Rus_Male, AnsiString());
  QCOMPARE(form.Edit_Copyright->text(), QString());
  QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());
  // After New, the panes show row 4's English text and no translation.
  QCOMPARE(form.PaneText(Pane::EngMale), NormalizeLineBreaks(TheWork().Monsters[3].Text_Eng_Male));
}

void MainWindowTest::saveAndOpenThroughTheDialogs() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Work.dat"));
  TForm_Main form(TheWork());
  form.MakeRowCurrent(7);
  form.Btn_EditClick();
  form.Memo_Rus_Female->setPlainText(QStringLiteral("Самка"));
  form.Btn_OKClick();
  form.Edit_Copyright->setText(QStringLiteral("Переводчик"));
  QCOMPARE(StateOf(TheWork().Monsters[6]), RecordState::Modified);

  // An empty answer cancels: nothing is written and the work stays modified.
  AnswerDialog(form.SaveDialog(), QString());
  QTest::mouseClick(form.Btn_Save, Qt::LeftButton);
  QVERIFY(!QFile::exists(path));
  QVERIFY(IsModified(TheWork()));

  AnswerDialog(form.SaveDialog(), path);
  form.MenuItem_Save->trigger();
  QVERIFY(QFile::exists(path));
  QCOMPARE(StateOf(TheWork().Monsters[6]), RecordState::Present);
  QVERIFY(!IsModified(TheWork()));
  // The dialog remembers the folder it saved into.
  QCOMPARE(form.SaveDialog()->directory().absolutePath(), QDir(dir.path()).canonicalPath());

  // New clears the text so the open can bring it back.
  form.Btn_NewClick();
  QCOMPARE(TheWork().Monsters[6].Text_Rus_Female, AnsiString());
  form.MakeRowCurrent(7);
  AnswerDialog(form.OpenDialog(), path);
  QTest::mouseClick(form.Btn_Load, Qt::LeftButton);
  QCOMPARE(TheWork().Monsters[6].Text_Rus_Female, UnicodeToAnsi(QStringLiteral("Самка")));
  QCOMPARE(form.PaneText(Pane::RusFemale), UnicodeToAnsi(QStringLiteral("Самка")));
  QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("Переводчик"));
  QCOMPARE(form.OpenDialog()->directory().absolutePath(), QDir(dir.path()).canonicalPath());
  // Neither save nor open showed any message.
  QVERIFY(messages_.entries.isEmpty());
}

void MainWindowTest::searchFollowsTyping() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  const QString name = AnsiToUnicode(TheWork().Monsters[41].Name_Eng);
  QVERIFY(!name.isEmpty());
  form.Edit_Search->setFocus();
  // The upper-cased name still finds monster 41, which is row 42.
  Type(form.Edit_Search, name.toUpper());
  // The search's rules are the editor's (and tested there); here typing
  // into the box moves the list and the panes follow.
  QCOMPARE(form.Grid->Row(), 42);
  QCOMPARE(form.PaneText(Pane::EngMale), NormalizeLineBreaks(TheWork().Monsters[41].Text_Eng_Male));
  // A text no name matches leaves the row where it was.
  Type(form.Edit_Search, QStringLiteral("щщщ"));
  QCOMPARE(form.Grid->Row(), 42);
  form.Edit_Search->clear();
  // An empty search box goes back to row 1.
  QCOMPARE(form.Grid->Row(), 1);
}

void MainWindowTest::closeAsksWhenModified() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  // An unmodified work closes without a question.
  form.close();
  QVERIFY(!form.isVisible());
  QVERIFY(messages_.entries.isEmpty());

  form.show();
  SetField(TheWork(), 0, &MonsterRecord::Text_Rus_Male, "changed");
  messages_.answers = {false};
  form.MenuItem_Exit->trigger();
  QVERIFY(form.isVisible());
  QCOMPARE(messages_.entries.size(), 1);
  QCOMPARE(messages_.entries[0].icon, MessageIcon::Warning);
  // Exit asks a Warning question, and the No keeps the window open.
  QVERIFY(messages_.entries[0].question);
  form.close();  // Yes
  QVERIFY(!form.isVisible());
}

// Escape threw typed text away; Ctrl+Shift+U brings it back with its page
// and cursors: the undo of the step the Cancel left, as Ctrl+Z is.
void MainWindowTest::cancelledTextComesBack() {
  // Cancels typed text on two pages, then brings it back from the list with the page, the focus
  // and the cursor as they were.
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  auto* bringBack = form.findChild<QAction*>(QStringLiteral("MenuItem_BringBackCancelled"));
  QVERIFY(bringBack);
  QCOMPARE(bringBack->text(), QStringLiteral("Вернуть о&тменённый текст"));
  QCOMPARE(bringBack->shortcut().toString(), QStringLiteral("Ctrl+Shift+U"));
  QVERIFY(bringBack->isEnabled());
  form.MakeRowCurrent(7);
  form.Btn_EditClick();
  Type(form.Memo_Rus_Male, QStringLiteral("Самец злой"));
  form.SetMalePageActive(false);
  form.FocusPane(Pane::RusFemale);
  Type(form.Memo_Rus_Female, QStringLiteral("Самка добрая"));
  QTextCursor cursor = form.Memo_Rus_Female->textCursor();
  cursor.setPosition(5);
  form.Memo_Rus_Female->setTextCursor(cursor);
  // Escape in the female pane cancels and empties it.
  QTest::keyClick(form.Memo_Rus_Female, Qt::Key_Escape);
  QVERIFY(!form.IsEditMode());
  QCOMPARE(form.PaneText(Pane::RusFemale), AnsiString());
  form.SetMalePageActive(true);
  // Ctrl+Shift+U reaches the window from the list; the male page is shown first so the female page
  // coming back can be seen.
  QTest::keyClick(form.Grid, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(form.IsEditMode());
  QVERIFY(!form.MalePageActive());
  QCOMPARE(QApplication::focusWidget(), form.Memo_Rus_Female);
  QCOMPARE(form.Memo_Rus_Female->textCursor().position(), 5);
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("Самец злой")));
  QCOMPARE(form.PaneText(Pane::RusFemale), UnicodeToAnsi(QStringLiteral("Самка добрая")));
  // Once used, there is nothing left to bring back.
  QVERIFY(!bringBack->isEnabled());
  // Ctrl+U cancels too, leaving a step of the history: its undo (Ctrl+Z)
  // goes back to the text the same way, from another monster as well.
  QTest::keyClick(form.Memo_Rus_Female, Qt::Key_U, Qt::ControlModifier);
  QVERIFY(!form.IsEditMode());
  QVERIFY2(form.MenuItem_Undo->text().startsWith(QStringLiteral("Отменить правку «Отмена ввода: ")),
           qPrintable(form.MenuItem_Undo->text()));
  // Moving to another row; the undo goes back to row 7, which is monster 6.
  form.MakeRowCurrent(8);
  QTest::keyClick(form.Grid, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(form.IsEditMode());
  QCOMPARE(form.CurrentMonster(), 6);
  QVERIFY(!form.MalePageActive());
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("Самец злой")));
  QCOMPARE(form.PaneText(Pane::RusFemale), UnicodeToAnsi(QStringLiteral("Самка добрая")));
  // An Accept after the Cancel stands before it: nothing to bring back.
  QTest::keyClick(form.Memo_Rus_Female, Qt::Key_U, Qt::ControlModifier);
  form.MakeRowCurrent(8);
  form.Btn_EditClick();
  Type(form.Memo_Rus_Female, QStringLiteral("Другая"));
  form.Btn_OKClick();
  form.MakeRowCurrent(7);
  bringBack->trigger();
  QVERIFY(!form.IsEditMode());
  // Nothing is brought back: view mode stays, a notice says so, and record 6 stays empty.
  QCOMPARE(form.Label_Notice->toolTip(), QStringLiteral("Нет отменённого текста, который можно вернуть"));
  QCOMPARE(TheWork().Monsters[6].Text_Rus_Male, AnsiString());
}

// Enter accepts, whatever the modifier; Ctrl+M is the line break.
void MainWindowTest::ctrlMTypesALineBreak() {
  ShownWindow shown(TheWork());
  TForm_Main& form = shown.form;
  form.MakeRowCurrent(3);
  form.Btn_EditClick();
  Type(form.Memo_Rus_Male, QStringLiteral("один"));
  // Ctrl+M breaks the line without leaving edit mode or moving the focus.
  QTest::keyClick(form.Memo_Rus_Male, Qt::Key_M, Qt::ControlModifier);
  Type(form.Memo_Rus_Male, QStringLiteral("два"));
  QVERIFY(form.IsEditMode());
  QCOMPARE(QApplication::focusWidget(), form.Memo_Rus_Male);
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("один\r\nдва")));
  // Ctrl+Ь, the same key cap in the Russian layout.
  QTest::sendKeyEvent(QTest::Click, form.Memo_Rus_Male, Qt::Key(0x042C), QString(QChar(0x044C)), Qt::ControlModifier);
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("один\r\nдва\r\n")));
  // Enter with Ctrl accepts and stores the text with its final break.
  QTest::keyClick(form.Memo_Rus_Male, Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(!form.IsEditMode());
  QCOMPARE(TheWork().Monsters[2].Text_Rus_Male, UnicodeToAnsi(QStringLiteral("один\r\nдва\r\n")));
  // In view mode the key types nothing.
  QTest::keyClick(form.Memo_Rus_Male, Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(form.PaneText(Pane::RusMale), UnicodeToAnsi(QStringLiteral("один\r\nдва\r\n")));
}

// On a desktop with a dark palette the light panes, boxes and tabs keep
// their colours and get dark text with them: light text would vanish.
void MainWindowTest::darkPaletteKeepsTextReadable() {
  const QPalette before = QApplication::palette();
  // The dark palette is set before the window is built, so the window meets it from the start.
  QApplication::setPalette(DarkPalette());
  {
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    const QString letters = QStringLiteral("ЖЖЖЖ ЖЖЖЖ");
    form.Memo_Eng_Male->setPlainText(letters);
    form.Memo_Rus_Male->setPlainText(letters);
    form.Edit_Copyright->setText(letters);
    form.Edit_Search->setText(QStringLiteral("Ж"));
    QCoreApplication::processEvents();
    // Four pixels in from each edge, past any frame, so only the text's ink is measured.
    const auto inside = [](QWidget* w) { return w->rect().adjusted(4, 4, -4, -4); };
    for (QWidget* text : {form.Memo_Eng_Male->viewport(), form.Memo_Rus_Male->viewport(),
                          static_cast<QWidget*>(form.Edit_Copyright), static_cast<QWidget*>(form.Edit_Search)})
      QVERIFY2(Darkest(text, inside(text)) < 80, qPrintable(text->parentWidget()->objectName() + text->objectName()));
    // Each tab's caption, inside its button's bevel.
    ButtonTabBar* tabs = form.Pages->ButtonBar();
    // The tab rect is trimmed more on the right, to stay inside the button's bevel.
    for (int i = 0; i < tabs->count(); ++i)
      QVERIFY2(Darkest(tabs, tabs->tabRect(i).adjusted(4, 4, -8, -4)) < 80, qPrintable(tabs->tabText(i)));
    // A selection in a memo: light text on a dark ground.
    form.Memo_Rus_Male->selectAll();
    const QPalette memo = form.Memo_Rus_Male->palette();
    // The selection stays dark with light text on it.
    QVERIFY(qGray(memo.color(QPalette::Active, QPalette::Highlight).rgb()) < 80);
    QVERIFY(qGray(memo.color(QPalette::Active, QPalette::HighlightedText).rgb()) > 200);
  }
  // The old palette comes back for the tests after this one.
  QApplication::setPalette(before);
}

// A full QApplication, which the windows, dialogs and clipboard need.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
