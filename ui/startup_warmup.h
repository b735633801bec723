#pragma once

#include <exception>
#include <functional>
#include <thread>

// Work of the start-up that needs no widget and no application object is
// done on a thread of its own while the main thread creates the application
// object (which loads the platform plugin and connects to the display):
// - under X11, the platform plugin and its libraries loaded, and Xlib's
//   data of the present locale, which the X11 platform converts every
//   window title with, the first one while it connects;
// - fontconfig's set-up (its configuration files parsed, its font caches
//   read), the largest single step before the window can be sized: the
//   window's first font needs it, and Qt's font database finds it done;
// - the caller's own task (the game files read into a value).
// Nothing of it shows: every result is the one the main thread would have
// come to itself (Xlib holds its own lock, so the main thread waits there
// if it comes first). Where fonts do not come through fontconfig, or there
// is no Xlib, that step is left out. Where the application object connects
// to no X server (the offscreen platform, Wayland, another system), it
// starts too quickly for a second thread to gain anything, and what the
// thread made would be in another core's cache than the one that uses it:
// there is no thread, and the task runs in Wait, on the main thread.
class StartupWarmup {
 public:
  // Call first thing on the main thread, before the application object
  // exists: on Unix sets the locale from the environment, as the
  // application object does there. task runs on the thread; it must not
  // need the application object.
  explicit StartupWarmup(std::function<void()> task = {});
  ~StartupWarmup();  // waits for the thread
  StartupWarmup(const StartupWarmup&) = delete;
  StartupWarmup& operator=(const StartupWarmup&) = delete;

  // Returns once the thread is done; call before anything may use a font,
  // as a second set-up started meanwhile would do all the work again.
  // Throws what task threw.
  void Wait();

 private:
  std::function<void()> task_;  // when it runs in Wait
  std::exception_ptr failure_;
  std::thread thread_;
};
