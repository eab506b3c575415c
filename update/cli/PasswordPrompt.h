#pragma once
// The password of a secret key, asked the way minisign asks it.

#include <string>

namespace vyn::cli {

// Asks "Password: " on the terminal without echoing what is typed, or, when standard input is
// no terminal, reads its first line (a script's or a test's). False when nothing could be read.
bool ReadPassword(std::string& password);

}  // namespace vyn::cli
