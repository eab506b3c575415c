#pragma once
// The refusal to start as root with the sandbox on, shown in a window as well: a program
// started from a menu has no terminal whose error output the user could read.

#include <QString>

namespace vyn {

// True when there is a screen to show a window on: a display is named, or a Qt platform chosen.
bool CanShowRefusal();

// Shows `text` in a French error box "bxSandboxRefusal" and waits for the user to close it. Needs
// the application object.
void ShowSandboxRefusal(const QString& text);

}  // namespace vyn
