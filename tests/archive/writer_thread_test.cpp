#include "archive/WriterThread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyn::archive {
namespace {

TDecompressed File(std::string data) {
  return {nullptr, nullptr, std::move(data)};
}

// What the writer was given, in order, from its thread.
struct TWritten {
  std::mutex Mutex;
  std::vector<std::string> Files;
  std::vector<std::string> Seen() {
    const std::lock_guard<std::mutex> lock(Mutex);
    return Files;
  }
};

TEST(WriterThreadTest, WritesEveryFileOnceInOrderHoweverMuchIsQueued) {
  TWritten written;
  TWriterThread writer([&](const TDecompressed& file) {
    const std::lock_guard<std::mutex> lock(written.Mutex);
    written.Files.push_back(file.Data.substr(0, 3));
    return true;
  });
  // Twice what may wait at once: pushing waits for the writer instead of failing.
  const std::string block(TWriterThread::kMostWaiting / 4, 'x');
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    const std::string tag = std::to_string(100 + i);
    expected.push_back(tag);
    ASSERT_TRUE(writer.Push(File(tag + block)));
  }
  ASSERT_TRUE(writer.Push(File("end")));
  expected.push_back("end");

  ASSERT_TRUE(writer.Drain());
  EXPECT_EQ(expected, written.Seen());  // all of them, once Drain returns
  EXPECT_TRUE(writer.Finish());
}

TEST(WriterThreadTest, AFailedWriteDropsTheFilesAfterItAndFailsWhatFollows) {
  for (const char* failing : {"bad", "throws"}) {
    SCOPED_TRACE(failing);
    TWritten seen;
    TWriterThread writer([&](const TDecompressed& file) {
      if (file.Data == "bad") return false;
      if (file.Data == "throws") throw std::runtime_error("no room");
      const std::lock_guard<std::mutex> lock(seen.Mutex);
      seen.Files.push_back(file.Data);
      return true;
    });
    EXPECT_TRUE(writer.Push(File("a")));
    writer.Push(File(failing));
    writer.Push(File("c"));  // may be queued before the failure is known, but is never written

    EXPECT_FALSE(writer.Drain());
    EXPECT_FALSE(writer.Push(File("d")));
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(std::vector<std::string>{"a"}, seen.Seen());
  }
}

}  // namespace
}  // namespace vyn::archive
