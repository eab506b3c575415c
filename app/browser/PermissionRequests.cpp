#include "app/browser/PermissionRequests.h"

#include "app/browser/GeolocationProbe.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vyn {

namespace {

// Answers by site and feature, for this run only.
QHash<QPair<QString, int>, bool>& Answers() {
  static QHash<QPair<QString, int>, bool> answers;
  return answers;
}

QString SiteOf(const QUrl& origin) {
  return origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

void Answer(QWebEnginePage* page, const QUrl& origin, QWebEnginePage::Feature feature,
            bool granted) {
  if (granted && feature == QWebEnginePage::Geolocation) {
    GrantGeolocationIfAvailable(page, origin);
    return;
  }
  page->setFeaturePermission(
      origin, feature,
      granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

}  // namespace

QString FeatureRequestText(QWebEnginePage::Feature feature) {
  switch (feature) {
    case QWebEnginePage::Notifications:
      return QStringLiteral("afficher des notifications");
    case QWebEnginePage::Geolocation:
      return QStringLiteral("connaître votre position");
    case QWebEnginePage::MediaAudioCapture:
      return QStringLiteral("utiliser votre microphone");
    case QWebEnginePage::MediaVideoCapture:
      return QStringLiteral("utiliser votre caméra");
    case QWebEnginePage::MediaAudioVideoCapture:
      return QStringLiteral("utiliser votre caméra et votre microphone");
    case QWebEnginePage::MouseLock:
      return QStringLiteral("masquer et bloquer le pointeur de la souris");
    case QWebEnginePage::DesktopVideoCapture:
      return QStringLiteral("partager votre écran");
    case QWebEnginePage::DesktopAudioVideoCapture:
      return QStringLiteral("partager votre écran et le son de l'ordinateur");
  }
  return QStringLiteral("utiliser une fonction de l'ordinateur");
}

void AskFeaturePermission(QWebEnginePage* page, QWidget* parent, const QUrl& origin,
                          QWebEnginePage::Feature feature) {
  const QPair<QString, int> key{SiteOf(origin), feature};
  if (const auto known = Answers().constFind(key); known != Answers().cend()) {
    Answer(page, origin, feature, *known);
    return;
  }
  auto* box = new QMessageBox(
      QMessageBox::Question, QStringLiteral("Autorisation demandée"),
      QStringLiteral("Le site « %1 » souhaite %2.").arg(key.first, FeatureRequestText(feature)),
      QMessageBox::NoButton, parent);
  box->setObjectName(QStringLiteral("dlgPermission"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  QPushButton* allow = box->addButton(QStringLiteral("Autoriser"), QMessageBox::AcceptRole);
  allow->setObjectName(QStringLiteral("bbtAllow"));
  QPushButton* block = box->addButton(QStringLiteral("Bloquer"), QMessageBox::RejectRole);
  block->setObjectName(QStringLiteral("bbtBlock"));
  box->setDefaultButton(block);
  box->setEscapeButton(block);
  QPointer<QWebEnginePage> asker = page;
  QObject::connect(box, &QMessageBox::buttonClicked, box,
                   [asker, origin, feature, key, allow](QAbstractButton* button) {
                     const bool granted = button == allow;
                     Answers().insert(key, granted);
                     if (asker) Answer(asker, origin, feature, granted);
                   });
  QObject::connect(page, &QWebEnginePage::featurePermissionRequestCanceled, box,
                   [box, origin, feature](const QUrl& withdrawn, QWebEnginePage::Feature what) {
                     if (withdrawn != origin || what != feature) return;
                     QObject::disconnect(box, &QMessageBox::buttonClicked, nullptr, nullptr);
                     box->close();
                   });
  box->open();
}

}  // namespace vyn
