#pragma once
// TVudIvazoz: the self-update engine. Configured by its public fields (the published
// properties), extended by its events (std::function members, empty = not assigned), driven
// step by step by its operations. Every step reports through LogStatus.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "update/UserInterface.h"
#include "update/log/Messages.h"
#include "update/files/AppFolderRights.h"
#include "update/files/FileList.h"
#include "update/trust/InstallRecord.h"

namespace vyn {

// The transfer backend's session (update/net): a root session, or the FTP connection on it.
class TInternetSession;
class TTemporaryFile;
class TIniFile;
// The files of the release being placed, as one transaction (update/files/ReleasePlacement.h).
class TReleasePlacement;
class TStagingLock;
// What one transfer's bytes must hold to (update/transfer/TransferCheck.h).
struct TTransferCheck;

enum TVudIvazozAuthentication { waAlways, waAuto, waNever };
enum TVudIvazozConnect {
  wucNoConnect,
  wucConnectPrompt,
  wucConnectSilent,
  wucConnectPromptHangup,
  wucConnectSilentHangup,
  wucNone
};
enum TVudIvazozUpdate { wuuPromptOnce, wuuPromptAll, wuuSilent };
enum TVudIvazozType { ftpUpdate, httpUpdate, fileUpdate };
enum TVudIvazozVersionCheck { vcUpdateOnly, vcAlways };
enum TVudIvazozCertCheck { ccEnable, ccDisable };
enum TLastURLReg { lurLOCALUSER, lurLOCALMACHINE };
// Why a transfer failed: more bytes than allowed, a server too slow or silent, anything else.
enum TTransferFailure { tfNone, tfTooLarge, tfTimedOut, tfOther };
// What a handler of OnDownloadedWhatsNew or OnDownloadedEULA answers in Res.
enum TTextAnswer : int { taRefused = 0, taAccepted = 1 };

// Results of StartConnection, GetControlFile and DoVersionCheck.
enum TVudIvazozResult : int {
  wrOK = 0,
  wrNotConnected = 1,
  wrCannotOpen = 2,
  wrDialFailed = 3,
  wrNoControlFile = 4,
  wrBadSignature = 5,
  wrNewByDate = 6,
  wrNoNewVersion = 7,
  wrUnconditional = 8,
  wrNewBySize = 9,
  wrNewByChecksum = 10,
  wrNewByVersion = 11,
  wrCustomValidated = 12
};
// "wrNewByDate" for 6; "" for a number outside the table.
const char* ResultName(int result);

// Local date and time as days since 30 December 1899 with the time of day as the fraction.
using TDateTime = double;
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0);
// 1 January 1980, 00:00: what a date that cannot be read stands for.
constexpr TDateTime KFallbackDate = 29221.0;

// A file version: major.minor in the high word, release.build in the low word. Both words with
// all bits set means "no version".
struct TVudVersion {
  uint32_t VersionMS = 0xFFFFFFFFu;
  uint32_t VersionLS = 0xFFFFFFFFu;
};

// Where LastURL, LastDate and LastTime live in the registry store.
class TLastURLEntry {
public:
  bool Save = false;
  std::string Key;
  std::string Section;
  TLastURLReg RegRoot = lurLOCALUSER;
};

// The optional HTTP POST that reports a finished update.
class TPostUpdateInfo {
public:
  std::string Server;
  std::string Action;
  std::string Data;  // the request body, sent unchanged
  bool Enabled = false;
  std::string PostResult;  // the server's reply
};

// Companion component of the patch step.
class TVudIvazozUtility {
public:
  bool ShowWindow = false;
  bool ShowAnimation = false;
  std::string StatusMessage;
  std::string StatusCaption;
};

class TVudIvazoz {
public:
  TVudIvazoz();
  virtual ~TVudIvazoz();
  TVudIvazoz(const TVudIvazoz&) = delete;
  TVudIvazoz& operator=(const TVudIvazoz&) = delete;

