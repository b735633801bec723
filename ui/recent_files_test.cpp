// The Файл menu's recent files, and the panes' context menus with the keys
// that work in them.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/work_texts.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/recent_files.h"
#include "ui/text_marks.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
// Starts as a plain WorkModel so TheWork() has an object before initTestCase replaces it with a
// NamedWork.
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }
// Destroys the previous model, so a reference taken from TheWork() earlier must not be used after
// this call.
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

namespace {

// The answer is queued with a zero timer, so it runs inside the modal dialog that the following
// click opens; it finds the dialog's line edit by its object name. The timer's context is the
// dialog, so the answer is dropped if the dialog is gone.
void AnswerDialog(QFileDialog* dialog, const QString& path) {
  QTimer::singleShot(0, dialog, [dialog, path] {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    static_cast<QDialog*>(dialog)->accept();
  });
}

// The Файл menu's recent items as shown: caption and tooltip.
QStringList Shown(TForm_Main& form) {
  // Emitting aboutToShow runs RecentFiles::Refresh, which rebuilds the items from the settings
  // without opening the menu. Each entry is the caption and tooltip joined by '|', e.g. "&1
  // work6.dat|" followed by the native path.
  emit form.Menu_File->aboutToShow();
  QStringList shown;
  for (const QAction* item : form.Recent()->Items()) shown << item->text() + u'|' + item->toolTip();
  return shown;
}

// The note marks each file, so after an open Edit_Copyright tells which file was read. A non-empty
// result from StoreTranslations means failure and yields an empty path.
QString SavedFile(const QString& path, const char* note) {
  ClearTranslations(TheWork());
  TheWork().SetNote(note);
  if (!StoreTranslations(TheWork(), path).isEmpty()) return {};
  return path;
}

// Finds the action by object name among the menu's children; null when there is none.
QAction* Item(QMenu* menu, const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); }

}  // namespace

class RecentFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("recent_files_test")};
  QTemporaryDir files_;

 private Q_SLOTS:
  // The sample game is written and read once; every FreshWork builds on this catalogue.
  void initTestCase() {
    QVERIFY(WriteSampleGame(gameDir_.path()));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
  }
  void init() {
    // An empty settings store gives each test an empty recent list.
    QSettings().clear();
    FreshWork();
  }

  // Open and Save put their file first, once, at most five kept; the items
  // open their file as Open does, with its question when work would be lost.
  void openedAndSavedFilesAreListedNewestFirst() {
    RecordingMessages messages;
    QList<QString> paths;
    // Six files hold notes "1" to "6". One more than MaxFiles, so the sixth open pushes work1 off
    // the list.
    for (int i = 1; i <= 6; ++i)
      paths << SavedFile(files_.filePath(QStringLiteral("work%1.dat").arg(i)), QByteArray::number(i).constData());
    // The last save left note 6 in the work; clearing it lets the window open on an empty
    // document.
    ClearTranslations(TheWork());
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    QVERIFY(Shown(form).isEmpty());
    // Each open answers its dialog first, then clicks; after the loop the list is work6 down to
    // work2.
    for (const QString& path : paths) {
      AnswerDialog(form.OpenDialog(), path);
      form.Btn_LoadClick();
    }
    QCOMPARE(Shown(form), (QStringList{"&1 work6.dat|" + QDir::toNativeSeparators(paths[5]),
                                       "&2 work5.dat|" + QDir::toNativeSeparators(paths[4]),
                                       "&3 work4.dat|" + QDir::toNativeSeparators(paths[3]),
                                       "&4 work3.dat|" + QDir::toNativeSeparators(paths[2]),
                                       "&5 work2.dat|" + QDir::toNativeSeparators(paths[1])}));
    // The status tip carries the same native path as the tooltip.
    QCOMPARE(form.Recent()->Items()[0]->statusTip(), QDir::toNativeSeparators(paths[5]));
    // The items stand above Exit.
    const QList<QAction*> items = form.Menu_File->actions();
    // Items are inserted before the action given as `before`, here Exit, so the last item still
    // stands above it.
    QVERIFY(items.indexOf(form.Recent()->Items().last()) < items.indexOf(form.MenuItem_Exit));

    // A save goes first too; a file used again moves up, not in twice.
    const QString saved = files_.filePath(QStringLiteral("saved.dat"));
    AnswerDialog(form.SaveDialog(), saved);
    form.Btn_SaveClick();
    // The save goes first and work2 falls off the end.
    QCOMPARE(RecentFiles::Files(), (QStringList{saved, paths[5], paths[4], paths[3], paths[2]}));
    Shown(form);
    // Index 2 of {saved, work6, work5, work4, work3} is work5; no edits are pending, so no
    // question is asked.
    form.Recent()->Items()[2]->trigger();  // work5, nothing to lose
    QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("5"));
    // Opening work5 moves it to the front; every other entry keeps its order.
    QCOMPARE(RecentFiles::Files(), (QStringList{paths[4], saved, paths[5], paths[3], paths[2]}));

    // Choosing one opens it, after the question when work would be lost.
    form.Edit_Copyright->setText(QStringLiteral("изменено"));
    // The queued answer makes the "data changed" question return No.
    messages.answers = {false};
    Shown(form);
    // Index 3 of {work5, saved, work6, work4, work3} is work4.
    form.Recent()->Items()[3]->trigger();  // work4
    QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("изменено"));
    QCOMPARE(RecentFiles::Files().value(0), paths[4]);  // nothing read, nothing moved
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Данные были изменены. Продолжить?")});
    // Clears the recorded entries so the next question is counted alone.
    messages.entries.clear();
    Shown(form);
    // The queued No was used by the first question; this one goes Yes, so work4 is read and
    // becomes first.
    form.Recent()->Items()[3]->trigger();  // answered Yes
    QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("4"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Данные были изменены. Продолжить?")});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    QCOMPARE(RecentFiles::Files().value(0), paths[3]);
  }

  void aMissingFileIsSaidAndDropped() {
    RecordingMessages messages;
    const QString kept = SavedFile(files_.filePath(QStringLiteral("kept.dat")), "kept");
    const QString gone = files_.filePath(QStringLiteral("gone.dat"));
    RecentFiles::Add(kept);
    // Add does not check that a file exists, so gone.dat is listed, newest and first.
    RecentFiles::Add(gone);
    ClearTranslations(TheWork());
    ShownWindow shown(TheWork());
    Shown(shown.form);
    // Opening the missing file shows an error and removes it from the settings, leaving kept.dat
    // alone.
    shown.form.Recent()->Items()[0]->trigger();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Файл «%1» не найден.\nОн убран из списка последних файлов.")
                                               .arg(QDir::toNativeSeparators(gone))});
    QCOMPARE(messages.entries[0].icon, MessageIcon::Error);
    QCOMPARE(RecentFiles::Files(), QStringList{kept});
    // The next rebuild of the menu shows only the remaining file.
    QCOMPARE(Shown(shown.form).size(), 1);
  }

  // The settings' list is read entry by entry: a bad one is left out, the
  // rest kept; a relative name given is kept absolute.
  void theListIsReadStrictly_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("kept");
    // Built on the root path, so every name is absolute and clean on any platform and Listable
    // accepts it.
    const auto file = [](int n) { return QDir::rootPath() + QStringLiteral("tmp/%1.dat").arg(n); };
    const QString a = file(1), b = file(2);
    QTest::newRow("two") << QVariant(QStringList{a, b}) << QStringList{a, b};
    // QVariant::toStringList turns the single string into a one-entry list.
    QTest::newRow("one, read back as a string") << QVariant(a) << QStringList{a};
    QTest::newRow("relative") << QVariant(QStringList{a, QStringLiteral("b.dat")}) << QStringList{a};
    // The ".." makes the cleaned absolute form differ from the stored name, so the entry is
    // rejected.
    QTest::newRow("not clean") << QVariant(QStringList{QDir::rootPath() + QStringLiteral("tmp/../a.dat"), b})
                               << QStringList{b};
    QTest::newRow("twice") << QVariant(QStringList{a, a}) << QStringList{a};
    QTest::newRow("empty name") << QVariant(QStringList{a, QString()}) << QStringList{a};
    // The newline is a control character, so the joined entry is rejected and b alone stays.
    QTest::newRow("line break") << QVariant(QStringList{a + QChar(u'\n') + b, b}) << QStringList{b};
    QTest::newRow("six") << QVariant(QStringList{file(1), file(2), file(3), file(4), file(5), file(6)})
                         << QStringList{file(1), file(2), file(3), file(4), file(5)};
    // An int is neither a string list nor a string, so Files returns empty.
    QTest::newRow("a number") << QVariant(5) << QStringList();
  }
  void theListIsReadStrictly() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, kept);
    QSettings().setValue(QStringLiteral("recent/files"), stored);
    QCOMPARE(RecentFiles::Files(), kept);
    // Add writes back the list as read, so bad entries also leave the settings; a stored int is
    // replaced by a one-entry list.
    RecentFiles::Add(QStringLiteral("relative.dat"));
    const QStringList files = RecentFiles::Files();
    QCOMPARE(files.value(0), QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("relative.dat"))));
    // The new entry takes one place. For "six", kept holds five entries and only its first four
    // follow the new path.
    QCOMPARE(files.mid(1), kept.mid(0, RecentFiles::MaxFiles - 1));
  }

  // A file whose name holds a line break opens and saves, and stays out of
  // the list, which keeps the others.
  void nameWithALineBreakIsNotListed() {
    RecordingMessages messages;
    const QString kept = SavedFile(files_.filePath(QStringLiteral("kept.dat")), "1");
    // The file name holds a newline; the non-empty check below proves the save worked there.
    const QString odd = SavedFile(files_.filePath(QStringLiteral("two\nlines.dat")), "2");
    QVERIFY(!odd.isEmpty());
    ClearTranslations(TheWork());
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    AnswerDialog(form.OpenDialog(), kept);
    form.Btn_LoadClick();
    AnswerDialog(form.OpenDialog(), odd);
    form.Btn_LoadClick();
    // Note "2" shows that the odd file was opened despite not being listed.
    QCOMPARE(form.Edit_Copyright->text(), QStringLiteral("2"));
    const QString saved = files_.filePath(QStringLiteral("saved\nas.dat"));
    AnswerDialog(form.SaveDialog(), saved);
    form.Btn_SaveClick();
    QVERIFY(QFileInfo(saved).isFile());
    // Neither the newline-named open nor the save reached the list; kept.dat stays.
    QCOMPARE(RecentFiles::Files(), QStringList{kept});
    QCOMPARE(Shown(form).size(), 1);
    QVERIFY(messages.entries.isEmpty());
  }

  // The panes' menus name the keys that work there, and those keys work.
  void paneMenusShowTheKeysThatWork() {
    RecordingMessages messages;
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    // Edit mode makes the Russian pane editable, so the full edit menu appears.
    form.Btn_EditClick();
    QPlainTextEdit* memo = form.Memo_Rus_Male;
    Type(memo, QStringLiteral("кот и пёс"));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(0);
    // Selects the first three characters, "кот".
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);

    // ContextMenu returns a menu the caller owns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(form.Marks()->ContextMenu(memo, QPoint(2, 2)));
    QStringList texts;
    for (const QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts, (QStringList{"&Отменить\tCtrl+Z", "&Повторить\tCtrl+Y", "&Вырезать\tShift+Delete",
                                 "&Копировать\tCtrl+Insert", "Вст&авить\tShift+Insert", "&Удалить\tDelete",
                                 "Выделить в&сё"}));
    // The menu must not name Ctrl+C, Ctrl+X, Ctrl+A or Ctrl+V as any item's key.
    for (const QString& t : texts)
      for (const char* taken : {"Ctrl+C", "Ctrl+X", "Ctrl+A", "Ctrl+V"}) QVERIFY(!t.contains(QLatin1String(taken)));
    Item(menu.get(), "PaneCopy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("кот"));

    // The keys themselves, in the pane.
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("кот"));
    // Shift+Delete cuts: the text loses "кот" and the clipboard keeps it.
    QTest::keyClick(memo, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral(" и пёс"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("кот"));
    QTest::keyClick(memo, Qt::Key_End);
    // Shift+Insert pastes at the end: " и пёс" becomes " и пёскот".
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral(" и пёскот"));
    // None of the keys left edit mode.
    QVERIFY(form.IsEditMode());

    // Read-only panes (the English one, the Russian one in view mode) copy only.
    form.Btn_CancelClick();
    for (QPlainTextEdit* pane : {form.Memo_Eng_Male, form.Memo_Rus_Male}) {
      pane->setPlainText(QStringLiteral("Large rat"));
      pane->setFocus();
      pane->selectAll();
      // reset deletes the previous menu before taking the new one.
      menu.reset(form.Marks()->ContextMenu(pane, QPoint(2, 2)));
      texts.clear();
      for (const QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
      // An English selection can also go into the translator's glossary.
      QStringList expected{"&Копировать\tCtrl+Insert", "Выделить в&сё"};
      if (pane == form.Memo_Eng_Male) expected.prepend(QStringLiteral("Добавить в глоссарий…"));
      QCOMPARE(texts, expected);
      QApplication::clipboard()->setText(QStringLiteral("sentinel"));
      // Ctrl+Insert copies in a read-only pane too.
      QTest::keyClick(pane, Qt::Key_Insert, Qt::ControlModifier);
      QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Large rat"));
    }
    form.Memo_Rus_Male->clear();
    // No step of the test raised a message.
    QVERIFY(messages.entries.isEmpty());
  }
};

QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
