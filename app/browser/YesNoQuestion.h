#pragma once
// A question of the program answered "Oui" or "Non", "Non" when the user presses Escape or
// Enter without choosing.

class QMessageBox;

namespace vyn {

// Adds the two buttons to `question` (named bbtYes and bbtNo), shows it and waits; true for "Oui".
bool AskYesOrNo(QMessageBox& question);

}  // namespace vyn
