#include "archive/CabinetFileTime.h"

namespace vyn::archive {

namespace {

// The file's date and time as a moment; nothing when they form none.
std::optional<std::time_t> StoredTime(const mscabd_file& file) {
  if (file.date_m < 1 || file.date_m > 12 || file.date_d < 1 || file.time_h > 23 ||
      file.time_m > 59 || file.time_s > 59)
    return std::nullopt;  // also the zero date, which has month and day 0
  std::tm moment{};
  moment.tm_year = file.date_y - 1900;
  moment.tm_mon = file.date_m - 1;
  moment.tm_mday = file.date_d;
  moment.tm_hour = file.time_h;
  moment.tm_min = file.time_m;
  moment.tm_sec = file.time_s;
  moment.tm_isdst = -1;
  const std::time_t result = std::mktime(&moment);
  // mktime moves a day past the month's end into the next month: such a date is not valid.
  if (result == static_cast<std::time_t>(-1) || moment.tm_mday != file.date_d) return std::nullopt;
  return result;
}

std::uint64_t Stamp(const mscabd_file& file) {
  return static_cast<std::uint64_t>(file.date_y) << 40 |
         static_cast<std::uint64_t>(file.date_m) << 32 |
         static_cast<std::uint64_t>(file.date_d) << 24 |
         static_cast<std::uint64_t>(file.time_h) << 16 |
         static_cast<std::uint64_t>(file.time_m) << 8 | static_cast<std::uint64_t>(file.time_s);
}

}  // namespace

std::time_t TCabinetTimes::Of(const mscabd_file& file) {
  const std::uint64_t stamp = Stamp(file);
  if (FLast && FLast->first == stamp) return FLast->second;
  const std::optional<std::time_t> stored = StoredTime(file);
  if (!stored) return std::time(nullptr);
  FLast.emplace(stamp, *stored);
  return *stored;
}

}  // namespace vyn::archive
