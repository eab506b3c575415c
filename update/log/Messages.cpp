#include "update/log/Messages.h"

#include <map>

namespace vyn {

const std::string& MessageText(int id) {
  static const std::map<int, std::string> table = {
      {msgExec, "Exec: %s"},  // the log entry of a started program, outside the numbered range
      {msgDownloadUpdateFile, "Download update file : "},
      {msgDownloadUpdateFiles, "Download update files ?"},
      {msgShutdownToUpdate, "Shutdown application to update executable files ?"},
      {msgEqualSourceAndTarget, "Equal source and target files : %s"},
      {msgSourceNotFound, "File not found : %s"},
      {msgZeroLengthSource, "Zero length source file : %s"},
      {msgDownload, "Download : %s"},
      {msgHttpStatus, "Http status : %s"},
      {msgFileNotFound, "File not found : %s"},
      {msgCheckingConnection, "Checking for Internet connection"},
      {msgPromptNewConnection, "Prompt to open new Internet connection"},
      {msgOpeningConnection, "Opening Internet connection"},
      {msgFoundOpenConnection, "Found open Internet connection"},
      {msgCannotOpenConnection, "Cannot open Internet connection"},
      {msgConnectToHost, "Connect to host : %s"},
      {msgCannotConnectFtp, "Cannot connect to FTP host : %s"},
      {msgControlFileNotFound, "Update control file not found"},
      {msgControlFileFound, "Update control file found"},
      {msgInvalidSignature, "Invalid signature in update control file"},
      {msgDateUpdateFound, "Date based update found"},
      {msgNewVersionFound, "New version found : %s"},
      {msgNoNewVersion, "No new version found"},
      {msgChecksumUpdateFound, "Checksum based update found"},
      {msgSizeUpdateFound, "File size based update found"},
      {msgVersionUpdateFound, "Version based update found"},
      {msgFoundMessage, "Found message instruction"},
      {msgFoundHtmlDialog, "Found HTML dialog instruction"},
      {msgFoundQuery, "Found query instruction"},
      {msgFoundWhatsNew, "Found whatsnew instruction"},
      {msgWhatsNewNotAccepted, "Whatsnew not accepted"},
      {msgFoundLicense, "Found license agreement instruction"},
      {msgLicenseNotAccepted, "License agreement not accepted"},
      {msgFoundRedirection, "Found URL redirection instruction"},
      {msgFoundShowUrl, "Found URL show instruction"},
      {msgFoundFileUpdate, "Found file update instruction"},
      {msgVersionCheck, "Version check : %s"},
      {msgDownloadUpdate, "Download update : %s"},
      {msgCannotDownload, "Cannot download update file : %s"},
      {msgCabinetError, "Error decompressing CAB file : %s"},
      {msgControlFileDone, "Finished processing update control file"},
      {msgClosedConnection, "Closed Internet connection"},
      {msgSpawnUpdaterFailed, "Failed to spawn updater process : %s"},
      {msgPostConnectFailed, "Cannot connect to server for post"},
      {msgPostResourceFailed, "Cannot access resource for post"},
      {msgDialupFailed, "Dialup failed"},
      {msgClosedFtp, "Closed FTP connection"},
      {msgDisconnectDialup, "Disconnect dialup"},
      {msgAuthCancelled, "Authentication cancelled"},
      {msgAuthFailed, "Authentication failed"},
      {msgSpawn, "Spawn %s"},
      {msgRestartInFolder, "Restart app in directory : %s"},
      {msgThreadedUpdateDone, "Threaded update execution done"},
      {msgRestartAfterThreaded, "Restart after threaded update"},
      {msgApplicationComponent, "Found application component : %s"},
      {msgStartUpdater, "Start VudIvazoz process with version : %s"},
      {msgCancelled, "VudIvazoz process cancelled"},
      {msgExtractCabinet, "Extract CAB file : %s"},
      {msgOsVersion, "OS version : %s"},
      {msgIeVersion, "IE version : %s"},
      {msgStartUpdate, "Start update : %s ---------------------------"},
      {msgCompiler, "Compiler : %s"},
      {msgInstalledIdes, "Installed IDEs : %s"},
      {msgProcessingFile, "Processing file : %s"},
      {msgCannotDelete, "Cannot delete file : %s"},
      {msgCannotRename, "Cannot rename file : %s"},
      {msgChangeFtpFolder, "Change FTP directory to : %s"},
      {msgCannotChangeFtpFolder, "Cannot change FTP directory to : %s"},
      {msgSystemError, "System error : %s"},
      {msgDownloading, "Downloading : %s"},
      {msgDownloadingTitle, "Downloading..."},
      {msgFileCountOutOfRange, "File count out of range : %s"},
      {msgSignatureNotFound, "Update control file signature not found : %s"},
      {msgUnknownKey, "Update control file signed by an unknown key : %s"},
      {msgOlderThanAccepted, "Update control file older than the last accepted release : %s"},
      {msgExpired, "Update control file expired : %s"},
      {msgSignedInFuture, "Update control file signed in the future : %s"},
      {msgSignedForAnotherFile, "Update control file signed for another file : %s"},
      {msgControlFileTooLarge, "Update control file too large : %s"},
      {msgNotTrusted, "Update neither signed nor over verified HTTPS : %s"},
      {msgOlderThanProgram, "Update control file older than this program : %s"},
      {msgTimeLimit, "Download time limit reached : %s"},
      {msgTextRefused, "Update text refused : %s"},
      {msgReleaseIncomplete, "Signed release incomplete, no file installed : %s"},
      {msgSignedForAnotherProduct, "Update control file signed for another product : %s"},
      {msgSignedForAnotherChannel, "Update control file signed for another channel : %s"},
      {msgReleaseRecordDamaged, "Record of the last signed release damaged : %s"},
      {msgControlFileStalled, "Update control file stalled : %s"},
      {msgCannotPlace, "Cannot place update file : %s"},
      {msgReleaseRolledBack, "Update rolled back, no file of it installed : %s"},
      {msgSameTarget, "Two update files land on one target : %s"},
      {msgTargetNotWritable, "Cannot write the target folder : %s"},
      {msgWaitingForUpdate, "Waiting for the update running in %s"},
  };
  static const std::string empty;
  const auto it = table.find(id);
  return it == table.end() ? empty : it->second;
}

std::string FormatMessage(int id, const std::string& argument) {
  std::string text = MessageText(id);
  const auto pos = text.find("%s");
  if (pos != std::string::npos) text.replace(pos, 2, argument);
  return text;
}

}  // namespace vyn
