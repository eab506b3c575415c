/*
 * Starts programs with posix_spawn and waits for processes to end. Every start goes through Spawn,
 * which resolves argv[0] itself, sets up the child's descriptors, signals and session, and returns
 * the pid. The public functions then either wait for the child, hand it to a detached reaper
 * thread, or leave it to CollectChild. WaitForProcessEnd only watches for the end without
 * collecting, using a pidfd when the kernel offers one and polling every 50 ms otherwise, so a
 * child can still be collected after it returns. A child given to ReapInBackground must not also
 * be collected by the caller, since only one waitpid for it can succeed.
 */
#include "platform/Process.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The current environment, passed unchanged to every spawned child.
extern char** environ;

namespace vyn {

namespace {

// Every byte up to and including the space counts, so tabs, newlines and other control characters
// separate arguments too; the unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as
// separators.
bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Empty when getcwd fails, for instance when the path is longer than PATH_MAX.
std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string MakeAbsolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return CurrentDirectory() + "/" + path;
}

// Requires a regular file the caller may execute, so a directory with the program's name is passed
// over in the PATH search.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Finds the program the way the shell would, so a missing program is reported by us as ENOENT
// and never shows up as a child that exits with 127.
std::string ResolveProgram(const std::string& name, int& error) {
  // A name with a slash is not searched; only its existence is checked here, and permission
  // problems come back from posix_spawn.
  if (name.find('/') != std::string::npos) {
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) {
      error = errno;
      return "";
    }
    return MakeAbsolute(name);
  }
  std::string searchPath;
  if (const char* path = getenv("PATH")) {
    searchPath = path;
  } else {
    // confstr reports the length including the terminating zero; the last resize drops that zero,
    // and a zero length leaves an empty search path.
    size_t length = confstr(_CS_PATH, nullptr, 0);
    searchPath.resize(length);
    confstr(_CS_PATH, searchPath.data(), length);
    searchPath.resize(length ? length - 1 : 0);
  }
  // Stays ENOENT unless some directory holds a file of that name that is not executable, which
  // turns it into EACCES, as the shell reports it.
  error = ENOENT;
  size_t start = 0;
  // The <= makes an empty last entry count: with PATH "/bin:" the entries are "/bin" and "", and
  // the empty one searches the current directory.
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    std::string dir = searchPath.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return MakeAbsolute(candidate);
    if (access(candidate.c_str(), F_OK) == 0) error = EACCES;
    start = end + 1;
  }
  return "";
}

// Signals map as shells report them: a child killed by signal 9 gives 137; a status that is
// neither an exit nor a signal gives -1.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Retries on EINTR; returns -1 when waitpid fails, for example when the child was already
// collected elsewhere.
int WaitForChild(pid_t pid) {
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  return result == pid ? ExitCodeOf(status) : -1;
}

// A child nobody waits for is reaped when it ends, so it never lingers as a zombie.
void ReapInBackground(pid_t pid) {
  try {
    std::thread([pid] { WaitForChild(pid); }).detach();
  } catch (const std::system_error&) {
    // Out of threads: the child stays a zombie until we end, which harms nobody else.
  }
}

// The state letter follows the last ')' and a space in /proc/<pid>/stat; rfind is needed because
// the command name in parentheses may itself contain ')'. Z is a zombie, X a dead process; an
// unreadable file counts as not ended.
bool IsZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() &&
         (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

// WNOWAIT tests a child of ours without collecting it, so CollectChild can still reap it. For
// other processes waitid fails and kill with signal 0 decides: any error but EPERM, which means
// the process exists under another user, means it is gone. A zombie still answers kill, hence the
// /proc check.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
    return info.si_pid == pid;
  if (kill(pid, 0) != 0 && errno != EPERM) return true;
  return IsZombie(pid);
}

using TClock = std::chrono::steady_clock;

