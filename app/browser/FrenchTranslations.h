#pragma once
// Qt's own texts in French: the dialogs of the base library (file, print and message boxes)
// from the system's translations, and the web engine's context menu and page dialogs from the
// translation the program carries, since the system ships none in French.

namespace vyn {

// Installs both translators once per process, before the first page asks for a text.
void InstallFrenchTranslations();

}  // namespace vyn
