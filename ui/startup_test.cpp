/*
 * Runs RunEditor end to end through EditorHooks. Each case runs the program in a temporary game
 * directory, with a WatchingMessages sink in place of the message boxes and a throwaway journal
 * folder. It then checks which messages came, with which icon, whether any window existed at that
 * moment and whether the first paint was reached. The firstPaint hook is the one place the live
 * window can be probed, and it ends the loop with quit. windowBuilt throws to test failures while
 * the window is built. Runs that never paint must leave no application object behind.
 */
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "edit/multiline.h"
#include "platform/messages.h"
#include "tests/support/temporary_settings.h"
#include "tools/sample_game.h"
#include "ui/Unit_main.h"
#include "ui/monster_grid.h"
#include "ui/startup.h"

namespace {

// Expected for any thrown value that is not a std::exception, whether it escapes an event handler
// or the window's construction.
const QString UnknownError = QStringLiteral("Произошла непредвиденная ошибка.");

// Records messages and whether any window existed when each came.
class WatchingMessages final : public MessageSink {
 public:
  void Show(MessageIcon icon, const QString& text) override {
    icons.append(icon);
    texts.append(text);
    // A count of 0 here proves the message came before any window was created.
    windowsAtMessage.append(QApplication::topLevelWidgets().size());
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    Show(icon, text);
    // Answers yes so a question can never stop the run; it is recorded like any other message.
    return true;
  }
  QList<MessageIcon> icons;
  QStringList texts;
  QList<qsizetype> windowsAtMessage;
};

class Throwing : public QObject {
 protected:
  bool event(QEvent* e) override {
    // The two event types reach both kinds of exception the application object handles: a
    // std::exception and a plain int.
    if (e->type() == QEvent::User) throw std::runtime_error("broken handler");
    if (e->type() == QEvent::User + 1) throw 42;  // not even a std::exception
    return QObject::event(e);
  }
};

// Runs the editor in dir as the program does, with hooks.
int RunIn(const QString& dir, EditorHooks hooks) {
  QTemporaryDir data;
  // The run reads and writes its recovery journal in this temporary folder, not the user's; the
  // folder is removed when RunIn returns.
  hooks.journalFolder = data.path();
  const QString home = QDir::currentPath();
  // RunEditor reads the game files from the current directory, so the directory is switched for
  // the run and restored afterwards.
  QDir::setCurrent(dir);
  char name[] = "monster-editor";
  // argv holds writable strings and ends with a null entry, as main receives it.
  char* argv[] = {name, nullptr};
  const int result = RunEditor(1, argv, hooks);
  QDir::setCurrent(home);
  return result;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

  // Start-up names the program "monster-editor"; its settings land here all the same.
  TemporarySettings settings_{QStringLiteral("startup_test")};

 private slots:
  void withoutTheGameFilesNoWindowComes();
  void showsTheWindowOnTheFirstMonster();
  void exceptionWhileBuildingTheWindow_data();
  void exceptionWhileBuildingTheWindow();
};

void StartupTest::withoutTheGameFilesNoWindowComes() {
  QTemporaryDir empty;
  WatchingMessages messages;
  bool painted = false;
  EditorHooks hooks;
  hooks.messages = &messages;
  hooks.firstPaint = [&](TForm_Main&) { painted = true; };
  // With an empty directory there are no game files, so no window is made.
  QCOMPARE(RunIn(empty.path(), hooks), 0);
  QCOMPARE(messages.texts.size(), 1);
  QVERIFY(messages.texts[0].contains(QStringLiteral("ADOM.EXE")));
  QCOMPARE(messages.icons[0], MessageIcon::Error);
  QCOMPARE(messages.windowsAtMessage[0], 0);
  QVERIFY(!painted);
  // The application object made inside RunEditor is gone once it returns.
  QVERIFY(!QCoreApplication::instance());
}

void StartupTest::showsTheWindowOnTheFirstMonster() {
  QTemporaryDir game;
  QVERIFY(WriteSampleGame(game.path()));
  WatchingMessages messages;
  int paints = 0;
  QString title;
  int row = 0;
  AnsiString pane;
  bool visible = false;
  QString yes;
  EditorHooks hooks;
  hooks.messages = &messages;
  // Everything about the window is read here, because the window exists only while RunEditor runs.
  hooks.firstPaint = [&](TForm_Main& window) {
    ++paints;
    title = window.windowTitle();
    visible = window.isVisible();
    row = window.Grid->Row();
    pane = window.PaneText(Pane::EngMale);
    // This only gives the Russian text if InstallQtTranslations took effect.
    yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    // An exception escaping a handler is shown, and the loop goes on.
    Throwing target;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    QEvent odd(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&target, &odd);
    // Without quit the event loop would never return and the test would hang.
    QCoreApplication::quit();
  };
  QCOMPARE(RunIn(game.path(), hooks), 0);
  // The window paints more than once, but the hook runs only once.
  QCOMPARE(paints, 1);
  QCOMPARE(title, QStringLiteral("Редактор описаний монстров"));
  QVERIFY(visible);
  QCOMPARE(row, 1);
  QCOMPARE(pane, NormalizeLineBreaks(ReadGameCatalogue(game.path()).monsters[0].engMale));
  // Qt's own buttons speak Russian too.
  QCOMPARE(yes, QStringLiteral("&Да"));
  // Both exceptions came in order: the what() of the std::exception, then the generic text for the
  // int.
  QCOMPARE(messages.texts, (QStringList{QStringLiteral("broken handler"), UnknownError}));
  QCOMPARE(messages.icons, (QList<MessageIcon>{MessageIcon::Error, MessageIcon::Error}));
}

// An exception while the window is built, of whatever type, is shown in the
// standard box and the program ends with 0.
void StartupTest::exceptionWhileBuildingTheWindow_data() {
  QTest::addColumn<bool>("standard");
  QTest::newRow("std::exception") << true;
  QTest::newRow("any other type") << false;
}

void StartupTest::exceptionWhileBuildingTheWindow() {
  QFETCH(bool, standard);
  QTemporaryDir game;
  QVERIFY(WriteSampleGame(game.path()));
  WatchingMessages messages;
  bool painted = false;
  EditorHooks hooks;
  hooks.messages = &messages;
  hooks.windowBuilt = [&](TForm_Main&) {
    if (standard) throw std::runtime_error("no window today");
    throw QStringLiteral("a string");
  };
  hooks.firstPaint = [&](TForm_Main&) { painted = true; };
  QCOMPARE(RunIn(game.path(), hooks), 0);
  // A std::exception shows its what() text; a thrown QString gets only the generic text.
  QCOMPARE(messages.texts, QStringList{standard ? QStringLiteral("no window today") : UnknownError});
  QCOMPARE(messages.icons, QList<MessageIcon>{MessageIcon::Error});
  QVERIFY(!painted);
  QVERIFY(!QCoreApplication::instance());
}

// No application object is made here, because RunEditor creates its own.
QTEST_APPLESS_MAIN(StartupTest)
#include "startup_test.moc"
