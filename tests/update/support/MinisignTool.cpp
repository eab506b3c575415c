/*
 * Wraps the minisign command-line tool so tests can make key pairs, sign files and verify
 * signatures. Each step spawns minisign and waits for it; signing and key generation throw when
 * minisign fails to start, exceed the wait, or exit non-zero, while verification only reports true
 * or false. The key pair returned by MakeMinisignKeyPair carries the secret key file that
 * MinisignSign then uses.
 */
#include "MinisignTool.h"

#include "TestEnvironment.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vyn::test {
namespace {

// Runs minisign with its chatter on standard output sent to /dev/null.
void Run(const std::vector<std::string>& argv) {
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const TProcessResult result = SpawnChild(argv, quiet);
  // Only the parent's descriptor is closed here. If the open failed, -1 is passed on and nothing
  // is closed.
  if (quiet >= 0) ::close(quiet);
  int exitCode = -1;
  // The error names minisign's mode flag and the last argument, which is the file for signing and
  // the secret key for generation.
  if (!result.Started || !CollectChild(result.Pid, 30000, exitCode) || exitCode != 0)
    throw std::runtime_error("minisign failed: " + argv[1] + " " + argv.back());
}

}  // namespace

TMinisignKeyPair MakeMinisignKeyPair(const std::string& folder) {
  std::filesystem::create_directories(folder);
  TMinisignKeyPair keys{folder + "/release.pub", folder + "/release.key", "", ""};
  // Leftover key files are removed first, so each call generates into empty names.
  std::filesystem::remove(keys.PublicKeyFile);
  std::filesystem::remove(keys.SecretKeyFile);
  Run({"minisign", "-G", "-W", "-p", keys.PublicKeyFile, "-s", keys.SecretKeyFile});
  const std::string text = ReadFileText(keys.PublicKeyFile);
  // start points just past the first newline, so the second line is the public key line.
  const std::size_t start = text.find('\n') + 1;
  keys.PublicKeyLine = text.substr(start, text.find('\n', start) - start);
  // The id is the text from the last space on the first line up to its newline.
  keys.KeyId = text.substr(text.rfind(' ', start) + 1, start - 1 - (text.rfind(' ', start) + 1));
  // Newer minisign pads the id to 16 digits; the engine names a key as a number.
  keys.KeyId.erase(0, std::min(keys.KeyId.find_first_not_of('0'), keys.KeyId.size() - 1));
  return keys;
}

void MinisignSign(const TMinisignKeyPair& keys, const std::string& file,
                  const std::string& trustedComment, bool legacy) {
  std::vector<std::string> argv{"minisign", "-S", "-s", keys.SecretKeyFile};
  if (legacy) argv.push_back("-l");
  if (!trustedComment.empty()) {
    argv.push_back("-t");
    argv.push_back(trustedComment);
  }
  argv.push_back("-m");
  argv.push_back(file);
  Run(argv);
}

void MinisignSignWithPassword(const std::string& secretKeyFile, const std::string& file,
                              const std::string& password) {
  const auto quote = [](const std::string& text) {
    std::string quoted = "'";
    // Wraps the text in single quotes for the shell and turns each quote inside into '\'' ; for
    // example a'b becomes 'a'\''b'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  };
  const std::string command =
      "minisign -S -s " + quote(secretKeyFile) + " -m " + quote(file) + " >/dev/null";
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) throw std::runtime_error("minisign cannot start");
  // The password goes to minisign's standard input, followed by a newline as if typed.
  std::fputs((password + "\n").c_str(), pipe);
  // A wrong password makes minisign exit non-zero, and pclose reports that.
  if (pclose(pipe) != 0) throw std::runtime_error("minisign refused the key " + secretKeyFile);
}

bool MinisignVerifies(const std::string& publicKeyFile, const std::string& file) {
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const TProcessResult result =
      SpawnChild({"minisign", "-V", "-p", publicKeyFile, "-m", file}, quiet);
  if (quiet >= 0) ::close(quiet);
  int exitCode = -1;
  return result.Started && CollectChild(result.Pid, 30000, exitCode) && exitCode == 0;
}

}  // namespace vyn::test
