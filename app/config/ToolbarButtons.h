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
  const char* Hint;         // its tooltip; nullptr for none
  const char* SpacerName;   // the gap after it; nullptr for the last
  const char* Description;  // what it does, for screen readers (its name is the caption)
};

inline constexpr std::array<TToolbarButton, 14> ToolbarButtons = {{
    {&tyConfig::PageAccueil, "PageAccueil", "Page d'accueil", "bbtGoHome", glHome, "Home",
     "pnlGoHome", "Ouvre la page d'accueil"},
    {&tyConfig::PagePrecedente, "PagePrecedente", "Page précédente", "bbtGoBack", glBack, "Go Back",
     "pnlGoBack", "Revient à la page précédente"},
    {&tyConfig::PageSuivante, "PageSuivante", "Page suivante", "bbtGoForward", glForward,
     "Go Forward", "pnlGoForward", "Va à la page suivante"},
    {&tyConfig::Arreter, "Arreter", "Arrêter", "bbtStop", glStop, "Stop", "pnlStop",
     "Arrête le chargement de la page"},
    {&tyConfig::Rafraichir, "Rafraichir", "Rafraîchir", "bbtRefresh", glRefresh, "Refresh",
     "pnlRefresh", "Charge la page de nouveau"},
    {&tyConfig::PageRecherche, "PageRecherche", "Page de recherche", "bbtGoSearch", glSearch,
     "Go Search", "pnlGoSearch", "Ouvre la page de recherche"},
    {&tyConfig::Annuler, "Annuler", "Annuler", "bbtUndo", glUndo, nullptr, "pnlUndo",
     "Annule la dernière modification faite dans la page"},
    {&tyConfig::Refaire, "Refaire", "Refaire", "bbtRedo", glRedo, nullptr, "pnlRedo",
     "Rétablit la modification annulée"},
    {&tyConfig::Coller, "Coller", "Coller", "bbtPaste", glPaste, nullptr, "pnlPaste",
     "Colle le contenu du presse-papiers dans la page"},
    {&tyConfig::SelectionnerTout, "SelectionnerTout", "Sélectionner tout", "bbtSelectAll",
     glSelectAll, nullptr, "pnlSelectAll", "Sélectionne tout le contenu de la page"},
    {&tyConfig::ChercherDansPage, "ChercherDansPage", "Chercher dans la page", "bbtFind", glFind,
     nullptr, "pnlFind", "Recherche un texte dans la page"},
    {&tyConfig::ApercuAvantImpression, "ApercuAvantImpression", "Aperçu avant impression",
     "bbtPrintPreview", glPrintPreview, nullptr, "pnlPrintPreview",
     "Montre la page telle qu'elle sera imprimée"},
    {&tyConfig::Imprimer, "Imprimer", "Imprimer", "bbtPrint", glPrint, nullptr, "pnlPrint",
     "Imprime la page"},
    {&tyConfig::ProprietesPage, "ProprietesPage", "Propriétés de la page", "bbtProperties",
     glProperties, nullptr, nullptr,
     "Affiche le titre, l'adresse, le type et la sécurité de la page"},
}};

}  // namespace vyn
