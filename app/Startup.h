#pragma once
// What the program sets up before and right after the application object exists.

#include <QFont>
#include <QIcon>

namespace vyn {

// First of all: an update interrupted half-way is put back, and the old program started in
// place of this process when that put its file back.
void RecoverInterruptedUpdate(char** argv);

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