  // ---- Published properties ----
  std::string Agent = "TVudIvazoz";
  bool ApplyPatch = false;
  TVudIvazozAuthentication Authenticate = waNever;
  bool AutoRestart = true;
  TVudIvazozCertCheck CertCheck = ccEnable;
  std::string DateFormat = "dd/mm/yyyy";
  char DateSeparator = '/';
  bool ExtractCAB = false;
  bool ExistingConnection = false;
  bool ForceUpdate = false;
  std::string FTPDirectory;
  bool FTPPassive = false;
  std::string Host;
  bool HTTPKeepAliveAuthentication = false;
  bool KeepIntermediateFiles = false;
  std::string LanguageID;
  bool Logging = false;
  TLastURLEntry LastURLEntry;
  std::string Password;
  int Port = 21;
  TPostUpdateInfo PostUpdateInfo;
  // The minisign public keys updates are signed with (Base64 lines or .pub file texts; several
  // while the publisher moves to a new key). Set, every control file must carry a valid
  // signature by one of them at its address + ".minisig", naming the control file and neither
  // expired nor older than the last one accepted; its texts and files must be bound to it by
  // sha256 and size, and a release is placed only once all of its files are there and whole.
  // Empty = off.
  std::string PublicKey;
  // Keys given up by their publisher (same forms as PublicKey): a control file signed with one
  // is refused (981) even when PublicKey lists it.
  std::string RevokedKey;
  // Set, an update taken without a PublicKey must come wholly over HTTPS with verified
  // certificates (the control file, its texts, its files); any other is refused before it is
  // fetched (message 987). Not set, such an update is taken and 987 only says so.
  bool RequireTrust = false;
  // The Unix time of the program's own release: a control file signed before it cannot be newer
  // than what is installed, so it is taken as nothing newer (message 988). 0 = none.
  long long ProgramReleaseTime = 0;
  // The product and channel this program takes signed releases of: a control file whose
  // trusted comment names another (product:, channel:) is refused (992, 993). Empty = no product
  // held. A control file signed without product: stands for the product its [application]
  // appname names, on the channel "stable" only.
  std::string Product;
  std::string Channel = "stable";
  // The application's folder: the record of the last signed release placed there is kept in it
  // (signed-release.ini), so that the freshness floor outlives the user's own store. "" = none.
  std::string AppFolder;
  // The largest control file taken; a larger one is refused before it is read (message 986).
  int64_t MaxControlFileSize = int64_t{1} << 20;
  std::string Proxy;
  std::string ProxyUserID;
  std::string ProxyPassword;
  bool ShowDownloadProgress = false;
  std::string Signature = "VudIvazoz";
  bool SignatureCheck = false;
  // Seconds the updater watches the restarted program; when it dies with a non-zero status
  // or a signal in that time, the updater rolls back and starts the old version. 0 = off.
  int StartCheck = 0;
  std::string TempDirectory = ".";
  std::string TimeFormat = "hh:nn";
  char TimeSeparator = ':';
  int TimeOut = 0;         // connect time-out in ms, applied when above 0
  int ReceiveTimeOut = 0;  // receive time-out in ms, applied when above 0
  // The largest file a transfer takes: a longer one fails like a body shorter than announced.
  int64_t MaxDownloadSize = int64_t{4} << 30;
  // Fewer bytes a second over a whole receive time-out is a stalled transfer; 0 = no floor.
  int MinDownloadRate = 1024;
  // Seconds one transfer may take in all, however steadily it goes (message 989); 0 = no limit.
  int MaxDownloadTime = 0;
  // Seconds the transfers of a whole run, from StartConnection to StopConnection, may take in
  // all: the one under way when they are spent fails (message 989). 0 = no limit.
  int MaxRunTime = 0;
  TVudIvazozType UpdateType = httpUpdate;
  TVudIvazozConnect UpdateConnect = wucNoConnect;
  TVudIvazozUpdate UpdateUpdate = wuuPromptOnce;
  std::string URL;
  bool HideURLInLogFile = false;
  std::string UserID;
  bool UseCRC32 = false;
  bool UseWinTempDir = true;
  TVudIvazozUtility* Utility = nullptr;  // not owned
  TVudIvazozVersionCheck VersionCheck = vcUpdateOnly;

  // Setting the name also sets the process-wide log file name.
  const std::string& LogFileName() const { return FLogFileName; }
  void SetLogFileName(const std::string& name);
  // The engine's own version, always "2.3.0.1".
  std::string Version() const;

  // Clears Utility when that component goes away.
  void Notification(const TVudIvazozUtility* removed);

  // The user interface the engine talks through; a silent one unless another is set. Not owned.
  IVudUserInterface& UserInterface() const { return *FUserInterface; }
  void SetUserInterface(IVudUserInterface* ui);

