#include "ui/startup_warmup.h"

#include <QByteArray>
#include <QThread>
#include <clocale>
#include <utility>

#if defined(KMD_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif
#if defined(KMD_HAVE_XLIB)
#include <X11/Xlib.h>
#endif

namespace {

#if defined(KMD_HAVE_XLIB)
// Whether the application object will take the X11 platform: a display is
// named and no other platform is asked for (a wrong guess costs only the
// thread's time).
bool X11Likely() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return !qgetenv("DISPLAY").isEmpty() && (platform.isEmpty() || platform.startsWith("xcb"));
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
  const bool x11 = X11Likely();
  // Before any other call of Xlib, and before a second thread calls it.
  if (x11) XInitThreads();
#endif
  thread_ = std::thread([=, this, task = std::move(task)] {
#if defined(KMD_HAVE_XLIB)
    if (x11) XSupportsLocale();
#endif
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
}

StartupWarmup::~StartupWarmup() {
  if (thread_.joinable()) thread_.join();
}

void StartupWarmup::Wait() {
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}
