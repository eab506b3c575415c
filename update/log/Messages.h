#pragma once
// The engine's numbered message table (909 to 991, and 18 for a started program) and its
// formatting. Every message has a name here that keeps its number: the numbers are what the log
// file, `OnStatus` and the command line show, so they never change.

#include <string>

namespace vyn {

enum TMessage : int {
  // A started program's command line, outside the numbered range.
  msgExec = 18,
  // Local copies and HTTP transfers; 908 has no text (a size that differs from Content-Length).
  msgSizeMismatch = 908,
  msgDownloadUpdateFile = 909,
  msgDownloadUpdateFiles = 910,
  msgShutdownToUpdate = 911,
  msgEqualSourceAndTarget = 912,
  msgSourceNotFound = 913,
  msgZeroLengthSource = 914,
  msgDownload = 915,
  msgHttpStatus = 916,
  msgFileNotFound = 917,
  // The Internet connection and the FTP host.
  msgCheckingConnection = 918,
  msgPromptNewConnection = 919,
  msgOpeningConnection = 920,
  msgFoundOpenConnection = 921,
  msgCannotOpenConnection = 922,
  msgConnectToHost = 923,
  msgCannotConnectFtp = 924,
  // The control file and the version check.
  msgControlFileNotFound = 925,
  msgControlFileFound = 926,
  msgInvalidSignature = 927,
  msgDateUpdateFound = 928,
  msgNewVersionFound = 929,
  msgNoNewVersion = 930,
  msgChecksumUpdateFound = 931,
  msgSizeUpdateFound = 932,
  msgVersionUpdateFound = 933,
  // Actions, texts and the file list.
  msgFoundMessage = 934,
  msgFoundHtmlDialog = 935,
  msgFoundQuery = 936,
  msgFoundWhatsNew = 937,
  msgWhatsNewNotAccepted = 938,
  msgFoundLicense = 939,
  msgLicenseNotAccepted = 940,
  msgFoundRedirection = 941,
  msgFoundShowUrl = 942,
  msgFoundFileUpdate = 943,
  msgVersionCheck = 944,
  msgDownloadUpdate = 945,
  msgCannotDownload = 946,
  msgCabinetError = 947,
  msgControlFileDone = 948,
  // Closing, the restart handoff, the report to the server and the login.
  msgClosedConnection = 949,
  msgSpawnUpdaterFailed = 950,
  msgPostConnectFailed = 951,
  msgPostResourceFailed = 952,
  msgDialupFailed = 953,
  msgClosedFtp = 954,
  msgDisconnectDialup = 955,
  msgAuthCancelled = 956,
  msgAuthFailed = 957,
  msgSpawn = 958,
  msgRestartInFolder = 959,
  msgThreadedUpdateDone = 960,
  msgRestartAfterThreaded = 961,
  msgApplicationComponent = 962,
  msgStartUpdater = 963,
  msgCancelled = 964,
  // Cabinets, the run's opening lines, files and system errors.
  msgExtractCabinet = 965,
  msgOsVersion = 966,
  msgIeVersion = 967,
  msgStartUpdate = 968,
  msgCompiler = 969,
  msgInstalledIdes = 970,
  msgProcessingFile = 971,
  msgCannotDelete = 972,
  msgCannotRename = 973,
  msgChangeFtpFolder = 974,
  msgCannotChangeFtpFolder = 975,
  msgSystemError = 976,
  msgDownloading = 977,
  msgDownloadingTitle = 978,
  msgFileCountOutOfRange = 979,
  // Trust: a release refused for want of a signature, freshness or a bound text.
  msgSignatureNotFound = 980,
  msgUnknownKey = 981,
  msgOlderThanAccepted = 982,
  msgExpired = 983,
  msgSignedInFuture = 984,
  msgSignedForAnotherFile = 985,
  msgControlFileTooLarge = 986,
  msgNotTrusted = 987,
  msgOlderThanProgram = 988,
  msgTimeLimit = 989,
  msgTextRefused = 990,
  msgReleaseIncomplete = 991,
  msgSignedForAnotherProduct = 992,
  msgSignedForAnotherChannel = 993,
  // Not a refusal: the record is rebuilt from the other one (refused only when it cannot be).
  msgReleaseRecordDamaged = 994,
  msgControlFileStalled = 995,
  // A release placed as one: a file that could not be placed puts every file back.
  msgCannotPlace = 1001,
  msgReleaseRolledBack = 1002,
  msgSameTarget = 1003,
  msgTargetNotWritable = 1004,
  msgWaitingForUpdate = 1005,
};

// The table text of `id`; "" for a number without a text (908 among them).
const std::string& MessageText(int id);
// The text with its "%s" replaced by `argument`; a text without "%s" ignores the argument.
std::string FormatMessage(int id, const std::string& argument);

}  // namespace vyn
