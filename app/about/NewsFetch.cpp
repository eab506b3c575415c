#include "app/about/NewsFetch.h"

#include "app/about/UpdateTrust.h"
#include "platform/IniFile.h"

#include <exception>

namespace vyn {

namespace {
// The news is read through a buffer of this many characters, its last one for the end mark.
constexpr std::size_t NewsBufferSize = 2048;
}  // namespace

TNewsFetch::TNewsFetch(const std::string& url, int receiveTimeOut) {
  FEngine.URL = url;
  FEngine.Logging = true;
  FEngine.SetLogFileName("WUPDATE.LOG");
  if (receiveTimeOut > 0) FEngine.ReceiveTimeOut = receiveTimeOut;
  ConfigureTrustedUpdates(FEngine);
  FThread = std::thread([this] { Run(); });
}

TNewsFetch::~TNewsFetch() {
  Cancel();
  FThread.join();
}

void TNewsFetch::Cancel() {
  FCancelled = true;
  FEngine.Cancel();
}

void TNewsFetch::Run() {
  try {
    if (!FEngine.URL.empty() && FEngine.StartConnection() == wrOK) {
      // The engine starts each fetch uncancelled: a cancel that came before it is kept here.
      if (!FCancelled && FEngine.GetControlFile() == wrOK)
        FOutcome.Text =
            FEngine.ControlFile().ReadStringLimited("update", "descr", "", NewsBufferSize);
      FOutcome.TrustRefusal = FEngine.TrustRefusal();
      FOutcome.TimedOut = FEngine.TransferFailure() == tfTimedOut;
      FEngine.StopConnection();
    }
  } catch (const std::exception&) {
    // No staging folder, a store that cannot be read: no news, as when there is none.
    FOutcome = TNewsOutcome();
  }
  FDone = true;
}

}  // namespace vyn
