#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vyn {

class TVudIvazoz;
struct TTransferCheck;

// The largest what's-new or licence text taken, whatever its section says: a text is read
// whole into memory.
constexpr int64_t KMaxTextSize = int64_t{16} << 20;

// Fetches `url` into the staging folder held to `check`, reads it whole and deletes it; none
// when the fetch failed or the file cannot be read.
std::optional<std::string> DownloadStream(TVudIvazoz& engine, const std::string& url,
                                          const TTransferCheck& check);

}  // namespace vyn
