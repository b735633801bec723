#include "ui/startup.h"

#include "data/work_model.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <memory>

#include "data/game_catalogue.h"
#include "edit/journal_keeper.h"
#include "platform/messages.h"
#include "ui/Unit_main.h"
#include "ui/window_memory.h"
#include "ui/look.h"
#include "ui/message_box_sink.h"

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu: return true;
    default: return false;
  }
}

// Runs callback once the window's first paint is over, from the event loop,
// and holds back every input event of the program until then, so that what
// the callback asks first (the recovery question) comes before any work.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget& window, std::function<void()> callback)
      : QObject(&window), window_(window), callback_(std::move(callback)) {
    qApp->installEventFilter(this);
  }
  ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsInput(event->type())) return true;
    if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QTimer::singleShot(0, &window_, [this] {
        qApp->removeEventFilter(this);
        callback_();
      });
    }
    return false;
  }

 private:
  QWidget& window_;
  std::function<void()> callback_;
  bool painted_ = false;
};

}  // namespace

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {

const QString UnknownError = QStringLiteral("Произошла непредвиденная ошибка.");

// Shows the exception being handled in the standard error box; call only
// from a catch block.
void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    Messages().Show(MessageIcon::Error, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Messages().Show(MessageIcon::Error, UnknownError);
  }
}

}  // namespace

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

bool InstallQtTranslations(QCoreApplication& app) {
  // Qt's own texts (the buttons of the message boxes, the file dialogs) in
  // Russian, like the rest of the program; English where they are missing.
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      app.installTranslator(translator))
    return true;
  delete translator;
  return false;
}

int RunEditor(int argc, char** argv, const EditorHooks& hooks) {
  EditorApplication app(argc, argv);
  // Names the user's data folder (the recovery journal), whatever the
  // program file is called.
  QCoreApplication::setApplicationName(QStringLiteral("monster-editor"));
  InstallQtTranslations(app);
  UseEditorStyle(app);
  QApplication::setFont(UiFont());
  MessageBoxSink boxes;
  MessageSink* const previous = SetMessageSink(hooks.messages ? hooks.messages : &boxes);
  struct RestoreSink {
    MessageSink* previous;
    ~RestoreSink() { SetMessageSink(previous); }
  } restoreSink{previous};

  // Whatever escapes, while the window is built or from the loop itself, is
  // shown and the program ends as it always does, with 0.
  try {
    // The one document of the work, handed to the window and through it to
    // everything that reads or changes the work; it outlives the window.
    WorkModel work;
    if (!LoadGameNames(work)) return 0;
    auto window = std::make_unique<TForm_Main>(work);
    if (hooks.windowBuilt) hooks.windowBuilt(*window);
    // The journal's lock (a file written and synced to disk) and the
    // recovery question wait for the first paint.
    const QString journalFolder = hooks.journalFolder.isEmpty() ? JournalKeeper::DefaultFolder() : hooks.journalFolder;
    new FirstPaintWatch(*window, [&hooks, journalFolder, shown = window.get()] {
      if (hooks.firstPaint) hooks.firstPaint(*shown);
      shown->StartJournal(journalFolder);
    });
    RestoreWindowPlacement(*window);
    window->show();
    app.exec();
    RememberWindowPlacement(*window);
  } catch (...) {
    ShowCurrentException();
  }
  return 0;
}
