/*
 * FcInit runs on its own thread from construction, and Wait joins that thread once.
 */
#include "app/FontconfigLoader.h"

#include <fontconfig/fontconfig.h>

namespace vyn {

TFontconfigLoader::TFontconfigLoader() : FThread([] { FcInit(); }) {}

void TFontconfigLoader::Wait() {
  if (FThread.joinable()) FThread.join();
}

}  // namespace vyn
