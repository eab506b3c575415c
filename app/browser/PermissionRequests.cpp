/*
 * Connects a page's permission signal to Ask, through the permission API of Qt 6.8 and later or
 * through the older feature API. Ask gives at once an answer already stored for that site and kind
 * during this run. Otherwise it opens a message box whose click stores the answer and hands it to
 * Answer. Answer sends a granted position through GrantGeolocationIfAvailable and every other
 * answer straight to the page. The box closes unanswered when the page starts another load or,
 * with the older API, when the request is withdrawn.
 */
#include "app/browser/PermissionRequests.h"

#include "app/browser/GeolocationProbe.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace vyn {

namespace {

using TAnswer = std::function<void(bool granted)>;

// Answers by site and kind, for this run only.
QHash<QPair<QString, int>, bool>& Answers() {
  static QHash<QPair<QString, int>, bool> answers;
  return answers;
}

QString SiteOf(const QUrl& origin) {
  return origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

constexpr bool IsGeolocation(TPermissionKind kind) {
  return kind == TPermissionKind::Geolocation;
}

// Gives the answer to the page; a position only when the machine has one.
void Answer(QWebEnginePage* page, TPermissionKind kind, bool granted, const TAnswer& answer) {
  if (granted && IsGeolocation(kind)) {
    GrantGeolocationIfAvailable(page, answer);
    return;
  }
  answer(granted);
}

// Asks the user over `parent` (the question, or nullptr when the site was answered already).
QMessageBox* Ask(QWebEnginePage* page, QWidget* parent, const QUrl& origin, TPermissionKind kind,
                 const TAnswer& answer) {
  // An answer is stored only when the user clicks. Another kind of request from the same site is
  // therefore asked anew.
  const QPair<QString, int> key{SiteOf(origin), static_cast<int>(kind)};
  if (const auto known = Answers().constFind(key); known != Answers().cend()) {
    Answer(page, kind, *known, answer);
    return nullptr;
  }
  auto* box = new QMessageBox(
      QMessageBox::Question, QStringLiteral("Autorisation demandée"),
      QStringLiteral("Le site « %1 » souhaite %2.").arg(key.first, PermissionRequestText(kind)),
      QMessageBox::NoButton, parent);
  box->setObjectName(QStringLiteral("dlgPermission"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  QPushButton* allow = box->addButton(QStringLiteral("Autoriser"), QMessageBox::AcceptRole);
  allow->setObjectName(QStringLiteral("bbtAllow"));
  QPushButton* block = box->addButton(QStringLiteral("Bloquer"), QMessageBox::RejectRole);
  block->setObjectName(QStringLiteral("bbtBlock"));
  // Enter and Escape both block.
  box->setDefaultButton(block);
  box->setEscapeButton(block);
  // The page may be destroyed before the click. The answer is then still stored but given to no
  // one.
  QPointer<QWebEnginePage> asker = page;
  QObject::connect(box, &QMessageBox::buttonClicked, box,
                   [asker, kind, key, allow, answer](QAbstractButton* button) {
                     const bool granted = button == allow;
                     // The answer is stored even when the page is gone, so the site is not asked
                     // again during this run.
                     Answers().insert(key, granted);
                     if (asker) Answer(asker, kind, granted, answer);
                   });
  // The document that asked is gone once the page loads another.
  QObject::connect(page, &QWebEnginePage::loadStarted, box, [box] {
    // Disconnecting first means closing the box neither stores nor gives an answer.
    QObject::disconnect(box, &QMessageBox::buttonClicked, nullptr, nullptr);
    box->close();
  });
  // open() returns at once. The answer comes only through buttonClicked.
  box->open();
  return box;
}

}  // namespace

// Any kind not listed, including those added in later Qt versions, falls through to the generic
// text below.
QString PermissionRequestText(TPermissionKind kind) {
  switch (kind) {
    case TPermissionKind::Notifications:
      return QStringLiteral("afficher des notifications");
    case TPermissionKind::Geolocation:
      return QStringLiteral("connaître votre position");
    case TPermissionKind::MediaAudioCapture:
      return QStringLiteral("utiliser votre microphone");
    case TPermissionKind::MediaVideoCapture:
      return QStringLiteral("utiliser votre caméra");
    case TPermissionKind::MediaAudioVideoCapture:
      return QStringLiteral("utiliser votre caméra et votre microphone");
    case TPermissionKind::MouseLock:
      return QStringLiteral("masquer et bloquer le pointeur de la souris");
    case TPermissionKind::DesktopVideoCapture:
      return QStringLiteral("partager votre écran");
    case TPermissionKind::DesktopAudioVideoCapture:
      return QStringLiteral("partager votre écran et le son de l'ordinateur");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case TPermissionKind::ClipboardReadWrite:
      return QStringLiteral("lire et modifier le contenu de votre presse-papiers");
    case TPermissionKind::LocalFontsAccess:
      return QStringLiteral("connaître les polices installées sur l'ordinateur");
    default:
      break;
#endif
  }
  return QStringLiteral("utiliser une fonction de l'ordinateur");
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The permission object is copied into the callback. isValid is checked again because the request
// may have ended before the user answers.
void AskPermissionsOf(QWebEnginePage* page, QWidget* owner) {
  QObject::connect(page, &QWebEnginePage::permissionRequested, owner,
                   [page, owner](QWebEnginePermission permission) {
                     Ask(page, owner->window(), permission.origin(), permission.permissionType(),
                         [permission](bool granted) {
                           if (!permission.isValid()) return;
                           if (granted)
                             permission.grant();
                           else
                             permission.deny();
                         });
                   });
}
#else
// With the older API, the answer goes back through setFeaturePermission on the page, if the page
// is still alive.
void AskPermissionsOf(QWebEnginePage* page, QWidget* owner) {
  QObject::connect(
      page, &QWebEnginePage::featurePermissionRequested, owner,
      [page, owner](const QUrl& origin, QWebEnginePage::Feature feature) {
        QPointer<QWebEnginePage> asker = page;
        QMessageBox* box =
            Ask(page, owner->window(), origin, feature, [asker, origin, feature](bool granted) {
              if (asker)
                asker->setFeaturePermission(origin, feature,
                                            granted ? QWebEnginePage::PermissionGrantedByUser
                                                    : QWebEnginePage::PermissionDeniedByUser);
            });
        // A stored answer was given at once and opened no box, so there is nothing to cancel.
        if (!box) return;
        QObject::connect(
            page, &QWebEnginePage::featurePermissionRequestCanceled, box,
            [box, origin, feature](const QUrl& withdrawn, QWebEnginePage::Feature what) {
              // Only a withdrawal of this origin and this feature closes this box.
              if (withdrawn != origin || what != feature) return;
              QObject::disconnect(box, &QMessageBox::buttonClicked, nullptr, nullptr);
              box->close();
            });
      });
}
#endif

}  // namespace vyn
