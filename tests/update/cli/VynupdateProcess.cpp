/*
 * Runs the vynupdate binary as a child process in the test root, in two ways. RunInTestRoot builds
 * a shell command with every word single-quoted, sends the three standard streams to files in the
 * test root, waits through std::system, and reads the outputs back into a TRun. StartVynupdate
 * spawns the binary directly with the same redirections and returns its pid at once, so a test can
 * signal it or wait on it. Both write out.txt and err.txt, so each run overwrites what the
 * previous one left.
 */
#include "VynupdateProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "TestEnvironment.h"

extern char** environ;

namespace vyn::test {

std::string TRun::LastLine() const {
  std::string text = Out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Inside single quotes only the quote itself is special, so each ' closes the quote, adds an
  // escaped quote and reopens: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

namespace {

TRun RunInTestRoot(const std::string& prefix, const std::vector<std::string>& launcher,
                   const std::vector<std::string>& args, const std::string& input) {
  std::string command = "cd " + Quote(TestRoot()) + " && " + prefix;
  for (const auto& word : launcher) command += Quote(word) + " ";
  command += Quote(VYN_VYNUPDATE_PATH);
  for (const auto& a : args) command += " " + Quote(a);
  const std::string out = TestRoot() + "/out.txt";
  const std::string err = TestRoot() + "/err.txt";
  std::string in = "/dev/null";
  if (!input.empty()) {
    in = TestRoot() + "/in.txt";
    WriteFileText(in, input);
  }
  command += " >" + Quote(out) + " 2>" + Quote(err) + " <" + Quote(in);
  const int status = std::system(command.c_str());
  TRun run;
  // A child ended by a signal gives -1 rather than an exit code.
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFileText(out);
  run.Err = ReadFileText(err);
  return run;
}

}  // namespace

TRun RunVynupdate(const std::vector<std::string>& args, const std::string& caFile,
                  const std::string& input) {
  // The assignment before the command sets VYN_CA_FILE for that command only; an empty caFile adds
  // nothing.
  return RunInTestRoot(caFile.empty() ? "" : "VYN_CA_FILE=" + Quote(caFile) + " ", {}, args, input);
}

TRun RunVynupdateThrough(const std::vector<std::string>& launcher,
                         const std::vector<std::string>& args) {
  return RunInTestRoot("", launcher, args, "");
}

pid_t StartVynupdate(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {VYN_VYNUPDATE_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const std::string out = TestRoot() + "/out.txt";
  const std::string err = TestRoot() + "/err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, TestRoot().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // Any spawn failure leaves pid at -1, so callers test one value.
  if (posix_spawn(&pid, VYN_VYNUPDATE_PATH, &actions, nullptr, pointers.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace vyn::test