  // ---- Read-only run state ----
  const std::string& ControlFileName() const { return FControlFileName; }
  // The control file this run accepted, parsed once from the very bytes that were verified;
  // empty before one is accepted. Every step reads it here, never again from a path that
  // another process could write meanwhile.
  const TIniFile& ControlFile() const;
  TDateTime NewVersionDate() const { return FNewVersionDate; }
  TDateTime CurVersionDate() const { return FCurVersionDate; }
  const std::string& CurVersionInfo() const { return FCurVersionInfo; }
  const std::string& NewVersionInfo() const { return FNewVersionInfo; }
  const std::string& UpdateDescription() const { return FUpdateDescription; }
  bool Cancelled() const { return FCancelled; }
  bool InProgress() const { return FInProgress; }
  bool AppNeedsRestart() const { return FAppClose && !FCancelled && FAppCompsIncluded; }
  bool AppSilentRestart() const { return FSilentRestart; }
  TInternetSession* HintConnect() const { return FHintConnect.get(); }
  // The message that refused the current update for want of trust (927, 980 to 991), 0 when
  // none did. The update stops there: nothing of it is placed or run.
  int TrustRefusal() const { return FTrustRefusal; }
  // Why the last transfer failed.
  TTransferFailure TransferFailure() const { return FTransferFailure; }
  // When the signature of the accepted control file ends (its expires:); none when it names no
  // end or no signed control file was accepted.
  std::optional<long long> ReleaseExpires() const { return FReleaseExpires; }
  TFileList& FileList() { return FFileList; }
  const TFileList& FileList() const { return FFileList; }
  bool UACEnabled() const { return true; }

  // ---- Events ----
  std::function<void(TVudIvazoz& Sender, const std::string& StatusStr, int StatusCode, int ErrCode)>
      OnStatus;
  // Raised by LogStatus right after OnStatus, with the message number as well.
  std::function<void(TVudIvazoz& Sender, int Id, const std::string& StatusStr, int StatusCode,
                     int ErrCode)>
      OnNumberedStatus;
  std::function<void(TVudIvazoz& Sender, const std::string& FileName, int64_t Pos, int64_t Size)>
      OnFileProgress;
  std::function<void(TVudIvazoz& Sender, bool& Cancel)> OnProgressCancel;
  std::function<void(TVudIvazoz& Sender, const std::string& FileName)> OnFileDownloaded;
  std::function<void(TInternetSession* hfile, const std::string& url, const std::string& tgt,
                     bool& uncompress, bool& handled, bool& success)>
      OnBeforeUrlToFile;
  std::function<void(TVudIvazoz& Sender, const std::string& URL, std::string& FName)>
      OnFileNameFromURL;
  std::function<void(TVudIvazoz& Sender, int FileIdx, const std::string& FileDescription,
                     std::string& URL)>
      OnBeforeFileDownload;
  std::function<void(TVudIvazoz& Sender, std::string& AppParams)> OnSetAppParams;
  std::function<void(TVudIvazoz& Sender, std::string& Path)> OnConvertPrefix;
  std::function<void(TVudIvazoz& Sender, const std::string& Msg, const std::string& Param,
                     bool& Allow)>
      OnCustomValidate;
  std::function<void(TVudIvazoz& Sender, const std::string& Msg, const std::string& Param)>
      OnCustomProcess;
  std::function<void(TVudIvazoz& Sender, std::string& AppParams)> OnSetAppParamBefore;
  std::function<void(TVudIvazoz& Sender, std::string& AppParams)> OnSetAppParamAfter;
  // The handler may change the text (NewWhatsNew returns it changed); Res is a TTextAnswer.
  std::function<void(TVudIvazoz& Sender, std::vector<std::string>& Text, int& Res)>
      OnDownloadedWhatsNew;
  std::function<void(TVudIvazoz& Sender, std::vector<std::string>& Text, int& Res)>
      OnDownloadedEULA;
  std::function<void(TVudIvazoz& Sender, const std::string& NewVersion,
                     const std::string& LocalVersion, bool& IsNew)>
      OnFileVersionCheck;
  std::function<void(TVudIvazoz& Sender, std::vector<std::string>& List)> OnGetFileList;
  std::function<void(TVudIvazoz& Sender, bool& AllowPost)> OnBeforePost;
  std::function<void(TVudIvazoz& Sender, bool& AllowPostResult)> OnProcessPostResult;
  std::function<void(TVudIvazoz& Sender)> OnSuccess;
  std::function<void(TVudIvazoz& Sender)> OnThreadUpdateDone;
  std::function<void(TVudIvazoz& Sender, bool& Allow)> OnAppRestart;
  std::function<void(TVudIvazoz& Sender)> OnAppDoClose;
  std::function<void(TVudIvazoz& Sender, const std::string& Action)> OnProgress;

