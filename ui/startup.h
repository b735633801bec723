#pragma once

#include <QApplication>
#include <functional>

class MessageSink;
class TForm_Main;

// The application object: an exception of any type that escapes an event
// handler is shown in an error box and the event loop goes on.
class EditorApplication : public QApplication {
 public:
  EditorApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Installs Qt's own Russian texts (standard buttons, file dialogs) into app;
// false when they are not on this system.
bool InstallQtTranslations(QCoreApplication& app);

// What a caller other than the program itself (a benchmark, a test) may ask
// of RunEditor.
struct EditorHooks {
  // Called once, as the last step of building the main window, before it is
  // shown.
  std::function<void(TForm_Main& window)> windowBuilt;
  // Called once, from the event loop, after the main window's first paint,
  // before the recovery journal is taken up.
  std::function<void(TForm_Main& window)> firstPaint;
  // Takes the place of the message boxes when set.
  MessageSink* messages = nullptr;
  // Where the recovery journal lives; empty: the user's data folder.
  QString journalFolder;
};

// The program: creates the application object, shows messages in boxes,
// reads the game's names and descriptions from the current directory and,
// when that worked, shows the main window, offers back the work a previous
// run left unsaved once it has painted (input waits until then), and runs
// the event loop until it has closed. An exception
// that escapes the building of the window is shown in an error box. Returns
// 0 in every case.
int RunEditor(int argc, char** argv, const EditorHooks& hooks = {});
