#pragma once
// The file access libmspack's decompressors go through: buffered descriptor I/O in place of
// stdio, reading any file but writing only into the one output handed over for each file (a
// file or memory), and never beyond the length its archive declares.

#include <mspack.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vyn::archive {

// The name to pass to a decompressor's extract(): it stands for the output set by SetOutput.
inline constexpr const char* kOutputName = "<output>";

class TMspackSystem : public mspack_system {
public:
  TMspackSystem();
  TMspackSystem(const TMspackSystem&) = delete;
  TMspackSystem& operator=(const TMspackSystem&) = delete;

  // The next file opened for writing is `handle` (left open); a write past `limit` bytes fails.
  void SetOutput(int handle, std::uint64_t limit);
  // The same, appending to `memory`.
  void SetOutput(std::string& memory, std::uint64_t limit);
  // True when the last output took every byte it was given and no write failed.
  bool OutputWhole() const { return !FWriteFailed; }
  // How many bytes of the last output reached its file.
  std::uint64_t OutputStored() const { return FStored; }
  // Its first bytes (up to four): enough to tell a program or a script.
  std::string_view OutputHead() const {
    return {FHead, static_cast<std::size_t>(std::min<std::uint64_t>(FWritten, sizeof FHead))};
  }

  // For the open and close callbacks: whether `name` stands for the output (once per
  // SetOutput), which is then `handle` or, when that is -1, `memory`; and a failure found
  // when the output was closed.
  bool TakeOutput(const char* name, int& handle, std::string*& memory);
  void OutputFailed() { FWriteFailed = true; }
  // The buffer of the output being written; null when it cannot be had.
  char* OutputBuffer();

private:
  friend struct TMspackFile;
  int FOutput = -1;
  std::string* FMemory = nullptr;
  std::uint64_t FLimit = 0;
  std::uint64_t FWritten = 0;
  std::uint64_t FStored = 0;
  char FHead[4] = {};
  bool FWriteFailed = false;
  std::unique_ptr<char[]> FOutputBuffer;
};

}  // namespace vyn::archive
