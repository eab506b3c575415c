#pragma once
// What the program sets up before and right after the application object exists.

#include <QFont>
#include <QIcon>
#include <QString>

#include "updater/Recovery.h"

namespace vyn {

class TStatusLine;

// First of all: an update interrupted half-way is put back, and the old program started in
// place of this process when that put its file back. Returns what became of the update, also
// in the old program, which hears it from the one that started it.
TRecovery RecoverInterruptedUpdate(char** argv);

// What the status line tells the user of an interrupted update at the start, in French: put
// back, kept, or not wholly undone; "" when there was none.
QString UpdateRecoveryNotice(TRecovery recovery);
// Shows that notice first on `line`, before any other notice of the program.
void ShowUpdateRecovery(TStatusLine& line, TRecovery recovery);

// The program speaks French whatever the system's locale: numbers, sizes and dates of its
// windows, and the language the web engine starts with and tells pages. Before the engine starts.
void UseFrenchLocale();

// Environment of the web engine, read before its first object: the proxy of the internet
// options. Raises ERegistryException for a proxy value of the wrong type; a store that cannot
// be read gives no proxy.
void PrepareWebEngineEnvironment();

// The free Tahoma of the wine fonts, when installed, and the main font (Tahoma, 11 pixels).
void RegisterFonts();

// The font every window is laid out for: Tahoma, 11 pixels.
QFont MainFont();

// The program's icon, from pictures of the sizes window managers ask for.
QIcon ProgramIcon();

}  // namespace vyn
