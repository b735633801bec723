#include "ui/startup.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <memory>

#include "data/game_catalogue.h"
#include "platform/messages.h"
#include "ui/Unit_main.h"
#include "ui/look.h"
#include "ui/message_box_sink.h"

namespace {

// Reports the window's first paint once the paint is over.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(TForm_Main& window, std::function<void(TForm_Main&)> callback)
      : QObject(&window), window_(window), callback_(std::move(callback)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint) {
      window_.removeEventFilter(this);
      QTimer::singleShot(0, &window_, [this] { callback_(window_); });
    }
    return false;
  }

 private:
  TForm_Main& window_;
  std::function<void(TForm_Main&)> callback_;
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
  InstallQtTranslations(app);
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
    if (!LoadGameNames()) return 0;
    auto window = std::make_unique<TForm_Main>();
    if (hooks.windowBuilt) hooks.windowBuilt(*window);
    if (hooks.firstPaint) new FirstPaintWatch(*window, hooks.firstPaint);
    window->show();
    app.exec();
  } catch (...) {
    ShowCurrentException();
  }
  return 0;
}
