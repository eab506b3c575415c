#include "update/wizard/TrustRefusalTexts.h"

namespace vyn {

QString TrustRefusalText(int id) {
  switch (id) {
    case 980:
      return QString::fromUtf8("La mise à jour n'est pas signée.");
    case 981:
      return QString::fromUtf8("La mise à jour est signée par une clé inconnue.");
    case 982:
      return QString::fromUtf8(
          "La mise à jour proposée est plus ancienne que la dernière mise à jour acceptée.");
    case 983:
      return QString::fromUtf8("La signature de la mise à jour a expiré.");
    case 984:
      return QString::fromUtf8(
          "La mise à jour est datée de plus d'un jour dans le futur : vérifiez l'horloge de "
          "l'ordinateur.");
    case 985:
      return QString::fromUtf8("La mise à jour est signée pour un autre fichier.");
    case 986:
      return QString::fromUtf8("Le fichier de description de la mise à jour est trop grand.");
    case 987:
      return QString::fromUtf8(
          "La mise à jour n'est pas signée et ne vient pas d'une connexion HTTPS vérifiée : "
          "elle ne peut pas être installée sans risque.");
    case 990:
      return QString::fromUtf8(
          "Le texte des nouveautés ou de la licence n'est pas celui qui a été signé.");
    case 991:
      return QString::fromUtf8(
          "Un fichier de la mise à jour n'est pas celui qui a été signé : rien n'a été installé.");
    default:
      return QString::fromUtf8("La signature de la mise à jour n'est pas valide.");
  }
}

}  // namespace vyn
