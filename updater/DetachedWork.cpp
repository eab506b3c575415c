/*
 * Runs work once, in a forked child with its own session and its standard streams on /dev/null;
 * the parent returns without waiting.
 */
#include "updater/DetachedWork.h"

#include <fcntl.h>
#include <unistd.h>

namespace vyn {

void RunDetached(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child < 0) {
    work();
    return;
  }
  if (child > 0) return;
  setsid();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0)
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, stream);
  work();
  _exit(0);
}

}  // namespace vyn
