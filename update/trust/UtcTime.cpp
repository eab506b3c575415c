/*
 * Converts Unix times to and from UTC text, using gmtime_r and strftime for output and std::chrono
 * calendar types for parsing.
 */
#include "update/trust/UtcTime.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <ctime>

namespace vyn {

std::string UtcTimeText(long long unixTime) {
  const std::time_t time = static_cast<std::time_t>(unixTime);
  std::tm parts{};
  // A time that gmtime_r cannot break down is shown as its plain number.
  if (!gmtime_r(&time, &parts)) return std::to_string(unixTime);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
  return text;
}

std::optional<long long> ParseUtcDate(const std::string& text) {
  // Only the exact form "YYYY-MM-DD" passes, and every place except the dashes must be a digit.
  // That leaves stoul nothing to reject.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  const unsigned year = std::stoul(text.substr(0, 4));
  const unsigned month = std::stoul(text.substr(5, 2));
  const unsigned day = std::stoul(text.substr(8, 2));
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year)),
                                         std::chrono::month(month), std::chrono::day(day)};
  // ok() rejects impossible dates such as 2023-02-29 or month 13.
  if (!date.ok()) return std::nullopt;
  // The day count since the epoch, in seconds: 1970-01-02 gives 86400.
  return std::chrono::sys_days(date).time_since_epoch() / std::chrono::seconds(1);
}

}  // namespace vyn
