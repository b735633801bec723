/*
 * Drives the shown main window with real key and mouse events and reads each outcome off the
 * window, the work and the recorded messages. initTestCase writes the sample game once into a
 * temporary folder and reads its catalogue. Every test then builds its own ShownWindow over that
 * catalogue, so no test inherits another's mode, row or typed text. RecordingMessages collects
 * each message the window shows and takes the answers to its questions from the answers list,
 * which is filled before the window is made. Besides the table of key routes, the file checks
 * CommandForKey on a small command table, the clipboard keys the menu takes, the fixed monster's
 * refusal, double clicks, the exit guard and the About dialog.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPointer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "platform/code_page.h"
#include "tests/support/recording_messages.h"
#include "tests/support/shown_window.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_about.h"
#include "ui/Unit_main.h"
#include "ui/command_table.h"
#include "ui/key_router.h"
#include "ui/monster_grid.h"
#include "ui/page_control.h"

class KeysTest : public QObject {
  Q_OBJECT

  QTemporaryDir gameDir_;
  // Lives as long as the test object, so every test of this file runs under the same named
  // settings.
  TemporarySettings settings_{QStringLiteral("keys_test")};
  GameCatalogue catalogue_;

 private Q_SLOTS:
  // Runs once before all tests; a catalogue that did not come back Read would leave every later
  // window without names or English texts.
  void initTestCase() {
    QVERIFY(WriteSampleGame(gameDir_.path()));
    catalogue_ = ReadGameCatalogue(gameDir_.path());
    QCOMPARE(catalogue_.outcome, GameCatalogue::Outcome::Read);
  }

  // Each key in each focus and mode. In edit mode "typed" has been typed
  // into the Russian male pane first. What happened is read off the window:
  //   accept - the typed text stored, view mode, focus on the list
  //   edit   - edit mode
  //   cancel - view mode, the typed text gone, focus on the list
  //   close  - the window closed
  //   none   - nothing: the mode, the texts and the window as they were
  void routesKeys_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    // Held as an int so the Row initialisers and the int column below take it without casts.
    const int none = Qt::NoModifier;
    // Keys are plain ints because the Cyrillic rows use codes that are not named Qt::Key values.
    struct Row {
      const char* control;
      bool editing;
      int key;
      int modifiers;
      const char* effect;
    };
    // Each row reads as control, mode, key, modifiers, effect. Shift, Ctrl and Alt with Return in
    // the Russian pane all still accept. Ctrl+C while editing does nothing, because Edit is
    // disabled in edit mode.
    const Row rows[] = {
        // Enter
        {"Grid", false, Qt::Key_Return, none, "edit"},
        {"Edit_Search", false, Qt::Key_Return, none, "edit"},
        {"Edit_Search", false, Qt::Key_Enter, Qt::KeypadModifier, "edit"},
        {"Edit_Copyright", false, Qt::Key_Return, none, "none"},
        {"Edit_Copyright", true, Qt::Key_Return, none, "none"},
        {"Memo_Rus_Male", true, Qt::Key_Return, none, "accept"},
        {"Memo_Rus_Male", true, Qt::Key_Return, Qt::ShiftModifier, "accept"},
        {"Memo_Rus_Male", true, Qt::Key_Return, Qt::ControlModifier, "accept"},
        {"Memo_Rus_Male", true, Qt::Key_Return, Qt::AltModifier, "accept"},
        {"Memo_Rus_Female", true, Qt::Key_Enter, Qt::KeypadModifier, "accept"},
        {"Memo_Rus_Male", false, Qt::Key_Return, none, "none"},
        {"Memo_Eng_Male", false, Qt::Key_Return, none, "accept"},
        {"Memo_Eng_Female", true, Qt::Key_Return, none, "accept"},
        // Escape
        {"Grid", false, Qt::Key_Escape, none, "close"},
        {"Edit_Search", false, Qt::Key_Escape, none, "close"},
        {"Edit_Copyright", false, Qt::Key_Escape, none, "close"},
        {"Edit_Copyright", true, Qt::Key_Escape, none, "close"},
        {"Memo_Rus_Male", true, Qt::Key_Escape, none, "cancel"},
        {"Memo_Rus_Female", true, Qt::Key_Escape, Qt::ShiftModifier, "cancel"},
        {"Memo_Rus_Male", false, Qt::Key_Escape, none, "close"},
        {"Memo_Eng_Male", false, Qt::Key_Escape, none, "cancel"},
        {"Memo_Eng_Female", true, Qt::Key_Escape, none, "cancel"},
        // Menu shortcuts, taken by the window wherever the focus is
        {"Grid", false, Qt::Key_C, Qt::ControlModifier, "edit"},
        {"Edit_Copyright", false, Qt::Key_C, Qt::ControlModifier, "edit"},
        {"Grid", false, 0x0421, Qt::ControlModifier, "edit"},  // Ctrl+С, Russian layout
        {"Memo_Rus_Male", true, Qt::Key_C, Qt::ControlModifier, "none"},
        {"Memo_Rus_Male", true, Qt::Key_A, Qt::ControlModifier, "accept"},
        {"Memo_Rus_Male", true, 0x0424, Qt::ControlModifier, "accept"},  // Ctrl+Ф
        {"Memo_Rus_Male", true, Qt::Key_U, Qt::ControlModifier, "cancel"},
        {"Memo_Rus_Male", true, Qt::Key_X, Qt::ControlModifier, "close"},
        {"Grid", false, Qt::Key_X, Qt::ControlModifier, "close"},
        {"Grid", false, Qt::Key_A, Qt::ControlModifier, "none"},
        {"Edit_Copyright", false, Qt::Key_A, Qt::ControlModifier, "none"},
        {"Edit_Search", false, Qt::Key_U, Qt::ControlModifier, "none"},
        {"Memo_Eng_Male", false, Qt::Key_R, Qt::ControlModifier, "none"},
        {"Grid", false, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "none"},  // nothing to replace
        {"Memo_Rus_Male", true, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "none"},
        // Keys that are no shortcut reach the control
        {"Grid", false, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "none"},
    };
    // Row names carry the control, mode, modifier text, key in hex and effect. The keypad flag is
    // masked out of the modifier text, and the key code still tells such rows apart: Return is
    // 1000004 and the keypad's Enter is 1000005.
    for (const Row& r : rows) {
      QTest::addRow("%s %s %s+%x %s", r.control, r.editing ? "edit" : "view",
                    QKeySequence(r.modifiers & ~Qt::KeypadModifier).toString().toLatin1().constData(), r.key,
                    r.effect)
          << QString::fromLatin1(r.control) << r.editing << r.key << r.modifiers << QString::fromLatin1(r.effect);
    }
  }
  // Each run makes a fresh window, so a row that closes it or leaves edit mode cannot touch the
  // next row.
  void routesKeys() {
    QFETCH(QString, control);
    QFETCH(bool, editing);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    RecordingMessages messages;
    // A single yes answers the question a close may ask. Close rows return before the check that
    // no message was shown, so only they may show one.
    messages.answers = {true};
    ShownWindow shown(catalogue_);
    TForm_Main& form = shown.form;
    // Row 5 of the list is record 4 of the work, which is read back further down.
    form.MakeRowCurrent(5);
    // The typed text as the work stores it, compared with both the record and the pane.
    const AnsiString typed = UnicodeToAnsi(QStringLiteral("набрано"));
    // Edit mode is entered through the button and text is really typed, so the Russian male pane
    // holds something for accept and cancel to keep or drop.
    if (editing) {
      form.Btn_EditClick();
      Type(form.Memo_Rus_Male, QStringLiteral("набрано"));
    }
    // Controls are found by object name, so the table's strings must match the window's names
    // exactly.
    QWidget* target = form.findChild<QWidget*>(control);
    QVERIFY(target);
    // The Female panes sit on the hidden tab; a hidden widget cannot take the focus, and the check
    // that follows would fail.
    if (control.contains(QLatin1String("Female"))) form.Pages->setCurrentWidget(form.Tab_Female);
    target->setFocus();
    // Makes sure the key goes where the row says and not to whatever had the focus.
    QCOMPARE(QApplication::focusWidget(), target);
    // The event's text is the lower-case letter, as a keyboard with that layout would send it
    // alongside the upper-case key code.
    if (key >= 0x0400 && key <= 0x04FF)  // a Cyrillic letter: no ASCII for keyClick
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), QString(QChar(key)).toLower(),
                          Qt::KeyboardModifiers(modifiers));
    else
      QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const MonsterRecord& m = shown.work.Record(4);
    // A closed window has no mode or focus worth reading, so the close case stops here.
    if (effect == QLatin1String("close")) {
      QVERIFY(!form.isVisible());
      return;
    }
    QVERIFY(form.isVisible());
    // In view mode nothing was typed, so an accept there stores an empty text.
    if (effect == QLatin1String("accept")) {
      QVERIFY(!form.IsEditMode());
      QCOMPARE(m.Text_Rus_Male, editing ? typed : AnsiString());
      QCOMPARE(QApplication::focusWidget(), form.Grid);
    } else if (effect == QLatin1String("edit")) {
      QVERIFY(form.IsEditMode());
    } else if (effect == QLatin1String("cancel")) {
      QVERIFY(!form.IsEditMode());
      QCOMPARE(form.PaneText(Pane::RusMale), AnsiString());
      QCOMPARE(QApplication::focusWidget(), form.Grid);
    } else {
      QCOMPARE(form.IsEditMode(), editing);
      QCOMPARE(form.PaneText(Pane::RusMale), editing ? typed : AnsiString());
      QVERIFY(m.Text_Rus_Male.isEmpty());
    }
    // No key of the table ever put a line break into a pane.
    QVERIFY(!form.Memo_Rus_Male->toPlainText().contains(QLatin1Char('\n')));
    // Apart from the close rows, which returned earlier, no key may raise a message box.
    QVERIFY(messages.entries.isEmpty());
  }

  // Keys of commands yet to come: a letter from either layout, function keys
  // with and without Shift; any other modifier makes another key.
  void matchesCommandKeys_data() {
    // The column gives the index of the command expected to match, or -1 for none.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+J") << int(Qt::Key_J) << ctrl << 0;
    QTest::newRow("Ctrl+О") << 0x041E << ctrl << 0;
    // The keypad flag on its own does not make another key, so this row still matches command 0.
    QTest::newRow("Ctrl+J keypad") << int(Qt::Key_J) << int(ctrl | Qt::KeypadModifier) << 0;
    QTest::newRow("J") << int(Qt::Key_J) << int(Qt::NoModifier) << -1;
    QTest::newRow("Ctrl+Shift+J") << int(Qt::Key_J) << int(ctrl | Qt::ShiftModifier) << -1;
    QTest::newRow("F3") << int(Qt::Key_F3) << int(Qt::NoModifier) << 1;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << 2;
    QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << ctrl << -1;
    // Ctrl+Х matches the command bound to Ctrl+[ (index 3), and Ctrl+О matches Ctrl+J, so a letter
    // of either layout counts as the Latin key on the same key cap.
    QTest::newRow("Ctrl+Х") << 0x0425 << ctrl << 3;
    QTest::newRow("Ctrl+Ё") << 0x0401 << ctrl << -1;
  }
  void matchesCommandKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    // The last command has no key; no row expects index 4, so an unset key matches nothing, not
    // even a plain J.
    const Command commands[] = {
        {.name = "J", .handler = &TForm_Main::Btn_NewClick, .key = Qt::CTRL | Qt::Key_J},
        {.name = "F3", .handler = &TForm_Main::Btn_NewClick, .key = QKeyCombination(Qt::Key_F3)},
        {.name = "ShiftF3", .handler = &TForm_Main::Btn_NewClick, .key = Qt::SHIFT | Qt::Key_F3},
        {.name = "Bracket", .handler = &TForm_Main::Btn_NewClick, .key = Qt::CTRL | Qt::Key_BracketLeft},
        {.name = "None", .handler = &TForm_Main::Btn_NewClick},
    };
    // The event is built by hand with no widget; CommandForKey needs only its key and modifiers.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(CommandForKey(std::span<const Command>(commands), event), command);
  }

  // Ctrl+C never copies, Ctrl+X never cuts and Ctrl+A never selects all in
  // a text control: the keys are the menu's.
  void clipboardKeysAreTheMenus() {
    // The one scripted answer is the No to the exit question that Ctrl+X asks further down.
    RecordingMessages messages;
    messages.answers = {false};  // "exit?" No
    ShownWindow shown(catalogue_);
    TForm_Main& form = shown.form;
    // A known clipboard text, so that any copy or cut would show as a change.
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    form.Btn_EditClick();
    Type(form.Memo_Rus_Male, QStringLiteral("текст"));
    // Everything is selected so that a copy or cut would have something to take.
    form.Memo_Rus_Male->selectAll();
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(form.Memo_Rus_Male, Qt::Key_X, Qt::ControlModifier);
    // Clipboard and pane both unchanged: neither key copied or cut, and the menu took both.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
    QCOMPARE(form.Memo_Rus_Male->toPlainText(), QStringLiteral("текст"));
    QVERIFY(form.isVisible());
    // Ctrl+X asked before dropping the typed text.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Данные были изменены. Выйти?")});

    // Leaves edit mode so Ctrl+A has no command to run and can only reach the box if the menu lets
    // it through.
    form.Btn_CancelClick();
    form.Edit_Copyright->setText(QStringLiteral("автор"));
    form.Edit_Copyright->setFocus();
    // With the cursor at the start and nothing selected, any selection afterwards could only come
    // from Ctrl+A selecting all.
    form.Edit_Copyright->setCursorPosition(0);
    QTest::keyClick(form.Edit_Copyright, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!form.Edit_Copyright->hasSelectedText());
  }

  // Enter on the list normally starts editing; on the fixed monster it shows one Information
  // message and leaves view mode as it was.
  void enterOnTheFixedMonsterRefuses() {
    RecordingMessages messages;
    ShownWindow shown(catalogue_);
    // FixedMonster is a record index; its row in the list is one more.
    shown.form.MakeRowCurrent(FixedMonster + 1);
    shown.form.Grid->setFocus();
    QTest::keyClick(shown.form.Grid, Qt::Key_Return);
    QVERIFY(!shown.form.IsEditMode());
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(messages.entries[0].icon, MessageIcon::Information);
  }

  // The same double click is tried on a row and on the header.
  void doubleClickEdits_data() {
    QTest::addColumn<bool>("header");
    QTest::newRow("a row") << false;
    QTest::newRow("the header row") << true;
  }
  // Either double click must edit the current row, 7, without moving it.
  void doubleClickEdits() {
    QFETCH(bool, header);
    ShownWindow shown(catalogue_);
    TForm_Main& form = shown.form;
    form.MakeRowCurrent(7);
    QWidget* target = header ? form.Grid->horizontalHeader()->viewport() : form.Grid->viewport();
    // The point lies within the first row or header cell, so a click that moved the row would be
    // seen.
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    QVERIFY(form.IsEditMode());
    QCOMPARE(form.CurrentRow(), 7);
    // The list is disabled in edit mode: a double click does nothing.
    form.Btn_CancelClick();
    // Editing is started afresh so the pane holds only the "x" typed next.
    form.Btn_EditClick();
    Type(form.Memo_Rus_Male, QStringLiteral("x"));
    // A point lower in the list, on another row; the mode and the typed text must stay as they
    // were.
    QTest::mouseDClick(form.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QVERIFY(form.IsEditMode());
    QCOMPARE(form.PaneText(Pane::RusMale), AnsiString("x"));
  }

  // An accepted text makes the work modified, so each exit asks first. The first answer, No, keeps
  // the window; the second, Yes, closes it; two questions in all.
  void menuExitGoesThroughTheGuard() {
    RecordingMessages messages;
    messages.answers = {false, true};
    ShownWindow shown(catalogue_);
    shown.work.Accept(0, "x", {});
    shown.form.MenuItem_Exit->trigger();
    QVERIFY(shown.form.isVisible());
    shown.form.MenuItem_Exit->trigger();
    QVERIFY(!shown.form.isVisible());
    QCOMPARE(messages.entries.size(), 2);
  }

  // trigger returns only when the modal dialog ends, so the closing is queued before it and runs
  // inside the dialog's own event loop.
  void aboutIsShownModallyAndFreed() {
    ShownWindow shown(catalogue_);
    QPointer<QDialog> seen;
    QTimer::singleShot(0, [&seen] {
      seen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (seen) seen->close();
    });
    shown.form.Menu_About->trigger();
    // QPointer turns null once the dialog is deleted; QTRY_VERIFY keeps processing events until
    // then.
    QTRY_VERIFY(seen.isNull());  // freed once closed
    QVERIFY(shown.form.isVisible());
  }
};

// A full QApplication, as the widgets and the clipboard need one.
QTEST_MAIN(KeysTest)
#include "keys_test.moc"
