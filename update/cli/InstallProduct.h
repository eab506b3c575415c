#pragma once
// The product whose signed releases check, run and news take.

#include <string>

#include "update/cli/CommandOptions.h"

namespace vyn::cli {

// --product; else, with a key, the product whose signed releases the install in --app-dir took
// (its signed-release.ini); else none: any product is taken, each with a floor of its own, and
// the first release signed for its product binds the install to it. An install that took
// releases signed for several products cannot say which it is: std::runtime_error.
std::string InstallProduct(const TCommandOptions& Options);

}  // namespace vyn::cli
