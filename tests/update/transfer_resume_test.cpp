// A download cut short goes on with a range request when its server allows it, and starts over
// when the server ignores ranges or its file has changed; a part of a file is never taken for
// the whole file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "TestHttpServer.h"
#include "transfer_fixture.h"
#include "update/transfer/TransferCheck.h"
#include "update/trust/Sha256.h"

namespace vyn {
namespace {

using test::ReadFileText;
using test::TTestHttpServer;
using test::WriteFileText;

constexpr size_t KWhole = 300000;
constexpr size_t KCut = 120000;

class TResumeEngine : public test::TEngineProbe {
public:
  using TVudIvazoz::URLGetFileChecked;
};

std::string Sha256Of(const std::string& data) {
  TSha256 hash;
  hash.Update(data.data(), data.size());
  return hash.HexDigest();
}

// A file whose length is announced; the connection drops after `cut` bytes.
void AnswerCutShort(httplib::Response& res, const std::string& body, size_t cut) {
  res.set_content_provider(body.size(), "application/octet-stream",
                           [body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                             if (offset >= cut) return false;
                             sink.write(body.data() + offset, std::min(length, cut - offset));
                             return true;
                           });
}

// The server library acts on a request's range by itself, and not alike in all its versions
// (some refuse one for a body of unknown length, some send the whole body under status 200):
// a server that ignores ranges or gets them wrong is made by forgetting the range. The request
// is the server's own object, made writable only for that.
void ForgetRange(const httplib::Request& req) {
  const_cast<httplib::Request&>(req).ranges.clear();
}

// The whole body in chunks, with status 200 whatever was asked: ranges are ignored.
void AnswerWholeInChunks(const httplib::Request& req, httplib::Response& res,
                         const std::string& body) {
  ForgetRange(req);
  res.status = 200;
  res.set_chunked_content_provider(
      "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
        if (offset >= body.size()) {
          sink.done();
          return true;
        }
        sink.write(body.data() + offset, std::min<size_t>(8192, body.size() - offset));
        return true;
      });
}

class TransferResume : public test::TTransferTest {
protected:
  void TearDown() override { FResume.StopConnection(); }

  void Connect(const TTestHttpServer& server) {
    FResume.SetUserInterface(&FUi);
    FResume.URL = server.Url("/control.ini");
    ASSERT_EQ(FResume.StartConnection(), wrOK);
  }
  bool Get(const TTestHttpServer& server, const std::string& sha256 = "") {
    return FResume.URLGetFileChecked(FResume.HintConnect(), server.Url("/file.bin"), FTarget, false,
                                     {0, sha256});
  }

