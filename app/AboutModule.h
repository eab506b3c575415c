#pragma once
// The about box lives in a module, vynWebBrowser-about.so, with the update engine, its wizard and
// the news viewer: their libraries load when the user first opens the about box, not at every
// start. The module is taken only from the program's own install and only from the same build.

#include "platform/FileDescriptor.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace vyn {

// A module the program refuses or cannot load; its text says why, in French.
class EAboutModule : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The module of the running program: beside the executable (a build tree, an application folder
// that updates itself), else in the package's own folder of libraries.
std::string AboutModulePath();

// Opens `path` for loading, without following a symbolic link, and checks it: a regular file
// that only its owner, root or the running user, may write, in a folder the same; carrying the
// version note of `program` (same version, same build). Returns it open; raises
// EAboutModule otherwise.
TFileDescriptor OpenAboutModule(const std::string& path, const std::string& program);

// Shows the about box of ShowAbout (app/about/uAboutWithUpdate.h) from the module, loaded on the
// first call. Raises EAboutModule, showing nothing, when the module is refused or fails to load.
void OpenAboutBox(const QString& UpdateURL);

}  // namespace vyn
