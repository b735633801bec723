// "Проверка переводов": the findings of the work listed, Enter goes to the
// place, a changed text is checked again, skips outlive the window and a
// damaged skip list is refused without being written over.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/work_texts.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/checks_panel.h"
#include "ui/similar_panel.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

namespace {

AnsiString A(const QString& text) { return UnicodeToAnsi(text); }

// The list's row of the first finding of check about monster's page, or -1.
int RowOf(ChecksPanel* panel, int monster, Page page, CheckId check) {
  const QList<Finding>& listed = panel->Listed();
  for (int i = 0; i < listed.size(); ++i)
    if (listed[i].monster == monster && listed[i].page == page && listed[i].check == check) return i;
  return -1;
}

void PressEnterOn(ChecksPanel* panel, int row) {
  panel->List->setCurrentIndex(panel->List->model()->index(row, 0));
  QTest::keyClick(panel->List, Qt::Key_Return);
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ChecksPanelTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("checks_panel_test")};
  QTemporaryDir data_;

  ChecksPanel* Open(TForm_Main& form) {
    form.Checks()->SetDataFolder(data_.path());
    form.MenuItem_ChecksClick();
    form.Checks()->Flush();
    return form.Checks();
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(gameDir_.isValid() && data_.isValid());
    QString error;
    QVERIFY2(WriteSampleGame(gameDir_.path(), &error), qPrintable(error));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
  }
  void init() {
    TemporarySettings::HidePanels();
    FreshWork();
    QFile::remove(ChecksPanelFile());
  }

