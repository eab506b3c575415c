/*
 * Runs what the control file's [action] section asks for once the update is placed. In order, it
 * sends the update information (handlers may skip it or stop the run), records the release date,
 * follows a redirection to a new address, extracts the patcher, and starts the program named to
 * run afterwards.
 */
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/VudIvazoz.h"
#include "update/actions/StartProgram.h"

namespace vyn {

int TVudIvazoz::UpdateActions() {
  // A refused signed release runs nothing: its actions belong to files that are not there.
  if (FCancelled || FReleaseRefused) return -1;

  if (PostUpdateInfo.Enabled) {
    bool allowPost = true;
    if (OnBeforePost) OnBeforePost(*this, allowPost);
    if (allowPost) {
      DoPostUpdateInfo();
      bool allowPostResult = true;
      if (OnProcessPostResult) OnProcessPostResult(*this, allowPostResult);
      // A handler that refuses the post's result ends the run with -1 before the date, the
      // redirection or the program.
      if (!allowPostResult) return -1;
    }
  }

  if (FSaveUpdate) UpdateDatePut(NewVersionDate());

  const TIniFile& ini = ControlFile();
  const std::string updateURL = ini.ReadString("action", "updateURL", "");
  if (!updateURL.empty()) {
    LogStatus(msgFoundRedirection, "", 3, 0);
    URLPut(updateURL);
  }

  if (Utility && ApplyPatch) ExtractPatcher();

  // Placeholders are expanded before the separators are made local.
  const std::string program =
      ToLocalSeparators(ExpandPlaceholders(ini.ReadString("action", "runafter", "")));
  std::string params = ini.ReadString("action", "runafterparam", "");
  DoSetAppParamAfter(params);
  StartProgram(program, params);

  LogStatus(msgControlFileDone, "", 3, 0);
  return 0;
}

}  // namespace vyn
