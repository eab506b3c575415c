#include "archive/CabinetExtract.h"

#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "archive/CabinetFileTime.h"
#include "archive/CabinetSet.h"
#include "archive/MspackSystem.h"
#include "archive/OutputBatch.h"
#include "archive/OutputFile.h"
#include "archive/OutputTree.h"
#include "archive/StoredName.h"
#include "archive/WriterThread.h"
#include "platform/FileCreationMode.h"
#include "platform/FileData.h"

namespace vyn {

namespace {

using archive::TDecompressed;
using archive::TMspackSystem;
using archive::TOutputBatch;
using archive::TOutputFile;
using archive::TOutputFolder;
using archive::TOutputTree;
using archive::TWriterThread;

struct TDecompressorDeleter {
  void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};
using TDecompressor = std::unique_ptr<mscab_decompressor, TDecompressorDeleter>;

// Each folder is held open while files are written into it; beyond this many the files
// waiting are placed and the folders closed, so that no cabinet runs out of descriptors.
constexpr std::size_t kMaxOpenFolders = 64;

// Writing the files of one cabinet: what every file shares is made once. Files are decompressed
// here and written on the writer's thread, in order.
class TExtraction {
public:
  TExtraction(TMspackSystem& system, mscab_decompressor& decompressor, TOutputTree& tree)
      : FSystem(system), FDecompressor(decompressor), FTree(tree) {}

  bool Extract(mscabd_file& file, const std::vector<std::string>& steps) {
    if (file.length > TWriterThread::kMostWaiting) {
      // Too large to wait in memory: written straight from the decompressor, after the others.
      return FWriter.Drain() && Write(file, steps, nullptr);
    }
    TDecompressed decompressed{&file, &steps, {}};
    decompressed.Data.reserve(file.length);
    FSystem.SetOutput(decompressed.Data, file.length);
    return Decompress(file) && FWriter.Push(std::move(decompressed));
  }

  // Puts the files queued and those still waiting in place; also after a failure, so that
  // every file extracted before it stays.
  bool Finish() {
    const bool written = FWriter.Finish();
    return FWaiting.Place() && written;
  }

private:
  bool Decompress(mscabd_file& file) {
    return FDecompressor.extract(&FDecompressor, &file, archive::kOutputName) == MSPACK_ERR_OK &&
           FSystem.OutputWhole() && FSystem.OutputStored() == file.length;
  }

  // Writes `file` into its place, from `data` when it was decompressed into memory.
  bool Write(mscabd_file& file, const std::vector<std::string>& steps, const std::string* data) {
    if (FTree.OpenFolders() >= kMaxOpenFolders) {
      if (!FWaiting.Place()) return false;
      FTree.CloseFolders();
    }
    TOutputFolder* folder = FTree.FolderOf(steps);
    if (!folder) return false;
    TOutputFile output(*folder, folder->Resolve(steps.back()), archive::nfInPlace, FUmask);
    if (!output.IsOpen()) return false;
    std::string_view head;
    if (data) {
      if (!WriteAll(output.Handle(), *data)) return false;
      head = std::string_view(*data).substr(0, 4);
    } else {
      FSystem.SetOutput(output.Handle(), file.length);
      if (!Decompress(file)) return false;
      head = FSystem.OutputHead();
    }
    if (!output.Finish(FTimes.Of(file), head)) return false;
    if (output.Beside()) {
      FWaiting.Add(output, file.length);
      if (FWaiting.Full()) return FWaiting.Place();
    }
    return true;
  }

  TMspackSystem& FSystem;
  mscab_decompressor& FDecompressor;
  TOutputTree& FTree;
  TOutputBatch FWaiting;
  archive::TCabinetTimes FTimes;
  const unsigned FUmask = CurrentUmask(077);  // when it cannot be read, the narrowest one
  // Last, so that its thread ends before anything it writes with goes.
  TWriterThread FWriter{
      [this](const TDecompressed& file) { return Write(*file.File, *file.Steps, &file.Data); }};
};

}  // namespace

int ExtractCabinet(const std::string& cabinet, const std::string& target) {
  TCabinetOutcome outcome;
  return ExtractCabinet(cabinet, target, outcome);
}

int ExtractCabinet(const std::string& cabinet, const std::string& target,
                   TCabinetOutcome& outcome) {
  outcome = {"", {cabinet}};
  const auto failed = [&outcome](const std::string& why) {
    outcome.Why = why;
    return -1;
  };
  // One at a time, as callers expect of the platform's cabinet routines.
  static std::mutex running;
  const std::lock_guard<std::mutex> lock(running);

  int selfTest = MSPACK_ERR_OK;
  MSPACK_SYS_SELFTEST(selfTest);
  if (selfTest != MSPACK_ERR_OK) return failed("the cabinet library does not work here");
  TMspackSystem system;
  const TDecompressor decompressor(mspack_create_cab_decompressor(&system));
  if (!decompressor) return failed("out of memory");
  mscabd_cabinet* contents = decompressor->open(decompressor.get(), cabinet.c_str());
  if (!contents) return failed("missing, unreadable or no cabinet");
  const auto closeContents = [&](mscabd_cabinet* c) { decompressor->close(decompressor.get(), c); };
  const std::unique_ptr<mscabd_cabinet, decltype(closeContents)> closer(contents, closeContents);

  // A set is extracted whole from its first part; every part it needs is there before anything
  // is written.
  std::deque<std::string> parts;
  const bool joined = archive::JoinNextParts(*decompressor, *contents, cabinet, parts);
  outcome.Parts.insert(outcome.Parts.end(), parts.begin(), parts.end());
  if (!joined) return failed("a part of its set is missing or belongs to another set");

  // Every name is checked before anything is written.
  std::vector<std::pair<mscabd_file*, std::vector<std::string>>> files;
  TWantedNames wanted;
  for (mscabd_file* file = contents->files; file; file = file->next) {
    if (archive::IsContinuedFromEarlierPart(system, *decompressor, *contents, *file)) continue;
    std::optional<std::vector<std::string>> steps = archive::StoredNameSteps(file->filename);
    if (!steps)
      return failed(std::string("a stored name is absolute or climbs out: ") + file->filename);
    for (const std::string& step : *steps) wanted.Add(step);
    files.emplace_back(file, std::move(*steps));
  }
  TOutputTree tree(target, wanted);
  TExtraction extraction(system, *decompressor, tree);
  for (auto& [file, steps] : files)
    if (!extraction.Extract(*file, steps)) {
      extraction.Finish();
      return failed(std::string("a file cannot be decoded or written: ") + file->filename);
    }
  return extraction.Finish() ? 0 : failed("its files cannot be put in place");
}

}  // namespace vyn
