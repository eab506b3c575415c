#pragma once
// fontconfig reads its configuration and its font caches on the first font query of the
// process, a few milliseconds that the window would otherwise wait for when it registers its
// fonts and the web engine when it starts. TFontconfigLoader does that reading on a thread of
// its own, beside the building of the application object; Wait() before the first font is
// registered.

#include <thread>

namespace vyn {

class TFontconfigLoader {
public:
  TFontconfigLoader();
  // Returns once fontconfig is ready; later calls return at once.
  void Wait();

private:
  std::jthread FThread;
};

}  // namespace vyn
