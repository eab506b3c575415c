#pragma once
// Qt's file dialog shows sizes and dates in the system's locale, which Qt reads before the
// program starts: the program's file dialogs show them in French whatever that locale is.

class QFileDialog;

namespace vyn {

// Sizes ("2,93 Kio", "12 octets") and dates of `dialog`'s list in French.
void ShowFrenchSizesAndDates(QFileDialog* dialog);

}  // namespace vyn
