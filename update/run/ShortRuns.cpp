/*
 * Holds two short runs that reuse the connection steps of a full update without downloading files.
 * NewVersionAvailable reports whether an update is offered. NewWhatsNew fetches the what's-new
 * text and may show it. Both close the connection whether they return or throw.
 */
#include <stdexcept>

#include "update/VudIvazoz.h"
#include "update/rtf/RichText.h"
#include "update/actions/StringList.h"
#include "update/run/RunSteps.h"

namespace vyn {

namespace {

bool CanFetchControlFile(const TVudIvazoz& engine) {
  // A control file can be fetched with a connection hint, or from a file update without one.
  return engine.HintConnect() != nullptr || engine.UpdateType == fileUpdate;
}

}  // namespace

bool TVudIvazoz::NewVersionAvailable(bool InitPath) {
  if (InitPath) ChangeToExecutableDir();
  FCancelled = false;
  if (StartConnection() != wrOK) return false;
  const bool result = WithConnectionClosedOnThrow(*this, [this] {
    if (UpdateType == ftpUpdate) {
      if (Host.empty()) throw std::runtime_error("No host specified");
      if (FTPConnect() == -1) Error();
    }
    bool available = false;
    if (CanFetchControlFile(*this) && GetControlFile() == wrOK) {
      const int code = DoVersionCheck();
      available = code != wrNoNewVersion;
      // For an unconditional update, the answer is whether processing the file details left any
      // files in the list.
      if (code == wrUnconditional) {
        if (GetFileDetails() > 0) ProcessFileDetails();
        available = FFileList.Count() > 0;
      }
      if (available && OnDownloadedWhatsNew) {
        if (auto text = GetWhatsNew()) {
          int res = taAccepted;
          OnDownloadedWhatsNew(*this, *text, res);
        }
      }
    }
    return available;
  });
  StopConnection();
  return result;
}

std::optional<std::vector<std::string>> TVudIvazoz::NewWhatsNew(bool showdialog) {
  if (StartConnection() != wrOK) return std::nullopt;
  auto result =
      WithConnectionClosedOnThrow(*this, [&]() -> std::optional<std::vector<std::string>> {
        if (UpdateType == ftpUpdate && FTPConnect() == -1) Error();
        std::optional<std::vector<std::string>> lines;
        if (!CanFetchControlFile(*this) || GetControlFile() != wrOK ||
            DoVersionCheck() == wrNoNewVersion)
          return lines;
        auto stream = GetWhatsNewStream();
        // A missing or empty text gives nullopt.
        if (!stream || stream->empty()) return lines;
        // Rich text is not split into lines: it is only shown, and the result stays nullopt.
        if (!IsRichText(*stream)) {
          lines = LoadStringList(*stream);
          // The callback is called only when no dialog will be shown.
          if (OnDownloadedWhatsNew && !showdialog) {
            int res = taAccepted;
            OnDownloadedWhatsNew(*this, *lines, res);
          }
          *stream = SaveStringList(*lines);
        }
        if (showdialog) ShowWhatsNew(*stream);
        return lines;
      });
  StopConnection();
  return result;
}

}  // namespace vyn
