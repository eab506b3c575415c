#pragma once
// The fourteen toolbar command buttons, described once, in toolbar order: the order of the
// settings record's flags, of the options dialog's list and of the buttons on the window.

#include <array>

#include "app/Glyphs.h"
#include "app/config/Config.h"

namespace vyn {

struct TToolbarButton {
  bool tyConfig::*Flag;      // whether the button is shown
  const char* RegistryName;  // the flag's registry value
  const char* Caption;       // its entry in the options dialog
  const char* ButtonName;    // the button's object name
  TGlyph Glyph;
  const char* Hint;        // its tooltip; nullptr for none
  const char* SpacerName;  // the gap after it; nullptr for the last
};

inline constexpr std::array<TToolbarButton, 14> ToolbarButtons = {{
    {&tyConfig::PageAccueil, "PageAccueil", "Page d'accueil", "bbtGoHome", glHome, "Home",
     "pnlGoHome"},
    {&tyConfig::PagePrecedente, "PagePrecedente", "Page précédente", "bbtGoBack", glBack, "Go Back",
     "pnlGoBack"},
    {&tyConfig::PageSuivante, "PageSuivante", "Page suivante", "bbtGoForward", glForward,
     "Go Forward", "pnlGoForward"},
    {&tyConfig::Arreter, "Arreter", "Arrêter", "bbtStop", glStop, "Stop", "pnlStop"},
    {&tyConfig::Rafraichir, "Rafraichir", "Rafraîchir", "bbtRefresh", glRefresh, "Refresh",
     "pnlRefresh"},
    {&tyConfig::PageRecherche, "PageRecherche", "Page de recherche", "bbtGoSearch", glSearch,
     "Go Search", "pnlGoSearch"},
    {&tyConfig::Annuler, "Annuler", "Annuler", "bbtUndo", glUndo, nullptr, "pnlUndo"},
    {&tyConfig::Refaire, "Refaire", "Refaire", "bbtRedo", glRedo, nullptr, "pnlRedo"},
    {&tyConfig::Coller, "Coller", "Coller", "bbtPaste", glPaste, nullptr, "pnlPaste"},
    {&tyConfig::SelectionnerTout, "SelectionnerTout", "Sélectionner tout", "bbtSelectAll",
     glSelectAll, nullptr, "pnlSelectAll"},
    {&tyConfig::ChercherDansPage, "ChercherDansPage", "Chercher dans la page", "bbtFind", glFind,
     nullptr, "pnlFind"},
    {&tyConfig::ApercuAvantImpression, "ApercuAvantImpression", "Aperçu avant impression",
     "bbtPrintPreview", glPrintPreview, nullptr, "pnlPrintPreview"},
    {&tyConfig::Imprimer, "Imprimer", "Imprimer", "bbtPrint", glPrint, nullptr, "pnlPrint"},
    {&tyConfig::ProprietesPage, "ProprietesPage", "Propriétés de la page", "bbtProperties",
     glProperties, nullptr, nullptr},
}};

}  // namespace vyn
