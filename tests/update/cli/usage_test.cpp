// vynupdate's help and its manual page name the same options: the help is made from the option
// table, so an option added there and not documented in the manual fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "VynupdateProcess.h"

namespace vyn {
namespace {

std::set<std::string> HelpOptions() {
  const test::TRun help = test::RunVynupdate({"--help"});
  EXPECT_EQ(help.Exit, 0);
  std::set<std::string> names;
  static const std::regex line(R"(^  (?:(-[a-z]), )?(--[a-z0-9-]+))");
  std::istringstream lines(help.Out);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    if (m[1].matched) names.insert(m[1]);
    names.insert(m[2]);
  }
  return names;
}

// The options the manual page sets in bold or italics (roff writes "--name" as "\\-\\-name").
std::set<std::string> ManualOptions() {
  std::ifstream file(VYN_VYNUPDATE_MANUAL);
  std::stringstream text;
  text << file.rdbuf();
  const std::string plain = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
  std::set<std::string> names;
  static const std::regex styled(R"(^\.B[IR]? )");
  static const std::regex option(R"((?:^|[\s"])(--?[a-z][a-z0-9-]*))");
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, styled)) continue;
    for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m)
      names.insert((*m)[1]);
  }
  return names;
}

TEST(UsageTest, TheHelpAndTheManualNameTheSameOptions) {
  const std::set<std::string> help = HelpOptions();
  const std::set<std::string> manual = ManualOptions();
  ASSERT_GT(help.size(), 50u);
  for (const std::string& name : help) {
    if (name == "-h") continue;  // the short spelling of --help
    EXPECT_TRUE(manual.count(name)) << name << " is not in vynupdate(1)";
  }
  for (const std::string& name : manual) {
    if (name == "--recover") continue;  // the updater's own option, documented beside it
    EXPECT_TRUE(help.count(name)) << name << " is in vynupdate(1) but not in the help";
  }
}

}  // namespace
}  // namespace vyn