// Milliseconds left before the deadline, or -1 for no limit.
int RemainingMs(bool limited, TClock::time_point deadline) {
  // Past the deadline this gives 0, so poll returns at once instead of blocking; the cast rounds
  // down, so 0.7 ms left also gives 0.
  if (!limited) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// Example: run "a b" "" splits into run and a b, because the trailing pair of quotes starts no
// argument; x"y z" gives the single argument xy z.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  const size_t n = commandLine.size();
  size_t i = 0;
  for (;;) {
    for (;;) {
      while (i < n && IsSeparator(commandLine[i])) ++i;
      // Only whole pairs at the start of an argument vanish, so "" alone adds no empty argument
      // and ""x starts the argument at x.
      if (i + 1 < n && commandLine[i] == '"' && commandLine[i + 1] == '"')
        i += 2;
      else
        break;
    }
    if (i >= n) break;
    std::string argument;
    bool quoted = false;
    // A quote opened and never closed keeps quoting to the end of the line.
    while (i < n && (quoted || !IsSeparator(commandLine[i]))) {
      if (commandLine[i] == '"')
        quoted = !quoted;
      else
        argument += commandLine[i];
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

namespace {

// StdOut and Keep are descriptors of the caller, -1 for none; an empty WorkDir keeps the current
// directory; Detached adds /dev/null standard streams and a new session.
struct TSpawnSetup {
  int StdOut = -1;
  std::string WorkDir;
  bool Detached = false;
  int Keep = -1;
};

// argv[0] is resolved before spawning, so the child runs the absolute path while still seeing
// argv[0] as given. The char* array points into the caller's strings, which stay alive for the
// whole call.
TProcessResult Spawn(const std::vector<std::string>& argv, const TSpawnSetup& setup) {
  TProcessResult result;
  if (argv.empty() || argv[0].empty()) {
    result.Error = ENOENT;
    return result;
  }
  int error = 0;
  std::string program = ResolveProgram(argv[0], error);
  if (program.empty()) {
    result.Error = error;
    return result;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (setup.StdOut >= 0) posix_spawn_file_actions_adddup2(&actions, setup.StdOut, STDOUT_FILENO);
  // A descriptor already at its place is moved away first: a dup2 onto itself would leave it
  // closed on exec.
  TFileDescriptor kept(setup.Keep >= 0 ? fcntl(setup.Keep, F_DUPFD_CLOEXEC, 10) : -1);
  // Standard error becomes a copy of the new standard output, so both share one /dev/null opening.
  if (setup.Detached) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // A dup2 from a different descriptor clears close-on-exec on the target, so the child inherits
  // it as KPassedDescriptor.
  if (kept.Get() >= 0) posix_spawn_file_actions_adddup2(&actions, kept.Get(), KPassedDescriptor);
  if (!setup.WorkDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.WorkDir.c_str());
  // Every descriptor above the standard streams, or above KPassedDescriptor when one is passed, is
  // closed in the child, so none of this process's descriptors reach it.
  posix_spawn_file_actions_addclosefrom_np(&actions, kept.Get() >= 0 ? KPassedDescriptor + 1 : 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  // Handlers and ignored signals of this process are reset to default and the mask is emptied, so
  // the child starts with default signal handling whatever this process blocks.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                            (setup.Detached ? POSIX_SPAWN_SETSID : 0));

  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno; the attribute and action objects are
  // destroyed on both paths.
  int spawnError = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    result.Error = spawnError;
    return result;
  }

  result.Started = true;
  result.Pid = pid;
  return result;
}

}  // namespace

TProcessResult SpawnChild(const std::vector<std::string>& argv, int stdOut,
                          const std::string& workDir) {
  return Spawn(argv, {stdOut, workDir, false, -1});
}

TProcessResult StartDetached(const std::vector<std::string>& argv, int keep, bool reap) {
  TProcessResult result = Spawn(argv, {-1, "", true, keep});
  // Only a started child is handed to the reaper; with reap false the caller must collect it.
  if (result.Started && reap) ReapInBackground(result.Pid);
  return result;
}

bool CollectChild(pid_t pid, int timeoutMs, int& exitCode) {
  // WaitForProcessEnd leaves the child uncollected, so the waitpid that follows finds it at once;
  // on time-out nothing is collected and exitCode is left untouched.
  if (!WaitForProcessEnd(pid, timeoutMs)) return false;
  exitCode = WaitForChild(pid);
  return true;
}

TProcessResult StartProcess(const std::vector<std::string>& argv, bool wait,
                            const std::string& workDir) {
  TProcessResult result = SpawnChild(argv, -1, workDir);
  if (!result.Started) return result;
  if (wait)
    result.ExitCode = WaitForChild(result.Pid);
  else
    ReapInBackground(result.Pid);
  return result;
}

TProcessResult StartCommandLine(const std::string& commandLine, bool wait,
                                const std::string& workDir) {
  return StartProcess(SplitCommandLine(commandLine), wait, workDir);
}

bool WaitForProcessEnd(pid_t pid, int timeoutMs) {
  if (pid <= 0) return true;
#ifdef SYS_pidfd_open
  // pidfd_open fails with ESRCH when no such process exists, which counts as ended; any other
  // failure, such as a kernel without the call, falls back to polling with the full timeout.
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    if (errno == ESRCH) return true;
    return detail::PollForProcessEnd(pid, timeoutMs);
  }
  // With no limit the deadline is never used and RemainingMs hands poll -1.
  const bool limited = timeoutMs >= 0;
  const auto deadline = TClock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  bool ended = false;
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    // A pidfd becomes readable once the process ends. EINTR retries with only the time left, so
    // the total wait stays within timeoutMs; other poll errors pass the rest of the time to
    // polling.
    int ready = poll(&entry, 1, RemainingMs(limited, deadline));
    if (ready > 0) {
      ended = true;
      break;
    }
    if (ready == 0) break;
    if (errno != EINTR) {
      close(fd);
      return detail::PollForProcessEnd(pid, RemainingMs(limited, deadline));
    }
  }
  close(fd);
  return ended;
#else
  return detail::PollForProcessEnd(pid, timeoutMs);
#endif
}

bool detail::PollForProcessEnd(pid_t pid, int timeoutMs) {
  // Checks first, so an ended process gives true even with a zero timeout, then sleeps at most 50
  // ms or the time left. Example: a 120 ms timeout sleeps 50, 50 and 20, checks once more, then
  // gives false.
  if (pid <= 0) return true;
  const bool limited = timeoutMs >= 0;
  const auto deadline = TClock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  for (;;) {
    if (HasEnded(pid)) return true;
    int left = RemainingMs(limited, deadline);
    if (left == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 || left > 50 ? 50 : left));
  }
}

bool OpenWithDesktop(const std::string& target) {
  // An empty target starts nothing; a true result only says xdg-open started, not that it opened
  // the target.
  if (target.empty()) return false;
  return StartProcess({"xdg-open", target}, false).Started;
}

}  // namespace vyn
