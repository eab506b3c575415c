/*
 * Shows downloaded what's-new and licence texts, either through the application's handlers or
 * through the user interface's dialogs, with captions and button labels read from the control
 * file. Rich text reaches the dialog as its raw bytes, while plain text is split into lines and
 * rejoined with newlines. Both return 0 when accepted and -1 otherwise.
 */
#include "platform/IniFile.h"
#include "update/VudIvazoz.h"
#include "update/rtf/RichText.h"
#include "update/actions/StringList.h"

namespace vyn {

namespace {

// The text for the dialog: rich text as its bytes, plain text as UTF-8 lines.
std::string DialogText(const std::string& stream, bool rich) {
  if (rich) return stream;
  // Lines are joined by single newlines with none after the last, so no lines give an empty text.
  std::string text;
  for (const std::string& line : LoadStringList(stream)) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::string ReadOr(const TIniFile& ini, const std::string& section, const std::string& key,
                   const std::string& fallback) {
  // An empty entry counts as absent, so a key set to nothing still gets the fallback.
  const std::string value = ini.ReadString(section, key, "");
  return value.empty() ? fallback : value;
}

}  // namespace

int TVudIvazoz::ShowWhatsNew(const std::string& Stream) {
  const bool rich = IsRichText(Stream);
  // The handler replaces the dialog only for plain text; a rich stream always goes to the dialog.
  if (OnDownloadedWhatsNew && !rich) {
    std::vector<std::string> lines = LoadStringList(Stream);
    // Res starts accepted, so a handler that leaves it alone lets the update go on.
    int res = taAccepted;
    OnDownloadedWhatsNew(*this, lines, res);
    return res == taAccepted ? 0 : -1;
  }
  const TIniFile& ini = ControlFile();
  const bool accepted = UserInterface().ShowWhatsNewDialog(
      ReadOr(ini, "whatsnew", "caption", "What's new"), DialogText(Stream, rich), rich,
      ReadOr(ini, "whatsnew", "okbtn", "Ok"), ReadOr(ini, "whatsnew", "cancelbtn", "Cancel"));
  if (accepted) return 0;
  LogStatus(msgWhatsNewNotAccepted, "", 14, 0);
  return -1;
}

int TVudIvazoz::ShowEULA(const std::string& Stream) {
  const bool rich = IsRichText(Stream);
  int result = 0;
  if (OnDownloadedEULA) {
    // Only a handler that says so accepts: one that leaves Res alone has refused.
    std::vector<std::string> lines = LoadStringList(Stream);
    int res = taRefused;
    OnDownloadedEULA(*this, lines, res);
    if (res != taAccepted) result = -1;
    // For rich text the handler's verdict is final and no dialog appears.
    if (rich) return result;
  }
  const TIniFile& ini = ControlFile();
  // The caption has no fallback, unlike the buttons.
  const bool accepted = UserInterface().ShowEULADialog(
      ini.ReadString("eula", "caption", ""), DialogText(Stream, rich), rich,
      ReadOr(ini, "eula", "okbtn", "Ok"), ReadOr(ini, "eula", "accept", "I accept"),
      ReadOr(ini, "eula", "notaccept", "I do not accept"));
  // A handler's refusal stays -1 even when the dialog is accepted.
  return accepted ? result : -1;
}

}  // namespace vyn
