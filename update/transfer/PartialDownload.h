#pragma once
// An HTTP download whose server gives the file a validator (a strong ETag, else the
// Last-Modified date) is written under a name taken from its address in the staging folder,
// with the validator beside it. A transfer cut short keeps both, so that the next try asks only
// for the rest, and only of the same file: a server that ignores ranges, or whose file has
// changed, sends it whole. A transfer holds a lock on its file; another one of the same address
// meanwhile (a second process) writes a temporary file of its own, as if nothing were kept. An
// answer without a validator could never be resumed: nothing is made for it in the staging
// folder. It goes into an unnamed file beside its target, or over the kept bytes' file when one
// was already held.

#include <cstdint>
#include <string>

#include "platform/FileDescriptor.h"
#include "update/transfer/TransferTemporary.h"

namespace vyn {

class TInternetRequest;

// What a response means for the bytes kept from an earlier try.
enum class TRangeAnswer {
  raWhole,     // the whole file (or an error the caller reports): written from the start
  raRest,      // the rest of the same file: written after the kept bytes
  raAskAgain,  // a range that does not continue them: they are dropped, ask for the whole file
  raRefused,   // a part the server sent without being asked: never to be taken for the file
};

class TPartialDownload {
public:
  TPartialDownload(const std::string& folder, const std::string& url);
  ~TPartialDownload();
  TPartialDownload(const TPartialDownload&) = delete;
  TPartialDownload& operator=(const TPartialDownload&) = delete;

  // The header lines that ask for the rest of the kept bytes' file ("" when nothing is kept).
  std::string RangeHeaders() const;
  // What the response means; a range that does not continue the kept bytes drops them.
  TRangeAnswer Answer(const TInternetRequest& request);

  // The size of the whole file and the bytes it already has, once the answer is taken.
  int64_t WholeSize(const TInternetRequest& request) const;
  int64_t ResumedBytes() const { return FResumed ? FKept : 0; }

  // The file the answer is written to: after the kept bytes for the rest, else from the start.
  // An unnamed file in `targetFolder` when no file is held: the answer has no validator and
  // nothing was kept, or another transfer holds the file. The answer's validator is noted
  // first, so that a transfer cut short at any moment can go on.
  TTemporaryFile Open(const TInternetRequest& request, const std::string& targetFolder,
                      bool hashed);

  // After a transfer cut short: true when its bytes are kept for the next try (the server gave
  // a validator); otherwise the caller discards them.
  bool KeepForNextTry() const;
  // The bytes are gone (in place, or discarded): so is their validator.
  void Forget();

private:
  // Opens and locks the file at FPath, made when `create`; false when it is missing (FMissing)
  // or another transfer holds it.
  bool Hold(bool create);
  // A 206 for exactly the rest of the kept bytes' file, with their validator.
  bool Continues(const TInternetRequest& request);

  std::string FFolder;
  std::string FPath;
  TFileDescriptor FLock;  // the file at FPath, locked; none when missing or another has it
  bool FMissing = false;  // there was no file at FPath: nothing kept
  std::string FValidatorPath;
  std::string FValidator;  // of the kept bytes; "" when nothing can be resumed
  int64_t FSize = 0;       // of the locked file when it was opened
  bool FValidatorOnDisk = false;
  bool FGone = false;  // the locked file's bytes are in place or discarded
  int64_t FKept = 0;
  int64_t FWhole = 0;  // the size a continuing answer gives the whole file
  bool FResumed = false;
  bool FNamed = false;  // the answer being written carries a validator
};

}  // namespace vyn