  TResumeEngine FResume;
};

TEST_F(TransferResume, ACutShortDownloadGoesOnOrStartsOverAsItsServerAllows) {
  const std::string first = test::Pattern(KWhole);
  std::string changed = first;
  changed[KWhole / 2] ^= 0x5A;
  const struct {
    std::string Name;
    std::string Header, Value;  // the validator the server gives its file
    // The answers after the first: the request's number (from 1) and its response.
    std::function<void(int, const httplib::Request&, httplib::Response&)> Later;
    std::string Expected;
    std::vector<std::string> Ranges;  // the Range header of each request
  } cases[] = {
      {"honours ranges, with an ETag",
       "ETag",
       "\"v1\"",
       [&](int, const httplib::Request&, httplib::Response& res) {
         res.set_header("ETag", "\"v1\"");
         res.set_content(first, "application/octet-stream");
       },
       first,
       {"", "bytes=120000-"}},
      {"honours ranges, with a date",
       "Last-Modified",
       "Tue, 01 Mar 2022 10:00:00 GMT",
       [&](int, const httplib::Request&, httplib::Response& res) {
         res.set_header("Last-Modified", "Tue, 01 Mar 2022 10:00:00 GMT");
         res.set_content(first, "application/octet-stream");
       },
       first,
       {"", "bytes=120000-"}},
      {"ignores ranges",
       "ETag",
       "\"v1\"",
       [&](int, const httplib::Request& req, httplib::Response& res) {
         res.set_header("ETag", "\"v1\"");
         AnswerWholeInChunks(req, res, first);
       },
       first,
       {"", "bytes=120000-"}},
      {"its file has changed",
       "ETag",
       "\"v1\"",
       [&](int, const httplib::Request&, httplib::Response& res) {
         res.set_header("ETag", "\"v2\"");
         res.set_content(changed, "application/octet-stream");
       },
       changed,
       {"", "bytes=120000-", ""}},
      {"answers a range as if it were the file",
       "ETag",
       "\"v1\"",
       [&](int, const httplib::Request& req, httplib::Response& res) {
         // Only the bytes asked for, with their place, under status 200.
         const auto from = static_cast<size_t>(req.ranges.empty() ? 0 : req.ranges.front().first);
         ForgetRange(req);
         res.status = 200;
         res.set_header("ETag", "\"v1\"");
         if (from > 0)
           res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                               std::to_string(first.size() - 1) + "/" +
                                               std::to_string(first.size()));
         res.set_content(first.substr(from), "application/octet-stream");
       },
       first,
       {"", "bytes=120000-", ""}},
      {"no longer gives a validator",
       "ETag",
       "\"v1\"",
       [&](int, const httplib::Request&, httplib::Response& res) {
         res.set_content(first, "application/octet-stream");
       },
       first,
       {"", "bytes=120000-", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestHttpServer server;
    std::mutex lock;
    std::vector<std::string> ranges, ifRanges;
    server.Server().Get("/file.bin", [&](const httplib::Request& req, httplib::Response& res) {
      int number;
      {
        const std::lock_guard<std::mutex> guard(lock);
        ranges.push_back(req.get_header_value("Range"));
        ifRanges.push_back(req.get_header_value("If-Range"));
        number = static_cast<int>(ranges.size());
      }
      if (number > 1) return c.Later(number, req, res);
      res.set_header(c.Header.c_str(), c.Value);
      AnswerCutShort(res, first, KCut);
    });
    server.Start();
    Connect(server);
    WriteFileText(FTarget + "file.bin", "old");

    EXPECT_FALSE(Get(server));
    EXPECT_EQ(ReadFileText(FTarget + "file.bin"), "old");
    EXPECT_TRUE(FResume.HasMessage(msgSizeMismatch));
    EXPECT_EQ(StagingFiles(), 2);  // the bytes and their validator, for the next try

    EXPECT_TRUE(Get(server, Sha256Of(c.Expected)));
    EXPECT_TRUE(ReadFileText(FTarget + "file.bin") == c.Expected);
    ASSERT_EQ(ranges, c.Ranges);
    EXPECT_EQ(ifRanges[1], c.Value);
    EXPECT_EQ(StagingFiles(), 0);
    FResume.StopConnection();
  }
}

// Without a validator nothing could be resumed: the bytes go straight beside the target, and
// neither a finished nor a cut short download leaves a file anywhere.
TEST_F(TransferResume, AnAnswerWithoutAValidatorLeavesNoFileBehind) {
  TTestHttpServer server;
  const std::string body = test::Pattern(KWhole);
  server.Server().Get("/file.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server.Server().Get("/cut.bin", [&](const httplib::Request&, httplib::Response& res) {
    AnswerCutShort(res, body, KCut);
  });
  server.Start();
  Connect(server);
  WriteFileText(FTarget + "cut.bin", "old");

  EXPECT_FALSE(FResume.URLGetFile(FResume.HintConnect(), server.Url("/cut.bin"), FTarget, false));
  EXPECT_EQ(ReadFileText(FTarget + "cut.bin"), "old");
  EXPECT_TRUE(Get(server, Sha256Of(body)));
  EXPECT_TRUE(ReadFileText(FTarget + "file.bin") == body);
  EXPECT_EQ(Mode(FTarget + "file.bin"), 0644u);
  EXPECT_EQ(StagingFiles(), 0);
  size_t inTarget = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FTarget))
    ++inTarget;
  EXPECT_EQ(inTarget, 2u);
}

TEST_F(TransferResume, APartIsNeverTakenForTheWholeFile) {
  TTestHttpServer server;
  const std::string body = test::Pattern(KWhole);
  // A part the server sends unasked, labelled as a part or not.
  server.Server().Get("/part.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 206;
    res.set_header("Content-Range", "bytes 0-999/300000");
    res.set_content(body.substr(0, 1000), "application/octet-stream");
  });
  server.Server().Get("/labelled.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Range", "bytes 0-999/300000");
    res.set_content(body.substr(0, 1000), "application/octet-stream");
  });
  // Chunks cut short, with no length to compare.
  server.Server().Get("/chunks.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [&](size_t offset, httplib::DataSink& sink) {
                                       if (offset >= KCut) return false;
                                       sink.write(body.data() + offset, 8192);
                                       return true;
                                     });
  });
  server.Start();
  Connect(server);
  for (const std::string name : {"part.bin", "labelled.bin", "chunks.bin"}) {
    SCOPED_TRACE(name);
    WriteFileText(FTarget + name, "old");
    EXPECT_FALSE(FResume.URLGetFile(FResume.HintConnect(), server.Url("/" + name), FTarget, false));
    EXPECT_EQ(ReadFileText(FTarget + name), "old");
  }
  EXPECT_EQ(StagingFiles(), 0);
}

}  // namespace
}  // namespace vyn
