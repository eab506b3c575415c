// patcher.exe [-v] [--max-size BYTES] PATCH TARGET [ignored words]: applies the delta PATCH to
// the file TARGET, which may become at most BYTES long (by default sixteen times its size, and
// at least 16 MiB). Words after TARGET are ignored: the updater passes its redirection text on
// as arguments.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "patcher/PatchApply.h"
#include "patcher/PatchError.h"

namespace {
constexpr int KExitFailed = 1;
constexpr int KExitUsage = 2;

std::optional<uint64_t> PositiveSize(const std::string& text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value == 0) return std::nullopt;
  return value;
}
}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool verbose = false;
  uint64_t maxResult = 0;
  for (; first < argc; ++first) {
    const std::string option = argv[first];
    if (option == "-v") {
      verbose = true;
    } else if (option == "--max-size" && first + 1 < argc) {
      const std::optional<uint64_t> size = PositiveSize(argv[++first]);
      if (!size) {
        std::fputs("patcher.exe: --max-size takes a number of bytes\n", stderr);
        return KExitUsage;
      }
      maxResult = *size;
    } else {
      break;
    }
  }
  if (argc - first < 2) {
    std::fputs("Usage: patcher.exe [-v] [--max-size BYTES] PATCH TARGET\n", stderr);
    return KExitUsage;
  }
  const std::string patch = argv[first];
  const std::string target = argv[first + 1];
  try {
    const vyn::patcher::TPatchSizes sizes = vyn::patcher::ApplyPatch(patch, target, maxResult);
    if (verbose)
      std::printf(
          "patcher.exe: patched %s with %s: %llu bytes before, patch %llu bytes, %llu "
          "bytes after\n",
          target.c_str(), patch.c_str(), static_cast<unsigned long long>(sizes.Reference),
          static_cast<unsigned long long>(sizes.Patch),
          static_cast<unsigned long long>(sizes.Result));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "patcher.exe: %s not patched: %s\n", target.c_str(), e.what());
    if (verbose) std::printf("patcher.exe: %s not patched: %s\n", target.c_str(), e.what());
  }
  return KExitFailed;
}