  // ---- Virtual operations, in slot order ----
  // The what's-new and licence texts (update/actions/): 0 accepted, -1 refused. A stream is
  // the text's bytes as fetched.
  virtual int ShowWhatsNew(const std::string& Stream);
  virtual int ShowEULA(const std::string& Stream);
  virtual void LogStatus(int Id, const std::string& Text, int Status, int Error);
  // Writes the updater "dezaziz.exe" into the staging folder from the program's packed copy
  // (update/files/); throws when the program carries none or it cannot be written.
  virtual void ExtractUpdater();
  // Writes the patch tool "patcher.exe" to the staging folder (UseWinTempDir) or the current
  // folder from the program's packed copy; nothing when it carries none (update/files/).
  virtual void ExtractPatcher();
  // True when LocalFile needs the update. After a version comparison both texts are rewritten
  // to the compared versions.
  virtual bool CheckFile(std::string& NewVersion, std::string& LocalFile, int Size, int Checksum);

  virtual void DoFileProgress(const std::string& FileName, int64_t Pos, int64_t Size);  // transfer/
  virtual void DoProgressCancel(bool& Cancel);                                          // transfer/
  virtual void DoSetAppParamBefore(std::string& Params);                                // actions/
  virtual void DoSetAppParamAfter(std::string& Params);                                 // actions/
  virtual void CustomProcess(const std::string& fn);                                    // transfer/
  // Hands over to the updater, which replaces the application's components once it has ended
  // and starts it again (update/files/).
  virtual void DoRestart();
  // Whether this user can write the application folder (the current folder) (update/files/).
  // Asked on the wizard's version page and before the handoff.
  virtual TAppFolderRights AppFolderRights() const;
  // Transfer layer (update/transfer/)
  virtual int StartConnection();
  virtual int StopConnection();
  virtual int FTPConnect();
  // End of the transfer layer block

  virtual std::string GetControlFileURL();
  virtual int GetControlFile();
  virtual int DoVersionCheck();
  // Control-file actions before the download: 0 to go on, -1 to stop (update/actions/).
  virtual int HandleActions();
  // The what's-new and licence texts of the control file, fetched; none when the control file
  // names none or the fetch failed.
  virtual std::optional<std::vector<std::string>> GetWhatsNew();
  virtual std::optional<std::string> GetWhatsNewStream();
  virtual std::optional<std::vector<std::string>> GetEULA();
  virtual std::optional<std::string> GetEULAStream();
  virtual std::string GetOSVersion();
  virtual std::string GetIDE();
  virtual std::string GetIEVersion();
  virtual std::string GetInstalledIDEs();
  // File list (update/files/): fills FileList() from the control file's file sections and
  // returns the count announced; drops the files the installed copies make unnecessary (0, or
  // -1 when none is left).
  virtual int GetFileDetails();
  virtual int ProcessFileDetails();
  // Fetches the listed files (asking first as UpdateUpdate says) and post-processes each:
  // 0 when every attempted download succeeded, -1 when one failed.
  virtual int GetFileUpdates();
  // The folder for one placeholder name (upper case, without braces), ready to be followed by
  // '/' and a name.
  virtual std::string ConvertPrefix(const std::string& prefix);

  // ---- Other public operations ----
  // The whole run (update/run/). InitPath: the current folder becomes the executable's first.
  void DoUpdate(bool InitPath = true);
  // The same run on a worker thread; returns at once. ThreadDone follows on the user-interface
  // thread (UserInterface().PostToUiThread).
  void DoThreadUpdate(bool InitPath = true);
  void ThreadDone();
  // Short runs: is a newer release there; the what's-new text of a newer release.
  bool NewVersionAvailable(bool InitPath);
  std::optional<std::vector<std::string>> NewWhatsNew(bool showdialog);

  // Control-file actions after the download: 0, or -1 when cancelled or the post's result was
  // refused (update/actions/).
  int UpdateActions();
  void ShowHTMLDialog(const std::string& s);

