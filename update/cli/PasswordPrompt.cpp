/*
 * Reads a secret key's password from standard input one byte at a time. On a terminal it prompts
 * on standard error, turns echo off around the read and puts the saved settings back afterwards.
 * Piped input is read as its first line, with no prompt.
 */
#include "update/cli/PasswordPrompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace vyn::cli {

namespace {

// minisign's own limit; a longer line is no password typed by anyone.
constexpr size_t KMaxPasswordSize = 1024;

// Reading byte by byte stops at '\n', so nothing past the line is consumed. It fails on a read
// error, on a line longer than KMaxPasswordSize, or when input ends before any byte arrives. An
// unterminated last line still counts, and a trailing '\r' is dropped, so "pw\r\n" gives "pw".
bool ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    char c = 0;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0) return false;
    if (n == 0) return !line.empty();
    if (c == '\n') break;
    if (line.size() >= KMaxPasswordSize) return false;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

bool ReadPassword(std::string& password) {
  if (!isatty(STDIN_FILENO)) return ReadLine(password);
  std::fputs("Password: ", stderr);
  std::fflush(stderr);
  termios saved{};
  // If tcgetattr fails, the password is still read, with echo left as it was.
  const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  const bool read = ReadLine(password);
  // The settings are put back whether or not the read succeeded.
  if (quiet) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::fputs("\n", stderr);
  return read;
}

}  // namespace vyn::cli
