#pragma once
// Reading and writing a whole buffer through a file descriptor, going on after a signal.

#include <optional>
#include <string>
#include <string_view>

namespace vyn {

// Appends everything up to the end of the file to `out`; false (errno set) on a read error.
bool ReadAll(int fd, std::string& out);
// Writes all of `bytes`; false (errno set) when the system takes no more.
bool WriteAll(int fd, std::string_view bytes);
// The whole file at `path`, read only when it is a regular file reached without a symbolic
// link as its last step; none otherwise or on a read error.
std::optional<std::string> ReadRegularFile(const std::string& path);

}  // namespace vyn
