#pragma once
// Files of an archive, decompressed into memory, written into their places in order on a thread
// of their own while the next ones are decompressed: both halves of the work take as long as
// each other, and a large target folder's names are read before the first file can be placed.
// What waits in memory is bounded. The first write that fails stops the writing: the files
// queued after it are dropped, as if the extraction had stopped there.

#include <mspack.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vyn::archive {

// A file of the archive, decompressed, waiting to be written.
struct TDecompressed {
  mscabd_file* File;
  const std::vector<std::string>* Steps;  // its stored name's folders, then its own name
  std::string Data;
};

class TWriterThread {
public:
  // More than this never waits in memory; a file this large is written by the caller.
  static constexpr std::uint64_t kMostWaiting = 16 << 20;

  using TWrite = std::function<bool(const TDecompressed&)>;
  explicit TWriterThread(TWrite write) : FWrite(std::move(write)) {}
  TWriterThread(const TWriterThread&) = delete;
  TWriterThread& operator=(const TWriterThread&) = delete;
  // Writes what is queued, then ends the thread.
  ~TWriterThread() { Finish(); }

  // Queues `file`, waiting while too much waits already; false once a write has failed. Without
  // a thread to be had the file is written here and now.
  bool Push(TDecompressed file);
  // Returns once every file queued is written, so that the caller may write the next itself;
  // false when a write failed.
  bool Drain();
  // Writes what is queued and ends the thread; false when a write failed.
  bool Finish();

private:
  void Run();
  bool WriteOne(const TDecompressed& file);

  TWrite FWrite;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TDecompressed> FQueue;
  std::uint64_t FWaitingBytes = 0;
  bool FWriting = false;  // a file taken from the queue is being written
  bool FFailed = false;
  bool FFinishing = false;
  std::thread FThread;  // started with the first file queued
};

}  // namespace vyn::archive
