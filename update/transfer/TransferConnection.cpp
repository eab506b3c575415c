/*
 * Opens and closes the network side of a run. StartConnection checks for a connection or dials one
 * and builds the root session. FTPConnect opens an FTP connection on that session, and
 * StopConnection releases both and hangs up only a line this run dialed. FHint is the root session
 * and FHintConnect is the handle transfers use: the same session for HTTP, an FTP connection for
 * FTP, and none for file runs. FTPConnect fails unless StartConnection has left a session, and
 * that session's cancel test reads FCancelled and FTransferDeadline.
 */
#include <cerrno>
#include <cstdio>

#include "update/transfer/PreconfiguredProxy.h"
#include "update/transfer/TransferDeadline.h"
#include "update/log/SystemError.h"
#include "update/VudIvazoz.h"
#include "update/net/ConnectionState.h"
#include "update/net/InternetSession.h"

namespace vyn {

namespace {
// Passed to net::InternetAutodial: the first by the prompting connect modes, the second by the
// silent ones.
constexpr unsigned KAutodialForceOnline = 1;
constexpr unsigned KAutodialForceUnattended = 2;
}  // namespace

// File runs and wucNone return wrOK without any session, so a later network transfer finds no
// handle open.
int TVudIvazoz::StartConnection() {
  // Both handles are dropped first, so a start that fails never leaves an earlier session in
  // place.
  FHint.reset();
  FHintConnect.reset();
  FRunDeadline = RunDeadline(MaxRunTime);
  if (UpdateType == fileUpdate) return wrOK;
  LogStatus(msgCheckingConnection, "", 3, 0);
  if (UpdateConnect == wucNone) return wrOK;
  // wucNoConnect never dials: without a connection the run stops here.
  if (!Connected() && UpdateConnect == wucNoConnect) return wrNotConnected;
  if (!Connected() &&
      (UpdateConnect == wucConnectPrompt || UpdateConnect == wucConnectPromptHangup)) {
    LogStatus(msgPromptNewConnection, "", 3, 0);
    if (net::InternetAutodial(KAutodialForceOnline) == 0) {
      LogStatus(msgDialupFailed, "", 3, 0);
      return wrDialFailed;
    }
    // FDialed lets StopConnection hang up only a line this run dialed, and only in the Hangup
    // modes.
    FDialed = true;
  }
  if (!Connected() &&
      (UpdateConnect == wucConnectSilent || UpdateConnect == wucConnectSilentHangup)) {
    LogStatus(msgOpeningConnection, "", 3, 0);
    if (net::InternetAutodial(KAutodialForceUnattended) == 0) {
      LogStatus(msgDialupFailed, "", 3, 0);
      return wrDialFailed;
    }
    FDialed = true;
  }
  LogStatus(msgFoundOpenConnection, "", 3, 0);

  TSessionOptions options;
  options.Agent = Agent;
  // Without a Proxy of its own the session takes the preconfigured proxy and its bypass list; an
  // explicit Proxy gets no bypass list.
  if (Proxy.empty()) {
    const TPreconfiguredProxy preconfigured = ReadPreconfiguredProxy();
    options.Proxy = preconfigured.Server;
    options.ProxyBypass = preconfigured.Override;
  } else {
    options.Proxy = Proxy;
  }
  options.ProxyUser = ProxyUserID;
  options.ProxyPassword = ProxyPassword;
  FHint = std::make_shared<TInternetSession>(options);
  // A session that did not open is recorded as ENOMEM, so Error() has a system error to report.
  if (!FHint->IsOpen()) {
    FHint.reset();
    SetLastSystemError(ENOMEM, "Cannot create the internet session");
    Error();
    LogStatus(msgCannotOpenConnection, "", 1, 0);
    return wrCannotOpen;
  }
  // Zero or negative values leave the session's own timeouts unchanged.
  if (TimeOut > 0) FHint->SetConnectTimeout(TimeOut);
  if (ReceiveTimeOut > 0) FHint->SetReceiveTimeout(ReceiveTimeOut);
  if (CertCheck == ccDisable) FHint->SetVerifyCertificates(false);
  FHint->SetMinimumRate(MinDownloadRate);
  // Waiting on a server keeps the windows alive, and a Cancel or the transfer's time limit
  // ends the wait at once.
  FHint->SetEventHandlers(
      [this] { UserInterface().ProcessPendingEvents(); },
      [this] { return FCancelled.load() || DeadlinePassed(FTransferDeadline); });
  // HTTP transfers use the root session itself; an FTP run gets FHintConnect only from FTPConnect.
  if (UpdateType == httpUpdate) FHintConnect = FHint;
  FInProgress = true;
  return wrOK;
}

int TVudIvazoz::FTPConnect() {
  // Clearing FFTPDirSet makes the next FTP download change to FTPDirectory again on the new
  // connection.
  FFTPDirSet = false;
  LogStatus(msgConnectToHost, Host, 3, 0);
  FHintConnect.reset();
  if (!FHint) {
    SetLastSystemError(ENOTCONN, "No internet connection is open");
    return -1;
  }
  TFtpTarget target;
  target.Host = Host;
  target.Port = static_cast<uint16_t>(Port);
  // Credentials are set only when both are given; with either one empty the target keeps its
  // default login.
  if (!UserID.empty() && !Password.empty()) {
    target.User = UserID;
    target.Password = Password;
  }
  target.Passive = FTPPassive;
  FHintConnect = FHint->ConnectFtp(target);
  if (!FHintConnect) {
    SetLastSystemError(FHint->LastError().Code, FHint->LastError().Text);
    return -1;
  }
  return 0;
}

int TVudIvazoz::StopConnection() {
  if (UpdateType != fileUpdate) {
    // Only an FTP handle is a connection of its own, so only its closing is logged as
    // msgClosedFtp.
    if (UpdateType == ftpUpdate && FHintConnect) {
      FHintConnect.reset();
      LogStatus(msgClosedFtp, "", 3, 0);
    }
    // An HTTP run's connection handle is the root session: closing one closes both.
    FHintConnect.reset();
    if (FHint) {
      FHint.reset();
      LogStatus(msgClosedConnection, "", 3, 0);
    }
    if (FDialed &&
        (UpdateConnect == wucConnectPromptHangup || UpdateConnect == wucConnectSilentHangup)) {
      net::InternetAutodialHangup();
      LogStatus(msgDisconnectDialup, "", 3, 0);
    }
    LogStatus(msgClosedConnection, "", 3, 0);
  }
  // The file named by FControlFileName is removed on every stop, file runs included.
  if (!FControlFileName.empty()) std::remove(FControlFileName.c_str());
  FInProgress = false;
  FRunDeadline.reset();
  return 0;
}

bool TVudIvazoz::Connected() const {
  if (URL.find("127.0.0.1") != std::string::npos) return true;
  unsigned flags = 0;
  return net::InternetGetConnectedState(flags) != 0;
}

int TVudIvazoz::ConnectionType() const {
  unsigned flags = 0;
  // -1 when not connected; otherwise the flags the system reports.
  return net::InternetGetConnectedState(flags) != 0 ? static_cast<int>(flags) : -1;
}

void TVudIvazoz::HangUp() {
  // Unlike StopConnection, this does not look at FDialed: any reported connection is hung up.
  if (Connected()) net::InternetAutodialHangup();
}

}  // namespace vyn
