#pragma once
// The last-write time of a file taken from a cabinet.

#include <mspack.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

namespace vyn::archive {

// The last-write times of the files of one cabinet. A date and time is converted only once for
// a run of files that share it, as the files of one build often do.
class TCabinetTimes {
public:
  // The file's DOS date and time read as local time. A file without a date (both zero) gets
  // the present moment, and so does one whose date and time form no valid moment.
  std::time_t Of(const mscabd_file& file);

private:
  std::optional<std::pair<std::uint64_t, std::time_t>>
      FLast;  // the last date and time, as a moment
};

}  // namespace vyn::archive
