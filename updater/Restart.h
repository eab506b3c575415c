#pragma once
// Starting the application again once its files are in place.

#include <string>

namespace vyn {

// Starts `program` with `parameters` as its one argument, or alone when `parameters` is a single
// space, without a shell and without waiting for it, in a session of its own with /dev/null for
// its standard streams: whoever started the update does not wait for it. A program named
// without a folder is taken from the current folder, never searched for in PATH.
void RestartApplication(const std::string& program, const std::string& parameters);

enum class TStartCheck {
  scPassed,       // still running after the seconds, or ended within them with status 0
  scFailed,       // not started, or ended within them with a non-zero status or by a signal
  scInterrupted,  // the updater was told to end (SIGTERM, SIGHUP: the session ends) meanwhile
};

// Starts it the same way and watches it for `seconds`. `status` is the failed program's exit
// status, or 128 + the signal that ended it, -1 when it did not start; for scInterrupted, the
// signal the updater received, which stays blocked so that the updater can settle and end. A
// program still running at the end is left to run.
TStartCheck RestartApplicationWatched(const std::string& program, const std::string& parameters,
                                      int seconds, int& status);

}  // namespace vyn