  void listsGoesToThePlaceAndChecksAgain() {
    TranslationTexts texts;
    texts.Set(0, A(QStringLiteral("Серый  зверь.")), AnsiString());
    // A stored line break is CR LF, two characters before the place; the
    // pane holds one.
    texts.Set(2, A(QStringLiteral("Строка.\r\n\r\nВторая  строка.")), A(QStringLiteral("Самка cтарая.")));
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    ChecksPanel* panel = Open(form);
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), panel->List);
    QVERIFY(panel->Label_Words->text().contains(QStringLiteral("Слов в английских текстах")));
    QVERIFY(panel->Combo_Check->itemText(0).startsWith(QStringLiteral("Все замечания: ")));

    const int doubled = RowOf(panel, 2, Page::Male, CheckId::DoubleSpace);
    QVERIFY(doubled >= 0);
    PressEnterOn(panel, doubled);
    QCOMPARE(form.CurrentRow(), 3);
    QVERIFY(form.MalePageActive());
    QTextCursor cursor = form.Memo_Rus_Male->textCursor();
    QCOMPARE(cursor.selectedText(), QStringLiteral("  "));
    QCOMPARE(cursor.selectionStart(), 15);

    const int mixed = RowOf(panel, 2, Page::Female, CheckId::MixedScript);
    QVERIFY(mixed >= 0);
    panel->List->setCurrentIndex(panel->List->model()->index(mixed, 0));
    emit panel->List->doubleClicked(panel->List->currentIndex());
    QVERIFY(!form.MalePageActive());
    QCOMPARE(form.Memo_Rus_Female->textCursor().selectedText(), QStringLiteral("cтарая"));  // the word

    // Mended and accepted: its findings leave the list at once, the others stay.
    const qsizetype before = panel->Listed().size();
    form.Btn_EditClick();
    form.Memo_Rus_Male->setPlainText(QStringLiteral("Строка.\n\nВторая строка."));
    form.Btn_OKClick();
    QTRY_COMPARE(RowOf(panel, 2, Page::Male, CheckId::DoubleSpace), -1);
    QVERIFY(panel->Listed().size() < before);
    QVERIFY(RowOf(panel, 0, Page::Male, CheckId::DoubleSpace) >= 0);

    // In edit mode the list does not take the window to another monster:
    // what is typed stays.
    form.Btn_EditClick();
    form.Memo_Rus_Male->setPlainText(QStringLiteral("набрано"));
    panel->GoTo(RowOf(panel, 0, Page::Male, CheckId::DoubleSpace));
    QCOMPARE(form.CurrentRow(), 3);
    QVERIFY(form.IsEditMode());
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QStringLiteral("набрано"));
    form.Btn_CancelClick();
  }

  void skipOutlivesTheWindowAndEndsWithTheText() {
    TranslationTexts texts;
    texts.Set(4, A(QStringLiteral("Серый  зверь.")), AnsiString());
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    {
      ShownWindow shown(TheWork());
      ChecksPanel* panel = Open(shown.form);
      const int row = RowOf(panel, 4, Page::Male, CheckId::DoubleSpace);
      QVERIFY(row >= 0);
      panel->List->setCurrentIndex(panel->List->model()->index(row, 0));
      panel->List->setFocus();
      QTest::keyClick(panel->List, Qt::Key_Delete);  // Пропустить
      QCOMPARE(RowOf(panel, 4, Page::Male, CheckId::DoubleSpace), -1);
      QVERIFY(QFile::exists(panel->SkipListFile()));
    }
    ShownWindow again(TheWork());
    ChecksPanel* panel = Open(again.form);
    QCOMPARE(RowOf(panel, 4, Page::Male, CheckId::DoubleSpace), -1);
    texts.Set(4, A(QStringLiteral("Старый  зверь.")), AnsiString());
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    panel->Flush();
    QVERIFY(RowOf(panel, 4, Page::Male, CheckId::DoubleSpace) >= 0);
  }

  void damagedSkipListIsSaidOnceAndKept() {
    TranslationTexts texts;
    texts.Set(4, A(QStringLiteral("Серый  зверь.")), AnsiString());
    TheWork().ApplyTexts(texts, QStringLiteral("test"));
    const QByteArray damaged("kmd-skip 1\nnot a line\n");
    {
      QFile file(ChecksPanelFile());
      QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(damaged);
    }
    RecordingMessages messages;
    messages.answers = {false};  // keep the damaged list
    ShownWindow shown(TheWork());
    ChecksPanel* panel = Open(shown.form);
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, MessageIcon::Warning);
    QVERIFY(messages.entries[0].text.contains(QStringLiteral("не прочитан")));
    const int row = RowOf(panel, 4, Page::Male, CheckId::DoubleSpace);
    QVERIFY(row >= 0);
    TheWork().Accept(5, A(QStringLiteral("Ещё  текст.")), AnsiString());
    panel->Flush();
    QCOMPARE(messages.entries.size(), 1);  // once
    QVERIFY(!panel->Skip(row));
    QCOMPARE(messages.entries.size(), 2);
    QVERIFY(messages.entries[1].question);
    QCOMPARE(Bytes(ChecksPanelFile()), damaged);
    // Answered Yes, a new list takes its place.
    QVERIFY(panel->Skip(RowOf(panel, 4, Page::Male, CheckId::DoubleSpace)));
    QVERIFY(Bytes(ChecksPanelFile()).startsWith("kmd-skip 1\n"));
    QCOMPARE(RowOf(panel, 4, Page::Male, CheckId::DoubleSpace), -1);
  }

  // A hidden panel makes nothing; one left shown is made after the first
  // paint and takes the room it took when shown by its command.
  void panelsAreMadeWhenFirstShown() {
    QSettings().remove(QStringLiteral("panels"));
    QRect checksRoom, similarRoom, centre;
    {
      ShownWindow shown(TheWork());
      TForm_Main& form = shown.form;
      QVERIFY(!form.Checks()->List);
      QVERIFY(!form.Similar()->List());
      form.MenuItem_ChecksClick();
      form.MenuItem_SimilarClick();
      QVERIFY(form.Checks()->List && form.Similar()->List());
      QTRY_VERIFY(form.Similar()->IsReady());
      QCoreApplication::processEvents();
      checksRoom = form.Checks()->geometry();
      similarRoom = form.Similar()->geometry();
      centre = form.centralWidget()->geometry();
    }
    // As a run that closed with both shown left them.
    QSettings().setValue(QStringLiteral("panels/checks"), true);
    QSettings().setValue(QStringLiteral("panels/similar"), true);
    TForm_Main form(TheWork());
    QVERIFY(form.Checks()->isVisibleTo(&form) && form.Similar()->isVisibleTo(&form));
    QVERIFY(!form.Checks()->List && !form.Similar()->List());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.Checks()->List && form.Similar()->List());
    QTRY_VERIFY(form.Similar()->IsReady());
    // Filled as by their commands (start-up gives the data folder).
    form.Checks()->SetDataFolder(data_.path());
    form.Checks()->Flush();
    QCoreApplication::processEvents();
    // Beside the client as when shown by their commands. How the two share
    // the room depends on the order they were made in.
    QCOMPARE(form.Checks()->geometry().left(), checksRoom.left());
    QTRY_COMPARE(form.centralWidget()->geometry(), centre);
    // Made after the paint, they may come back narrower than they were, never
    // below what they ask for at least.
    QVERIFY(form.Checks()->width() >= form.Checks()->minimumSizeHint().width());
    QVERIFY(form.Similar()->width() >= form.Similar()->minimumSizeHint().width());
    QVERIFY(!similarRoom.isEmpty());
    QSettings().remove(QStringLiteral("panels"));
  }

 private:
  QString ChecksPanelFile() const { return SkipListPath(data_.path(), QDir::currentPath()); }
};

QTEST_MAIN(ChecksPanelTest)
#include "checks_panel_test.moc"
