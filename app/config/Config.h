#pragma once
// The browser's settings record: the home page and the visibility of the fourteen toolbar
// command buttons, in toolbar order (app/config/ToolbarButtons.h describes them).

#include <QString>

namespace vyn {

struct tyConfig {
  QString HomePage;
  bool PageAccueil = false;
  bool PagePrecedente = false;
  bool PageSuivante = false;
  bool Arreter = false;
  bool Rafraichir = false;
  bool PageRecherche = false;
  bool Annuler = false;
  bool Refaire = false;
  bool Coller = false;
  bool SelectionnerTout = false;
  bool ChercherDansPage = false;
  bool ApercuAvantImpression = false;
  bool Imprimer = false;
  bool ProprietesPage = false;
};

}  // namespace vyn
