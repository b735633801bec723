#include "ui/startup_warmup.h"

#include <QByteArray>
#include <QFile>
#include <QLibraryInfo>
#include <QThread>
#include <clocale>
#include <utility>

#if defined(KMD_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif
#if defined(KMD_HAVE_XLIB)
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace {

#if defined(KMD_HAVE_XLIB)
// Whether the application object will take the X11 platform: a display is
// named, no other platform is asked for and the session is not Wayland's
// (a wrong guess costs only the thread's time).
bool X11Likely() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return !qgetenv("DISPLAY").isEmpty() && (platform.isEmpty() || platform.startsWith("xcb")) &&
         qgetenv("XDG_SESSION_TYPE") != "wayland";
}

// Loads the X11 platform plugin, as the application object will, from
// Qt's own plugin folder (unless another is named): the libraries mapped
// and relocated here, the application object finds them loaded. The flags
// are those Qt loads a plugin with; neither the plugin nor the libraries it
// needs make objects when loaded.
void LoadX11Plugin() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH") || !qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH"))
    return;
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
  dlopen(QFile::encodeName(plugin).constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}
#endif

}  // namespace

StartupWarmup::StartupWarmup(std::function<void()> task) {
  // Qt takes the first thread that asks for its thread data for the main
  // one: this one, before the task's objects do on the other.
  QThread::currentThread();
#if defined(Q_OS_UNIX)
  // The locale the application object sets first thing on Unix: Xlib's
  // data is that of the present locale.
  std::setlocale(LC_ALL, "");
#endif
#if defined(KMD_HAVE_XLIB)
  if (!X11Likely()) {
    task_ = std::move(task);
    return;
  }
  // Before any other call of Xlib, and before a second thread calls it.
  XInitThreads();
  thread_ = std::thread([this, task = std::move(task)] {
    LoadX11Plugin();
    XSupportsLocale();
    if (task) {
      try {
        task();
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
#if defined(KMD_HAVE_FONTCONFIG)
    // The configuration becomes fontconfig's current one, which Qt's own
    // FcInit() then finds in place.
    FcInit();
#endif
  });
#else
  task_ = std::move(task);
#endif
}

StartupWarmup::~StartupWarmup() {
  if (thread_.joinable()) thread_.join();
}

void StartupWarmup::Wait() {
  if (thread_.joinable()) thread_.join();
  if (task_) std::exchange(task_, nullptr)();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}
