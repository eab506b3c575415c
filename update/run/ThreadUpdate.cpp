/*
 * Runs an update on a worker thread and reports its end back on the UI thread. FThreaded lets only
 * one worker run at a time. The engine's alive token keeps the posted callback from touching an
 * engine that has gone.
 */
#include <memory>

#include "update/VudIvazoz.h"
#include "update/run/InetThread.h"

namespace vyn {

void TVudIvazoz::DoThreadUpdate(bool InitPath) {
  // One worker at a time: a second call while a run is on would share its state.
  if (FThreaded.exchange(true)) return;
  // The previous worker has finished but must be joined before FThread is assigned, or std::thread
  // terminates the program.
  if (FThread.joinable()) FThread.join();

  TInetThread worker(*this, InitPath);
  const std::weak_ptr<int> alive = FAliveToken;
  worker.OnTerminate = [this, alive](const std::string& failure) {
    UserInterface().PostToUiThread([this, alive, failure] {
      // If the engine's token has expired before the UI thread runs this callback, nothing is
      // done.
      if (alive.expired()) return;
      if (!failure.empty())
        UserInterface().MessageBox(failure, "", TMessageKind::mkError, TMessageButtons::mbOK);
      ThreadDone();
    });
  };
  FThread = std::thread([worker = std::move(worker)]() mutable { worker.Execute(); });
}

void TVudIvazoz::ThreadDone() {
  if (OnThreadUpdateDone) OnThreadUpdateDone(*this);
  // Cleared here, on the UI thread, so that the next DoThreadUpdate can start.
  FThreaded = false;
  LogStatus(msgThreadedUpdateDone, "", 0, 0);
  if (AppNeedsRestart()) {
    LogStatus(msgRestartAfterThreaded, "", 0, 0);
    DoRestart();
  }
}

}  // namespace vyn
