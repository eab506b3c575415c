/*
 * Maps each engine refusal message id to a French sentence for the user; ids without a case of
 * their own, zero among them, get the general sentence about an invalid signature.
 */
#include "update/wizard/TrustRefusalTexts.h"

#include "update/log/Messages.h"

namespace vyn {

QString TrustRefusalText(int id) {
  // The case labels are the engine's message constants, so an id from TrustRefusal() picks its
  // text directly.
  switch (id) {
    case msgSignatureNotFound:
      // fromUtf8 keeps the accented letters of these source literals intact.
      return QString::fromUtf8("La mise à jour n'est pas signée.");
    case msgUnknownKey:
      return QString::fromUtf8("La mise à jour est signée par une clé inconnue.");
    case msgOlderThanAccepted:
      return QString::fromUtf8(
          "La mise à jour proposée est plus ancienne que la dernière mise à jour acceptée.");
    case msgExpired:
      return QString::fromUtf8(
          "Les informations de la mise à jour ont expiré : le serveur ne propose peut-être "
          "plus la dernière version.");
    case msgSignedInFuture:
      return QString::fromUtf8(
          "La mise à jour est datée de plus d'un jour dans le futur : vérifiez l'horloge de "
          "l'ordinateur.");
    case msgSignedForAnotherFile:
      return QString::fromUtf8("La mise à jour est signée pour un autre fichier.");
    case msgControlFileTooLarge:
      return QString::fromUtf8("Le fichier de description de la mise à jour est trop grand.");
    case msgNotTrusted:
      return QString::fromUtf8(
          "La mise à jour n'est pas signée et ne vient pas d'une connexion HTTPS vérifiée : "
          "elle ne peut pas être installée sans risque.");
    // Covers both texts the wizard shows, the news and the licence, without saying which one
    // failed.
    case msgTextRefused:
      return QString::fromUtf8(
          "Le texte des nouveautés ou de la licence n'est pas celui qui a été signé.");
    // The only text here that says nothing was installed.
    case msgReleaseIncomplete:
      return QString::fromUtf8(
          "Un fichier de la mise à jour n'est pas celui qui a été signé : rien n'a été installé.");
    case msgSignedForAnotherProduct:
      return QString::fromUtf8("La mise à jour est signée pour un autre produit.");
    case msgSignedForAnotherChannel:
      return QString::fromUtf8(
          "La mise à jour est signée pour un autre canal de diffusion que celui suivi.");
    case msgReleaseRecordDamaged:
      return QString::fromUtf8(
          "L'enregistrement de la dernière mise à jour installée ne peut pas être écrit.");
    default:
      return QString::fromUtf8("La signature de la mise à jour n'est pas valide.");
  }
}

}  // namespace vyn
