#include "archive/LZExpand.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "archive/MspackSystem.h"
#include "archive/OutputBatch.h"
#include "archive/OutputFile.h"
#include "archive/OutputFolder.h"
#include "platform/FileCreationMode.h"

namespace vyn {

namespace {

struct TDecompressorDeleter {
  void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};
using TDecompressor = std::unique_ptr<msszdd_decompressor, TDecompressorDeleter>;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A letter stored in the header takes the case of the name's last letter: "SETUP.EX_" holding
// 'e' gives "SETUP.EXE", as the name was meant to read.
char InCaseOf(const std::string& stem, char stored) {
  if (!IsLetter(stored)) return stored;
  const auto last = std::find_if(stem.rbegin(), stem.rend(), IsLetter);
  if (last == stem.rend()) return stored;
  const bool upper = *last >= 'A' && *last <= 'Z';
  const char lower = static_cast<char>(stored | 0x20);
  return upper ? static_cast<char>(lower - 'a' + 'A') : lower;
}

// The file name the header gives the expanded data, when it gives a usable one. A header
// without a character (as mscompress writes it) stands for a '_' added to the whole name.
std::optional<std::string> ExpandedName(const std::string& compressed,
                                        const msszddd_header& header) {
  const char stored = header.missing_char;
  if (header.format != MSSZDD_FMT_NORMAL || compressed.empty() || stored == '/' || stored == '\\')
    return std::nullopt;
  std::string expanded = compressed.substr(0, compressed.size() - 1);
  if (stored != '\0')
    expanded += InCaseOf(expanded, stored);
  else if (compressed.back() != '_')
    return std::nullopt;
  if (expanded.empty() || expanded == compressed || expanded == "." || expanded == "..")
    return std::nullopt;
  return expanded;
}

}  // namespace

TLZExpansion ExpandLZFileInto(const std::string& name, const std::string& into) {
  TLZExpansion result;
  int selfTest = MSPACK_ERR_OK;
  MSPACK_SYS_SELFTEST(selfTest);
  if (selfTest != MSPACK_ERR_OK) return result;
  archive::TMspackSystem system;
  const TDecompressor decompressor(mspack_create_szdd_decompressor(&system));
  if (!decompressor) return result;
  msszddd_header* header = decompressor->open(decompressor.get(), name.c_str());
  if (!header) return result;  // missing, unreadable or not SZDD
  const auto closeHeader = [&](msszddd_header* h) { decompressor->close(decompressor.get(), h); };
  const std::unique_ptr<msszddd_header, decltype(closeHeader)> closer(header, closeHeader);
  result.Result = TLZResult::lzFailed;

  const std::size_t slash = name.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string compressed = name.substr(prefix.size());
  const std::optional<std::string> expanded = ExpandedName(compressed, *header);
  if (!expanded) return result;
  TWantedNames wanted;
  wanted.Add(*expanded);
  std::optional<archive::TOutputFolder> folder = archive::TOutputFolder::Open(into, false, &wanted);
  if (!folder) return result;
  // The compressed file itself may be the one that matches without regard to case.
  const std::string target = folder->Resolve(*expanded);
  if (into + target == prefix + compressed) return result;

  // When the mask cannot be read, the narrowest one.
  archive::TOutputFile output(*folder, target, archive::nfBeside, CurrentUmask(077));
  if (!output.IsOpen()) return result;
  const auto length = static_cast<std::uint64_t>(header->length);
  system.SetOutput(output.Handle(), length);
  // A header that declares no data makes an empty file, whatever follows it (mscompress writes
  // a stray byte after the header of an empty file).
  const bool decoded =
      length == 0 ||
      (decompressor->extract(decompressor.get(), header, archive::kOutputName) == MSPACK_ERR_OK &&
       system.OutputWhole() && system.OutputStored() == length);
  if (!decoded || !output.Finish(std::nullopt, system.OutputHead())) return result;
  archive::TOutputBatch placed;
  placed.Add(output, length);
  if (!placed.Place()) return result;
  result.Result = TLZResult::lzExpanded;
  result.Path = into + target;
  return result;
}

std::string ExpandLZFile(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const TLZExpansion expansion =
      ExpandLZFileInto(name, slash == std::string::npos ? "" : name.substr(0, slash + 1));
  if (expansion.Result != TLZResult::lzExpanded) return name;
  // Only now that the expanded file is in place is the compressed one no longer needed.
  unlink(name.c_str());
  return expansion.Path;
}

}  // namespace vyn
