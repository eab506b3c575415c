#pragma once
// Every option of vynupdate, described once: its name, its argument, its help and what it sets.
// The parser and the usage text both read this table, so they cannot drift apart.

#include <string>
#include <vector>

#include "update/cli/CommandOptions.h"

namespace vyn::cli {

// What parsing one command line has seen so far, beyond the options themselves.
struct TOptionParse {
  TCommandOptions& Options;
  std::string& Error;
  std::string Option;         // the option being applied, as written
  std::string ReleaseOption;  // the first option only release takes
  bool PublicKeyGiven = false;
  bool ExpiresGiven = false;

  // False with Error set, for `return s.Fail(...)`.
  bool Fail(const std::string& text) {
    Error = text;
    return false;
  }
};

struct TOptionSpec {
  const char* Name;      // "--host"
  const char* Alias;     // another spelling ("-o"), or nullptr
  const char* Argument;  // the value's name in the help ("HOST"), nullptr for a switch
  const char* Group;     // the help's heading
  const char* Help;      // help lines, separated by '\n'
  bool ReleaseOnly;      // refused with every command but release
  // Sets the options from the value ("" for a switch); false with the error set.
  bool (*Apply)(TOptionParse& parse, const std::string& value);
};

// A whole decimal number from `minimum` to `maximum`.
bool ParseBoundedInt(const std::string& text, int minimum, int maximum, int& value);

// In the order of the help.
const std::vector<TOptionSpec>& OptionTable();
// The option named `name` (either spelling), or nullptr.
const TOptionSpec* FindOption(const std::string& name);

}  // namespace vyn::cli
