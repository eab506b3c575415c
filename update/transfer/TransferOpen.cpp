// Opening a download: the FTP file or the HTTP request, with the login a server may ask for,
// and what an opening that failed means.

#include <algorithm>
#include <cerrno>

#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"
#include "update/log/SystemError.h"
#include "update/transfer/Base64.h"
#include "update/transfer/Download.h"
#include "update/transfer/TransferDeadline.h"

namespace vyn {

namespace {
void RecordError(const TInternetSession* session) {
  if (session) SetLastSystemError(session->LastError().Code, session->LastError().Text);
}
}  // namespace

bool TVudIvazoz::OpenDownload(TInternetSession* hfile, TDownload& download) {
  // The proxy's credentials reach the proxy through the session; the rewritten address only
  // names the transfer in the size message.
  download.ProxyAddress = MakeProxyUrl(download.Url, ProxyUserID, ProxyPassword);
  if (!(UpdateType == ftpUpdate ? OpenFtpDownload(hfile, download)
                                : OpenHttpDownload(hfile, download)))
    return false;
  if (download.Request) {
    if (download.Partial) download.Size = download.Partial->WholeSize(*download.Request);
    // More than the engine takes fails at once, before anything is written.
    if (download.Size <= download.MaxSize) return true;
    FTransferFailure = tfTooLarge;
    LogStatus(msgSizeMismatch, MaskUrlPassword(download.ProxyAddress), 20, 10);
    return false;
  }

  const std::string& url = download.Url;
  // A transfer ended by its time limit failed; one ended by the user was cancelled.
  if (hfile && hfile->LastError().Cancelled && DeadlinePassed(FTransferDeadline)) {
    FTransferFailure = tfTimedOut;
    LogStatus(msgTimeLimit, MaskUrlPassword(url), 2, 10);
    return false;
  }
  if (hfile && hfile->LastError().Cancelled) {
    LogStatus(msgCancelled, "", 0, 0);
    return false;
  }
  if (hfile && IsTimeoutError(hfile->LastError().Code)) FTransferFailure = tfTimedOut;
  Error();
  LogStatus(msgFileNotFound, MaskUrlPassword(url), 2, 1);
  return false;
}

// False when the download must end now; else the request, or none with the error recorded.
bool TVudIvazoz::OpenFtpDownload(TInternetSession* hfile, TDownload& download) {
  if (!hfile || !hfile->IsFtp()) {
    SetLastSystemError(ENOTCONN, "No FTP connection is open");
    return true;
  }
  if (!FTPDirectory.empty() && !FFTPDirSet) {
    const std::string dir = ExpandPlaceholders(FTPDirectory);
    LogStatus(msgChangeFtpFolder, dir, 3, 0);
    if (!hfile->FtpSetCurrentDirectory(dir)) {
      RecordError(hfile);
      LogStatus(msgCannotChangeFtpFolder, dir, 3, 8);
      return false;
    }
    FFTPDirSet = true;
  }
  // The size comes with the opened download; a missing file fails both the lookup and the
  // open, anything else only the open.
  download.Request = hfile->FtpOpenFile(download.Name);
  if (download.Request) {
    download.Size = std::max<int64_t>(0, download.Request->ContentLength());
  } else {
    RecordError(hfile);
    if (hfile->LastError().FileNotFound)
      LogStatus(msgControlFileNotFound, download.Name, 11, LastSystemError());
    LogStatus(msgCannotDownload, download.Name, 13, LastSystemError());
  }
  return true;
}

// Fills UserID and Password from the login prompt; false (and message 956) when cancelled.
bool TVudIvazoz::AskLogin(const std::string& caption) {
  std::string user, password;
  if (!UserInterface().ShowLoginDialog(caption, user, password)) {
    LogStatus(msgAuthCancelled, "Authentication cancelled", 0, 0);
    return false;
  }
  UserID = user;
  Password = password;
  return true;
}

// False when the download must end now; else the request, or none with the error recorded.
bool TVudIvazoz::OpenHttpDownload(TInternetSession* hfile, TDownload& download) {
  TRequestFlags flags;
  flags.NoCache = true;
  flags.IgnoreCertificates = CertCheck == ccDisable;
  // The prompt names the server of the address asked for, never the proxy's credentials.
  const std::string caption = "Connect to " + URLToDomain(MaskUrlPassword(download.Url));
  if (Authenticate == waAlways && (UserID.empty() || Password.empty()) && !AskLogin(caption))
    return false;
  if (!hfile) {
    SetLastSystemError(ENOTCONN, "No internet connection is open");
    return true;
  }
  download.Partial.emplace(WinTempDir(), download.Url);
  for (;;) {
    const std::string headers =
        UserID.empty() && Password.empty()
            ? std::string()
            : "Authorization: Basic " + Base64Encode(UserID + ":" + Password) + "\r\n\r\n";
    download.Request =
        hfile->OpenUrl(download.Url, headers + download.Partial->RangeHeaders(), flags);
    if (!download.Request) {
      RecordError(hfile);
      return true;
    }
    const long status = download.Request->StatusCode();
    if (status == 401 && Authenticate == waAuto) {
      download.Request.reset();
      if (!AskLogin(caption)) return false;
      continue;
    }
    const TRangeAnswer answer = download.Partial->Answer(*download.Request);
    if (answer == TRangeAnswer::raAskAgain) {
      download.Request.reset();
      continue;
    }
    if (status >= 300 || answer == TRangeAnswer::raRefused) {
      LogStatus(msgHttpStatus, std::to_string(status), 6, static_cast<int>(status));
      return false;
    }
    return true;
  }
}

}  // namespace vyn
