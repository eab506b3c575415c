#pragma once
// The second user of the tests that need one: root starts a program as this user through
// setpriv, without supplementary groups, keeping the test's environment (its HOME, TMPDIR and
// folders), so that the program meets what an ordinary user meets.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestEnvironment.h"

namespace vyn::test {

constexpr uid_t KSecondUser = 42001;
constexpr gid_t KSecondGroup = 42001;

// Why the test cannot act as the second user; "" when it can.
inline std::string SecondUserUnavailable() {
  if (geteuid() != 0) return "acting as a second user needs root";
  if (access("/usr/bin/setpriv", X_OK) != 0) return "setpriv (util-linux) is missing";
  return "";
}

// The words that start `argv` as the second user.
inline std::vector<std::string> AsSecondUser(const std::vector<std::string>& argv) {
  std::vector<std::string> words{"/usr/bin/setpriv", "--reuid=" + std::to_string(KSecondUser),
                                 "--regid=" + std::to_string(KSecondGroup), "--clear-groups", "--"};
  words.insert(words.end(), argv.begin(), argv.end());
  return words;
}

// Gives the test's folder, with everything in it, to the second user.
inline void GiveTestRootToSecondUser() {
  OpenTestRootParents();
  const std::string root = TestRoot();
  lchown(root.c_str(), KSecondUser, KSecondGroup);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    lchown(entry.path().c_str(), KSecondUser, KSecondGroup);
}

}  // namespace vyn::test
