/*
 * Gives each wizard text its English default in the base class's constructor and a French value in
 * the subclass's; Assign copies all 32 texts from another set. TVudIvazozWizard::InitLanguage
 * writes a set's texts over the dialog's captions and message strings, so these are the values the
 * user sees.
 */
#include "update/wizard/WizardLanguage.h"

namespace vyn {

TVudIvazozWizardLanguage::TVudIvazozWizardLanguage(QObject* AOwner) : QObject(AOwner) {
  // Welcome, RestartInfo and the button texts go onto controls; most of the rest become the form's
  // Str strings, used in message boxes and on the version page.
  Welcome = QStringLiteral("Press start to start checking for available application updates ...");
  StartButton = QStringLiteral("Start");
  NextButton = QStringLiteral("Next");
  ExitButton = QStringLiteral("Exit");
  RestartButton = QStringLiteral("Restart");
  CancelButton = QStringLiteral("Cancel");
  FailedDownload = QStringLiteral("Failed to download updates");
  GetUpdateButton = QStringLiteral("Get update");
  NewVersionFound = QStringLiteral("New version found");
  NewVersion = QStringLiteral("New version");
  NoNewVersionAvail = QStringLiteral("No new version available.");
  NewVersionAvail = QStringLiteral("New version available.");
  CurrentVersion = QStringLiteral("Current version");
  NoFilesFound = QStringLiteral("No files found for update");
  NoUpdateOnServer = QStringLiteral("No update found on server ...");
  // The wizard follows this text with a line break and NoUpdateOnServer, giving "Could not connect
  // to update server or" and then "No update found on server ..." on the next line.
  CannotConnect = QStringLiteral("Could not connect to update server or");
  WhatsNew = QStringLiteral("What's new");
  License = QStringLiteral("License agreement");
  AcceptLicense = QStringLiteral("I accept");
  NotAcceptLicense = QStringLiteral("I do not accept");
  ComponentsAvail = QStringLiteral("Available application components");
  DownloadingFiles = QStringLiteral("Downloading files");
  CurrentProgress = QStringLiteral("Current file progress");
  TotalProgress = QStringLiteral("Total file progress");
  UpdateComplete = QStringLiteral("Update completed ...");
  RestartInfo = QStringLiteral("Press restart to start the updated application.");
  // Both pop-up captions become the texts of the memos' context-menu actions when the Start step
  // runs.
  WhatsNewPopup = QStringLiteral("View in Notepad");
  LicensePopup = QStringLiteral("View in Notepad");
  // Yes and No label the restart question's buttons through TRestartQuestion.
  YesButton = QStringLiteral("Yes");
  NoButton = QStringLiteral("No");
  UpdateCancelled = QStringLiteral("Update cancelled.");
  // Replaces the download page's heading while another run holds the staging folder.
  WaitingForUpdate = QStringLiteral("Waiting for another update to end ...");
}

// qobject_cast accepts TVudIvazozWizardLanguage and its subclasses, the French set included; a
// null source, any other object or the set itself changes nothing.
void TVudIvazozWizardLanguage::Assign(const QObject* Source) {
  const auto* source = qobject_cast<const TVudIvazozWizardLanguage*>(Source);
  if (!source || source == this) return;
  // Every one of the 32 fields is copied, so a field added to the class needs a line here as well.
  Welcome = source->Welcome;
  StartButton = source->StartButton;
  NextButton = source->NextButton;
  ExitButton = source->ExitButton;
  RestartButton = source->RestartButton;
  CancelButton = source->CancelButton;
  FailedDownload = source->FailedDownload;
  GetUpdateButton = source->GetUpdateButton;
  NewVersionFound = source->NewVersionFound;
  NewVersion = source->NewVersion;
  NoNewVersionAvail = source->NoNewVersionAvail;
  NewVersionAvail = source->NewVersionAvail;
  CurrentVersion = source->CurrentVersion;
  NoFilesFound = source->NoFilesFound;
  NoUpdateOnServer = source->NoUpdateOnServer;
  CannotConnect = source->CannotConnect;
  WhatsNew = source->WhatsNew;
  License = source->License;
  AcceptLicense = source->AcceptLicense;
  NotAcceptLicense = source->NotAcceptLicense;
  ComponentsAvail = source->ComponentsAvail;
  DownloadingFiles = source->DownloadingFiles;
  CurrentProgress = source->CurrentProgress;
  TotalProgress = source->TotalProgress;
  UpdateComplete = source->UpdateComplete;
  RestartInfo = source->RestartInfo;
  WhatsNewPopup = source->WhatsNewPopup;
  LicensePopup = source->LicensePopup;
  YesButton = source->YesButton;
  NoButton = source->NoButton;
  UpdateCancelled = source->UpdateCancelled;
  WaitingForUpdate = source->WaitingForUpdate;
}

// FailedDownload and the two pop-up captions keep their English texts.
TVudIvazozWizardFrench::TVudIvazozWizardFrench(QObject* AOwner) : TVudIvazozWizardLanguage(AOwner) {
  // Every text but FailedDownload, WhatsNewPopup and LicensePopup is set here, 29 of the 32; those
  // three keep the English values the base constructor wrote.
  Welcome = QStringLiteral("Cliquez sur Vérifier pour rechercher d'éventuelles mises à jour ...");
  StartButton = QStringLiteral("Vérifier");
  NextButton = QStringLiteral("Suivant");
  ExitButton = QStringLiteral("Quitter");
  RestartButton = QStringLiteral("Redémarrer");
  CancelButton = QStringLiteral("Annuler");
  GetUpdateButton = QStringLiteral("Mettre à jour");
  NewVersionFound = QStringLiteral("Une nouvelle version est disponible");
  NewVersion = QStringLiteral("Nouvelle version");
  NoNewVersionAvail = QStringLiteral("Pas de nouvelle version disponible.");
  NewVersionAvail = QStringLiteral("Nouvelle version disponible.");
  CurrentVersion = QStringLiteral("Version actuelle");
  // NoFilesFound is shown alone in a box when no file is left to update.
  NoFilesFound = QStringLiteral("pas de mises à jour disponible");
  NoUpdateOnServer = QStringLiteral("Aucune mise à jour disponible ...");
  CannotConnect = QStringLiteral("Connexion impossible avec le serveur ou");
  WhatsNew = QStringLiteral("Nouveautés");
  License = QStringLiteral("Informations de license");
  AcceptLicense = QStringLiteral("J'accepte");
  NotAcceptLicense = QStringLiteral("Je refuse");
  ComponentsAvail = QStringLiteral("Composants d'application disponible");
  DownloadingFiles = QStringLiteral("Téléchargement des fichiers");
  CurrentProgress = QStringLiteral("Progression du fichier");
  TotalProgress = QStringLiteral("Progression totale");
  UpdateComplete = QStringLiteral("Mise à jour terminée");
  RestartInfo = QStringLiteral("Cliquez sur Redémarrer pour lancer la nouvelle version");
  YesButton = QStringLiteral("Oui");
  NoButton = QStringLiteral("Non");
  UpdateCancelled = QStringLiteral("La mise à jour a été annulée.");
  WaitingForUpdate = QStringLiteral("En attente de la fin d'une autre mise à jour ...");
}

}  // namespace vyn
