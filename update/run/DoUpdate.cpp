/*
 * Runs one full interactive update. DoUpdate resets per-run state, logs the environment and opens
 * the connection. RunConnected then works through control file, version check, actions, what's
 * new, licence, file details, downloads and update actions. Any step that fails or is refused
 * stops the connection and ends the run. WithConnectionClosedOnThrow wraps the connected part, and
 * TRunProgressWindow hides the download window even when the downloads throw.
 */
#include <stdexcept>

#include "update/VudIvazoz.h"
#include "update/run/RunSteps.h"

namespace vyn {

namespace {

// The download progress window lives for the downloads of one run, also when they throw.
class TRunProgressWindow {
public:
  TRunProgressWindow(bool show, bool& progressForm, IVudUserInterface& ui)
      : FShown(show), FProgressForm(progressForm), FUi(ui) {
    // The shared FProgressForm flag marks the window as shown. The destructor hides the window
    // only if the flag is still set, and then clears it.
    if (FShown) FProgressForm = true;
  }
  ~TRunProgressWindow() {
    if (FShown && FProgressForm) {
      FUi.ProgressHide();
      FProgressForm = false;
    }
  }
  TRunProgressWindow(const TRunProgressWindow&) = delete;
  TRunProgressWindow& operator=(const TRunProgressWindow&) = delete;

private:
  bool FShown;
  bool& FProgressForm;
  IVudUserInterface& FUi;
};

}  // namespace

void TVudIvazoz::DoUpdate(bool InitPath) {
  FCancelled = false;
  if (InitPath) ChangeToExecutableDir();
  LogStatus(968, FThreaded ? "Threaded update" : "Non threaded update", 0, 0);
  LogStatus(966, GetOSVersion(), 0, 0);
  LogStatus(967, GetIEVersion(), 0, 0);
  LogStatus(969, GetIDE(), 0, 0);
  LogStatus(970, GetInstalledIDEs(), 0, 0);
  FAppCompsIncluded = false;
  FFTPDirSet = false;
  FControlFileName.clear();
  LogStatus(963, Version(), 0, 0);

  // When the connection cannot be opened, nothing else of the run happens.
  if (StartConnection() != wrOK) return;
  WithConnectionClosedOnThrow(*this, [this] { RunConnected(); });
}

void TVudIvazoz::RunConnected() {
  if (UpdateType == ftpUpdate) {
    if (Host.empty()) throw std::runtime_error("No host specified");
    if (FTPConnect() == -1) Error();
  }

  const auto stop = [this] { StopConnection(); };
  // A run without HintConnect goes on only for a file update.
  if (!HintConnect() && UpdateType != fileUpdate) return stop();
  if (GetControlFile() != wrOK) return stop();
  // ForceUpdate skips the version check entirely.
  if (!ForceUpdate && DoVersionCheck() == wrNoNewVersion) {
    FAppClose = false;
    return stop();
  }
  if (HandleActions() != 0) return stop();

  int refusal = 0;
  // A nonzero value from ShowWhatsNew or ShowEULA is a refusal.
  if (const auto whatsNew = GetWhatsNewStream()) refusal = ShowWhatsNew(*whatsNew);
  // The licence is fetched even after a refused what's new, but not shown.
  if (const auto eula = GetEULAStream(); eula && refusal == 0) refusal = ShowEULA(*eula);
  // A signed release whose texts are not the signed ones goes no further.
  if (refusal != 0 || FReleaseRefused) {
    FAppClose = false;
    return stop();
  }
  if (GetFileDetails() <= 0) {
    FAppClose = false;
    return stop();
  }

  int result = ProcessFileDetails();
  if (result == 0) {
    {
      // The window's scope ends before UpdateActions, so it is hidden before the actions run.
      const TRunProgressWindow progress(ShowDownloadProgress, FProgressForm, UserInterface());
      result = GetFileUpdates();
    }
    UpdateActions();
  }
  // The connection is closed before success handling and before any restart.
  StopConnection();
  if (result == 0 && !FCancelled) DoSuccess();
  // A restart is checked whatever the result was. Threaded runs restart from ThreadDone instead.
  if (AppNeedsRestart() && !FThreaded) DoRestart();
}

}  // namespace vyn
