#pragma once
// One transfer in progress, read by its owner in blocks, or handed to the owner's sink where the
// library receives it: nothing is fetched ahead beyond what one network read brings, so memory
// stays small whatever the size of the file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vyn {

namespace net {
struct TCurlCore;
struct TCurlEasy;
}  // namespace net

class TInternetRequest {
public:
  // Takes the bytes it is given; false stops the transfer, as failed.
  using TSink = std::function<bool(const char* data, size_t size)>;

  ~TInternetRequest();
  TInternetRequest(const TInternetRequest&) = delete;
  TInternetRequest& operator=(const TInternetRequest&) = delete;

  // Reads up to `size` bytes: the count read, 0 at the end of the data, -1 on failure (see
  // ErrorCode). A body cut short by the server ends like a complete one; the caller compares
  // the total with ContentLength.
  long Read(char* buffer, size_t size);
  // Hands the rest of the body to `sink` in the blocks the network brings, where the library
  // holds them: no copy in between, and the network waits while the sink works. True once the
  // transfer is over (ErrorCode tells how; a sink that stopped it finds its own failure there);
  // false as soon as `ownersTurn` says the owner wants to do something else first, to be called
  // again afterwards. What the sink throws comes out of here, the transfer ended.
  bool Receive(const TSink& sink, const std::function<bool()>& ownersTurn);

  // The numeric status of the final HTTP response, 0 for other protocols.
  long StatusCode() const { return FStatus; }
  // The announced length of the body, -1 when unknown.
  int64_t ContentLength() const { return FContentLength; }
  // The value of the header `name` of the final HTTP response (its last when repeated), "" when
  // it has none.
  std::string Header(const char* name) const;

  int ErrorCode() const { return FErrorCode; }
  const std::string& ErrorText() const { return FErrorText; }
  // Ended because the session's CancelRequested said so.
  bool Cancelled() const { return FCancelled; }

private:
  friend class TInternetSession;
  TInternetRequest(std::shared_ptr<net::TCurlCore> core, std::unique_ptr<net::TCurlEasy> easy,
                   bool http, long receiveTimeoutMs);

  // Waits for the response: true when it came (or the transfer ended cleanly).
  bool WaitForResponse();
  // Drives the transfer until `enough` holds or it ends.
  template <class TPredicate>
  void Drive(TPredicate enough);
  // The longest silence of the server allowed now.
  long AllowedSilenceMs() const;
  // Ends the transfer when the server is silent or too slow, or the owner cancels; true then.
  bool Stalled(std::chrono::steady_clock::time_point now, std::chrono::milliseconds driven);
  void Finish(int code);
  // At the end of a redirection's headers: its target leaves HTTPS.
  bool RedirectLeavesHttps() const;
  // Gives the sink what came before it was set.
  void DeliverWaiting();
  size_t Deliver(const char* data, size_t size);
  // The server sent `bytes` (headers or body), counted as come at `at`.
  void NoteReceived(size_t bytes, std::chrono::steady_clock::time_point at);

  static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);

  std::shared_ptr<net::TCurlCore> FCore;
  std::unique_ptr<net::TCurlEasy> FEasy;
  bool FHttp;
  long FReceiveTimeoutMs;

  std::vector<char> FBuffer;  // received and not yet read: [FBufferStart, size)
  size_t FBufferStart = 0;
  bool FHeadersDone = false;
  bool FHeaderIsRedirect = false;
  std::string FHeaderLocation;
  long FHeaderStatus = 0;
  bool FPaused = false;          // the library holds back what came since the buffer filled
  const TSink* FSink = nullptr;  // while Receive runs
  const std::function<bool()>* FOwnersTurn = nullptr;
  bool FTurnDue = false;  // the library keeps what comes until the owner has had its turn
  std::exception_ptr FSinkError;
  // Time the sink took in this turn of the transfer: the owner's, not the server's.
  std::chrono::steady_clock::duration FSinkTime{};
  bool FDone = false;
  bool FAnswered = false;  // the server has sent something
  bool FCancelledAtStart = false;
  bool FCancelled = false;
  std::chrono::steady_clock::time_point FLastActivity;
  std::chrono::steady_clock::time_point FLastEvents;
  // The rate window: time spent waiting on the server, and what came meanwhile.
  std::chrono::milliseconds FWindowDriven{0};
  int64_t FWindowBytes = 0;

  long FStatus = 0;
  int64_t FContentLength = -1;
  int FErrorCode = 0;
  std::string FErrorText;
};

// Whether an ErrorCode (or a TNetError's Code) says the server was too slow or silent.
bool IsTimeoutError(int code);

}  // namespace vyn
