#pragma once

#include <memory>
#include <thread>

// Fontconfig's set-up (its configuration files parsed, its font caches
// read) is the largest single piece of the work before the main window can
// be sized: the window's first font needs it. It does not need the
// application object, so FontConfigWarmup runs it on a thread of its own
// while the application object connects to the display and the game files
// are read. Qt's font database finds it done and takes the same
// configuration.
//
// Wait() before anything else may use a font: a second set-up started on
// another thread while the first runs would do all the work again. Where
// the platform's fonts do not come through fontconfig it does nothing.
class FontConfigWarmup {
 public:
  FontConfigWarmup();
  ~FontConfigWarmup();  // waits
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

  void Wait();

 private:
  std::thread thread_;
};
