// The entry of the about box module: the one name the program looks up once it has loaded the
// module (see app/AboutModule.h).

#include "app/about/uAboutWithUpdate.h"

extern "C" __attribute__((visibility("default"))) void VynShowAboutBox(const QString& UpdateURL) {
  vyn::ShowAbout(UpdateURL);
}
