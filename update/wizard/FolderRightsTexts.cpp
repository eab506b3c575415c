/*
 * Fills the wizard's two fixed French notes with QString::arg.
 */
#include "update/wizard/FolderRightsTexts.h"

namespace vyn {

QString ReadOnlyFolderNote(const QString& folder, const QString& address) {
  // Both %1 markers take `folder` and %2 takes `address`, so the folder appears once in the
  // sentence and again in the administrator's command line.
  return QStringLiteral(
             "Le dossier du programme (%1) n'est pas modifiable par votre compte : la mise à "
             "jour ne peut pas être installée d'ici.\n\n"
             "Elle peut l'être de deux façons :\n"
             "- par le gestionnaire de paquets du système ;\n"
             "- par un administrateur, avec la commande\n"
             "  vynupdate run %2 --app-dir %1")
      .arg(folder, address);
}

QString UnsettledUpdateNote(const QString& log) {
  return QStringLiteral(
             "Une mise à jour précédente a été interrompue et n'a pas pu être défaite "
             "entièrement : le programme mêle peut-être des fichiers anciens et nouveaux (détails "
             "dans le journal %1).\n\n"
             "Une mise à jour complète les remplacera tous.")
      .arg(log);
}

}  // namespace vyn