  // Post-processing of one downloaded file F in folder D (update/files/): moved to its target,
  // expanded, extracted or applied as a patch, as a file of the release being placed (a release
  // of its own when none is). False, reported, when it could not be placed: the release is then
  // to be put back.
  bool PostProcessDownload(const std::string& F, const std::string& D, const std::string& TargetDir,
                           bool Compressed, const std::string& LocalVersion);
  // Runs the command line (no shell) and waits for it; true when it ended with exit code 0.
  // With `animation`, the user interface shows a status window meanwhile.
  bool ExecAndWait(const std::string& command, bool showWindow, bool animation,
                   const std::string& caption, const std::string& message);

  void Cancel() { FCancelled = true; }
  // The staging folder's lock, taken by a caller that waited for it itself (the wizard, away
  // from its user-interface thread): the next release holds it instead of waiting for it. A
  // release refused before it opens gives it up.
  void GiveStagingLock(std::unique_ptr<TStagingLock> lock);
  // A release still open (its components waiting for a restart that did not come) is put back
  // and the staging folder given up: the caller is done with this run.
  void EndOpenRelease();
  void DoSuccess();
  // Reports the calling thread's last system error (see update/SystemError.h) as message 976.
  void Error();
  // The staging folder, with a trailing '/': TempDirectory, or with UseWinTempDir this user's
  // private folder in the system temporary folder (throws std::runtime_error when none can be
  // had).
  std::string WinTempDir() const;
  // The process's file-creation mask, read once per engine: new targets get their usual mode.
  unsigned FileCreationMask();

  std::string ExpandPlaceholders(const std::string& path);

  TDateTime ParseDateTime(const std::string& date, const std::string& time) const;
  static TVudVersion ParseVersion(const std::string& text);
  static std::string FormatVersion(const TVudVersion& version);
  TVudVersion GetFileVersion(const std::string& FileName) const;
  static int32_t FileCRC32(const std::string& path);
  static int32_t FileByteSum(const std::string& path);
  static int32_t FileSize32(const std::string& path);

  void AddToLog(const std::string& s);
  TDateTime UpdateDateGet();
  void UpdateDatePut(TDateTime dt);
  std::string URLGet();
  void URLPut(const std::string& url);
  void DoPostUpdateInfo();

  // Transfer layer (update/transfer/)
  bool URLGetFile(TInternetSession* hfile, const std::string& url, const std::string& tgt,
                  bool uncompress);
  std::string URLtoFile(const std::string& url);
  static std::string URLToDomain(const std::string& url);
  static std::string MakeProxyUrl(const std::string& url, const std::string& proxyuser,
                                  const std::string& proxypwd);
  bool Connected() const;
  int ConnectionType() const;
  void HangUp();
  // End of the transfer layer block

  // URLGetFile holding the fetched bytes to `check`: a file that breaks it is removed and
  // replaces nothing; TransferFailure tells why (update/transfer/).
  bool URLGetFileChecked(TInternetSession* hfile, const std::string& url, const std::string& tgt,
                         bool uncompress, const TTransferCheck& check);
  // Whether `url` is fetched over HTTPS with its certificate verified.
  bool VerifiedHttps(const std::string& url) const;

protected:
  // The steps of URLGetFileChecked (update/transfer/): the application's own handler, a
  // local copy, opening an FTP or HTTP download (with the login it may ask), receiving its
  // bytes against their checks, and putting them in place. Each reports what went wrong.
  struct TDownload;
  struct TReceipt;
  std::optional<bool> FetchThroughHandler(TInternetSession* hfile, const std::string& tgt,
                                          bool uncompress, TDownload& download);
  bool OpenDownload(TInternetSession* hfile, TDownload& download);
  bool OpenFtpDownload(TInternetSession* hfile, TDownload& download);
  bool OpenHttpDownload(TInternetSession* hfile, TDownload& download);
  bool AskLogin(const std::string& caption);
  TReceipt ReceiveBody(TDownload& download, TTemporaryFile& temporary);
  bool ReceiveWithChecks(TDownload& download, TTemporaryFile& temporary);
  bool PlaceDownload(TDownload& download, TTemporaryFile& temporary, bool uncompress);

