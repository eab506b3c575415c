#pragma once
// Unix times as people read and write them in trust messages and options: UTC, to the minute.

#include <optional>
#include <string>

namespace vyn {

// "2026-12-14 00:05 UTC".
std::string UtcTimeText(long long unixTime);
// "YYYY-MM-DD" as the Unix time of 00:00 UTC that day; none when it is no such date.
std::optional<long long> ParseUtcDate(const std::string& text);

}  // namespace vyn
