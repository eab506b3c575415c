#pragma once
// The web engine's sandbox, which keeps a page's process away from the user's files: on unless
// the user switched it off, with the program's switch "--sans-bac-a-sable", the engine's own
// "--no-sandbox" or QTWEBENGINE_DISABLE_SANDBOX. The engine gives root no sandbox, so the
// program runs as root only on that word.

#include <QString>

namespace vyn {

// The command-line switch that turns the sandbox off.
inline constexpr const char* NoSandboxSwitch = "--sans-bac-a-sable";

// Takes the user's word from the command line, before the engine's first object: a switch
// that turns the sandbox off is passed on as QTWEBENGINE_DISABLE_SANDBOX=1, which the programs
// this one starts (its restart after an update) inherit. Returns the French text that refuses
// a start as root with the sandbox on; "" when the program may start.
QString SandboxStartRefusal(int argc, char** argv);

// True when the engine runs, or is to run, without its sandbox: QTWEBENGINE_DISABLE_SANDBOX is
// set (to any value, as the engine reads it) or its flags carry "--no-sandbox".
bool SandboxSwitchedOff();

// What the main window says while the sandbox is off.
QString SandboxOffWarning();

}  // namespace vyn
