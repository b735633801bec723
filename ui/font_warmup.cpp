#include "ui/font_warmup.h"

#if defined(KMD_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmup::FontConfigWarmup() {
#if defined(KMD_HAVE_FONTCONFIG)
  // The configuration becomes fontconfig's current one, which Qt's own
  // FcInit() then finds in place.
  thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmup::~FontConfigWarmup() { Wait(); }

void FontConfigWarmup::Wait() {
  if (thread_.joinable()) thread_.join();
}