  // Signed control files (update/trust/). With PublicKey set: fetches the signature of the
  // control file's `bytes` fetched from `address` (at SignatureAddress(address), the same
  // transport), verifies it with the key it names, holds its trusted comment to the control
  // file's name, the clock, its expiry, Product and Channel, and refuses a timestamp older than
  // the freshness floor of that product and channel, whichever trusted key signed what set it
  // (the user's record, and the install's in AppFolder), and one that names no product once a
  // release naming it was taken; records a newer one, never later than the clock. 0 when
  // accepted; 988 (reported, no error) when it was signed before
  // ProgramReleaseTime; else the number of the refusal it reported.
  int AcceptSignedControlFile(const std::string& address, const std::string& bytes,
                              const TIniFile& parsed);
  // Without a key: 0 when the release may be taken on its transport's word, 987 when one of
  // its addresses is no verified HTTPS and RequireTrust refuses it (reported either way).
  int AcceptUnsignedControlFile(const std::string& address, const TIniFile& parsed);
  // The control file's bytes, fetched into a folder of this run's own and read there once
  // (update/transfer/); then left at ControlFileName for the application. None when it could
  // not be had (TransferFailure tells why).
  std::optional<std::string> FetchControlFile(const std::string& address);
  // False, reporting 987, when RequireTrust forbids fetching `url` without a key.
  bool TransportAllowed(const std::string& url);
  // The freshness floor the user's store keeps for `product` and `channel` (under
  // SignedReleases of the date store's key when LastURLEntry names one, whatever Save says: it
  // guards against replays, not a preference; else of the current user's Software\TVudIvazoz),
  // with what earlier versions kept per signing key for the control file `name`
  // (update/log/). Put records the floor, and that the channel is bound when the record says
  // so (a mark never taken back); false when it cannot be written.
  TReleaseFloor UserReleaseFloorGet(const std::string& product, const std::string& channel,
                                    const std::string& name);
  bool UserReleaseFloorPut(const TReleaseRecord& record);
  // Holds `release`, as signed (its Time the signed moment, Bound when it names its product),
  // to the floor of its product and channel and raises the floor to it (no later than `now`).
  // Once a release bound to its product was taken, one that names no product no longer is.
  // False, refused and reported, when it is older, unbound after a bound one, or cannot be
  // recorded.
  bool AcceptReleaseTime(const TReleaseRecord& release, const std::string& name, long long now);
  // Ends the current update for want of trust: reports `id` and keeps it as TrustRefusal.
  void RefuseForTrust(int id, const std::string& text);
  // A what's-new or licence text named in `section` (update/actions/): held to the sha256 and
  // size the section gives, and never over KMaxTextSize. With PublicKey both are required, and
  // a text that is not bound or not as given refuses the release (990). None when it cannot be
  // had.
  std::optional<std::string> FetchText(const std::string& section, const std::string& address);

  // Transfer layer state (update/transfer/)
  std::shared_ptr<TInternetSession> FHint;         // root session; none when closed
  std::shared_ptr<TInternetSession> FHintConnect;  // FTP connection, or FHint for HTTP
  bool FDialed = false;
  bool FFTPDirSet = false;
  bool FInProgress = false;
  std::atomic<bool> FCancelled{false};
  bool FProgressForm = false;  // the run keeps a progress window (UserInterface().Progress*)
  TTransferFailure FTransferFailure = tfNone;
  // When the transfer in progress must have ended (MaxDownloadTime); none between transfers.
  std::optional<std::chrono::steady_clock::time_point> FTransferDeadline;
  // The transfer time the run has left (MaxRunTime); none outside a run.
  std::optional<std::chrono::steady_clock::duration> FRunTimeLeft;
  std::optional<unsigned> FFileCreationMask;
  // End of the transfer layer state

