#pragma once
// vynupdate's help: the commands, then every option of the option table under its heading.

#include <string>

namespace vyn::cli {

std::string UsageText();

}  // namespace vyn::cli
