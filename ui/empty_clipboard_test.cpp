// Pasting from a clipboard that holds nothing at all (an X server where
// nothing was ever copied, or whose owner has gone) pastes nothing.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"

// Each test's own document, made afresh before it (init), with the sample
// game's names and English texts (read once).
static GameCatalogue testCatalogue;
static std::unique_ptr<WorkModel> testWork = std::make_unique<WorkModel>();
static WorkModel& TheWork() { return *testWork; }
static void FreshWork() { testWork = std::make_unique<NamedWork>(testCatalogue); }

class EmptyClipboardTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  TemporarySettings settings_{QStringLiteral("empty_clipboard_test")};

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(WriteSampleGame(gameDir_.path()));
    testCatalogue = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(testCatalogue.outcome, GameCatalogue::Outcome::Read);
    FreshWork();
  }
  void init() { FreshWork(); }

  void pasteOfNothingInsertsNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
  }
  void pasteOfNothingInsertsNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RecordingMessages messages;
    ShownWindow shown(TheWork());
    TForm_Main& form = shown.form;
    form.Btn_EditClick();
    QVERIFY(form.IsEditMode());
    for (QPlainTextEdit* pane : {form.Memo_Rus_Male, form.Memo_Rus_Female}) {
      pane->setFocus();
      Type(pane, QStringLiteral("кот"));
      // Data with no format at all, as the X clipboard gives when nobody owns it.
      QApplication::clipboard()->setMimeData(new QMimeData);
      QTest::keyClick(pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      QCOMPARE(pane->toPlainText(), QStringLiteral("кот"));
      // Text on the clipboard still pastes.
      QApplication::clipboard()->setText(QStringLiteral(" и пёс"));
      QTest::keyClick(pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      QCOMPARE(pane->toPlainText(), QStringLiteral("кот и пёс"));
    }
    form.Btn_OKClick();
    QVERIFY(!form.IsEditMode());
    QVERIFY(messages.entries.isEmpty());
  }
};

QTEST_MAIN(EmptyClipboardTest)
#include "empty_clipboard_test.moc"
