/*
 * Carries out the control file's action entries in a fixed order: an information message, an HTML
 * dialog, a program started beforehand, the application's custom handler, a web page and finally a
 * yes/no query. Returns 0 to go on, or -1 when the query is declined or the run was cancelled.
 */
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/VudIvazoz.h"
#include "update/actions/ShowURL.h"
#include "update/actions/StartProgram.h"
#include "update/control/LineBreaks.h"

namespace vyn {

int TVudIvazoz::HandleActions() {
  const TIniFile& ini = ControlFile();
  int result = 0;

  const std::string message = ConvertBackslashN(ini.ReadString("action", "msg", ""));
  if (!message.empty()) {
    LogStatus(msgFoundMessage, "", 3, 0);
    UserInterface().MessageBox(message, "Information", TMessageKind::mkInformation,
                               TMessageButtons::mbOK);
  }

  const std::string htmlDialog = ExpandPlaceholders(ini.ReadString("action", "htmldlg", ""));
  if (!htmlDialog.empty()) {
    LogStatus(msgFoundHtmlDialog, "", 7, 0);
    ShowHTMLDialog(htmlDialog);
  }

  const std::string program =
      ToLocalSeparators(ExpandPlaceholders(ini.ReadString("action", "runbefore", "")));
  // The parameters are read as they stand, without the placeholder expansion the program path
  // gets, and pass through DoSetAppParamBefore before StartProgram sees them.
  std::string params = ini.ReadString("action", "runbeforeparam", "");
  DoSetAppParamBefore(params);
  StartProgram(program, params);

  // The handler is called whenever it is set, even when both custom values are empty.
  if (OnCustomProcess)
    OnCustomProcess(*this, ini.ReadString("custom", "processmsg", ""),
                    ini.ReadString("custom", "processparam", ""));

  const std::string page = ExpandPlaceholders(ini.ReadString("action", "showURL", ""));
  if (!page.empty()) {
    LogStatus(msgFoundShowUrl, "", 3, 0);
    ShowURL(page, ProxyUserID, ProxyPassword);
  }

  const std::string query = ConvertBackslashN(ini.ReadString("action", "query", ""));
  if (!query.empty()) {
    LogStatus(msgFoundQuery, "", 3, 0);
    // Any answer but Yes refuses: FAppClose is cleared and -1 returned, though every step above
    // has already run.
    if (UserInterface().MessageBox(query, "Information", TMessageKind::mkInformation,
                                   TMessageButtons::mbYesNo) != TMessageResult::mrYes) {
      FAppClose = false;
      result = -1;
    }
  }

  // A cancel also yields -1, whatever the query's answer.
  if (FCancelled) result = -1;
  return result;
}

}  // namespace vyn