  // The release being placed (update/files/): opened before its first download, holding the
  // staging folder; settled when its files are placed, or handed over to the updater.
  std::unique_ptr<TReleasePlacement> FRelease;
  std::unique_ptr<TStagingLock> FGivenLock;
  // Locks the staging folder for a new release (putting back one never handed over).
  void OpenRelease();
  // Reports why a file could not be placed (message 1001); false.
  bool PlacementFailed(const std::string& text, int error);
  // Places the install's record of the accepted signed release as a file of the release;
  // false when it cannot be (reported).
  bool PlaceInstallRecord();
  // After the placements: a release with a failure is put back and refused whole (message
  // 1002); one whose components wait for the updater stays open for DoRestart; any other is
  // committed. True when its files stay.
  bool SettleRelease(bool placed);
  // Puts the release back, when one is open: the handoff did not happen.
  void RollBackRelease(const std::string& why);
  // PostProcessDownload of a file whose SHA-256 the control file gives (`sha256`, "" none): a
  // file placed as it is must have it as it is copied into place, whatever became of the file
  // since it was checked.
  bool PlaceReleaseFile(const std::string& F, const std::string& D, const std::string& TargetDir,
                        bool Compressed, const std::string& LocalVersion,
                        const std::string& sha256);
  bool PlaceDownload(const std::string& F, const std::string& D, const std::string& TargetDir,
                     bool Compressed, const std::string& LocalVersion, const std::string& sha256);
  // Places `from` at `to` as a file of the release, held to `sha256` when one is given.
  bool PlaceStaged(const std::string& from, const std::string& to, const std::string& sha256);
  // A file of a release fetched whole, waiting until all of them are.
  struct TStagedFile {
    std::string Name;
    std::string Folder;
    TFileDescription Item;
  };
  // The steps of GetFileUpdates: fetches each listed file into `staging` ("" where the run
  // fetches it otherwise); a file of a release fetched whole waits in `staged`, any other is
  // placed as it comes (`placed` false once one cannot be). -1 when a file could not be fetched.
  int FetchListedFiles(bool signedRelease, bool wholeRelease, const std::string& staging,
                       std::vector<TStagedFile>& staged, bool& placed);
  // Fetches one listed file, or takes the staged copy proven to be it, into `folder` under the
  // name it is listed with; `url` is the address a handler may have changed.
  bool FetchListedFile(const TFileDescription& item, std::string& url, const std::string& folder,
                       bool wholeRelease);
  // A file fetched, placed as the kind of file it is; a component waits for the updater.
  bool DispatchFetched(const std::string& name, const std::string& folder,
                       const TFileDescription& item);
  // Places the files of a release fetched whole once all are on the disk, out of their own
  // staging folder when `ownStaging`: 0, or -1 when the release was put back.
  int PlaceWholeRelease(const std::vector<TStagedFile>& staged, bool ownStaging);
  bool ExpandIntoCurrentFolder(const std::string& location, const std::string& unexpanded);
  // Refuses, before anything is fetched, a signed release with a file not bound to it, a
  // release two of whose files land on one target, or one that names a folder this user cannot
  // write; false when refused (reported).
  bool ReleaseAllowed(bool signedRelease, bool wholeRelease);
  bool ReleaseTargetsAllowed(bool wholeRelease);

  int FTrustRefusal = 0;
  // The signed release accepted by this run: what its record in AppFolder will say.
  std::optional<TReleaseRecord> FAcceptedRelease;
  std::optional<long long> FReleaseExpires;
  // A release refused whole: nothing more of it is fetched, placed or run.
  bool FReleaseRefused = false;

  std::string FLogFileName;
  IVudUserInterface* FUserInterface;
  std::unique_ptr<TSilentUserInterface> FSilentUserInterface;

  TFileList FFileList;
  std::string FControlFileName;
  std::shared_ptr<const TIniFile> FControlFile;
  TDateTime FNewVersionDate = 0;
  TDateTime FCurVersionDate = 0;
  std::string FCurVersionInfo;
  std::string FNewVersionInfo;
  std::string FUpdateDescription;

  bool FSaveUpdate = false;  // the date store is in use
  std::string FAppName;
  std::string FAppParam;
  std::string FAppComps;
  bool FAppClose = false;
  bool FAppCompsIncluded = false;
  bool FSilentRestart = false;
  std::string FLocalFileDateCheck;  // installed file whose date stands for the release

  // Whether the downloaded file F is one of the application's components, which wait in the
  // staging folder for the updater; marks the run as including one.
  bool IsApplicationComponent(const std::string& F);

  // Threaded run (update/run/)
  // The steps of DoUpdate after StartConnection.
  void RunConnected();
  std::atomic<bool> FThreaded{false};
  std::thread FThread;  // the worker of the last DoThreadUpdate, joined before the next
  // Expires with the engine, so a ThreadDone still queued for the user-interface thread
  // never reaches a destroyed engine.
  std::shared_ptr<int> FAliveToken = std::make_shared<int>(0);
};

// The process-wide log file name: the last LogFileName set by any engine.
std::string ProcessLogFileName();

}  // namespace vyn
