/*
 * Builds the fixed-height row under the page: a padlock, a gap, the zone's icon and name, a gap,
 * the address that stretches, a red notice and a status text. ShowNavigation refreshes the zone
 * and the padlock from the browser, and ShowNotice sets or hides the notice. ShowStatusText and
 * ShowActionText both go through SetStatusText. An action text turns TStatusText into a link,
 * which emits Activated on a left click or on Enter, Return or Space.
 */
#include "app/browser/StatusLine.h"

#include "app/Accessibility.h"
#include "app/Glyphs.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"
#include "app/browser/ZoneIcons.h"
#include "app/browser/ZoneLookup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace vyn {

namespace {

constexpr int kSpacerWidth = 8;
constexpr int kStatusTextWidth = 360;

QLabel* Image16(QWidget* parent, const char* name) {
  auto* image = new QLabel(parent);
  image->setObjectName(QLatin1String(name));
  image->setFixedSize(16, 16);
  return image;
}

QWidget* Gap(QWidget* parent, const char* name) {
  auto* gap = new QWidget(parent);
  gap->setObjectName(QLatin1String(name));
  gap->setFixedWidth(kSpacerWidth);
  return gap;
}

}  // namespace

TStatusText::TStatusText(QWidget* parent) : QLabel(parent) {
  SetAccessibleRole(this, QAccessible::Notification);
}

// Focus is given only while the text is a link, so the keyboard can reach it then and skips it
// otherwise. The underline shows the same change.
void TStatusText::SetActionable(bool actionable) {
  FActionable = actionable;
  setFocusPolicy(actionable ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QFont text = font();
  text.setUnderline(actionable);
  setFont(text);
  setAccessibleDescription(actionable ? QStringLiteral("Entrée pour ouvrir la fenêtre bloquée")
                                      : QStringLiteral("Message d'état"));
}

void TStatusText::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Only a left click on a link emits Activated. Any other click just goes to the label.
  if (FActionable && event->button() == Qt::LeftButton) emit Activated();
}

void TStatusText::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // These keys activate only a link. On a plain message they pass on to the label.
      if (FActionable) {
        emit Activated();
        return;
      }
      break;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

TStatusLine::TStatusLine(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel20"));
  SetAccessibleRole(this, QAccessible::StatusBar);
  SetAccessibleText(this, QStringLiteral("Barre d'état"));
  // The line's height never changes.
  setFixedHeight(24);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  imgSecure = Image16(this, "imgSecure");
  Panel21 = Gap(this, "Panel21");
  imgZoneIcon = Image16(this, "imgZoneIcon");
  lblZoneIcon = new QLabel(this);
  lblZoneIcon->setObjectName(QStringLiteral("lblZoneIcon"));
  Panel1 = Gap(this, "Panel1");
  lblURL = new QLabel(this);
  lblURL->setObjectName(QStringLiteral("lblURL"));
  lblNotice = new QLabel(this);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
  lblNotice->setContentsMargins(8, 0, 0, 0);
  lblNotice->hide();
  lblStatusText = new TStatusText(this);
  connect(lblStatusText, &TStatusText::Activated, this, &TStatusLine::StatusTextActivated);
  lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
  lblStatusText->hide();
  // Addresses and file names are the pages' words: shown as they are, never as markup.
  for (QLabel* text : {lblZoneIcon, lblURL, lblNotice, static_cast<QLabel*>(lblStatusText)})
    text->setTextFormat(Qt::PlainText);
  // Long texts are cut at the window's edge instead of widening the window.
  lblZoneIcon->setMinimumWidth(1);
  lblNotice->setMinimumWidth(1);
  // Ignored lets the address take whatever width is left, without widening the window.
  lblURL->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblStatusText->setMaximumWidth(kStatusTextWidth);
  // imgLock stays hidden. It only holds the padlock picture, which imgSecure copies when the
  // connection is secure.
  imgLock = Image16(this, "imgLock");
  imgLock->setPixmap(PadlockPicture());
  imgLock->hide();
  SetAccessibleText(imgSecure, QStringLiteral("Connexion non sécurisée"),
                    QStringLiteral("Cadenas"));
  SetAccessibleText(imgZoneIcon, QStringLiteral("Icône de la zone"));
  SetAccessibleText(lblZoneIcon, QStringLiteral("Zone"), QStringLiteral("Zone de sécurité"));
  SetAccessibleText(lblURL, QStringLiteral("Adresse"), QStringLiteral("Adresse de la page"));
  SetAccessibleText(lblStatusText, QStringLiteral("État"), QStringLiteral("Message d'état"));
  for (QWidget* item :
       {static_cast<QWidget*>(imgSecure), Panel21, static_cast<QWidget*>(imgZoneIcon),
        static_cast<QWidget*>(lblZoneIcon), Panel1, static_cast<QWidget*>(lblURL),
        static_cast<QWidget*>(lblNotice), static_cast<QWidget*>(lblStatusText)})
    layout->addWidget(item);
  // The address takes all the width left over. The notice and the status text keep their own
  // sizes.
  layout->setStretchFactor(lblURL, 1);
}

void TStatusLine::ShowNavigation(const TWebBrowser& browser, const QString& url) {
  TZoneAttributes attributes;
  // The zone is read from the browser's current location, not from the `url` argument.
  GetUrlZoneAttributes(browser.LocationURL(), attributes);
  const QPixmap icon = LoadZoneIcon(attributes.IconPath);
  lblZoneIcon->setText(QStringLiteral("  ") + attributes.DisplayName);
  lblZoneIcon->setAccessibleName(QStringLiteral("Zone : ") + attributes.DisplayName);
  imgZoneIcon->setPixmap(icon);
  TWebDocument* document = browser.Document();
  // The zone is already updated when this throws. The padlock and the address then keep their
  // previous state.
  if (!document) throw EWebBrowserError("Aucun document");
  // The padlock shows only for https whose certificate was not accepted by hand.
  if (document->LocationProtocol() == QLatin1String("https:") &&
      !document->CertificateAcceptedByHand()) {
    imgSecure->setPixmap(imgLock->pixmap());
    imgSecure->setAccessibleName(QStringLiteral("Connexion sécurisée"));
  } else {
    imgSecure->clear();
    imgSecure->setAccessibleName(QStringLiteral("Connexion non sécurisée"));
  }
  lblURL->setText(url);
  lblURL->setAccessibleName(QStringLiteral("Adresse : ") + url);
}

void TStatusLine::ShowStatusText(const QString& text) {
  SetStatusText(text, false);
}

void TStatusLine::ShowActionText(const QString& text) {
  SetStatusText(text, true);
}

void TStatusLine::SetStatusText(const QString& text, bool actionable) {
  // An empty text is never a link. A long text is cut in the middle to fit the width limit, so its
  // start and its end both stay visible.
  lblStatusText->SetActionable(actionable && !text.isEmpty());
  lblStatusText->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, kStatusTextWidth));
  lblStatusText->setVisible(!text.isEmpty());
  // An empty text only hides the label. Nothing is announced.
  if (text.isEmpty()) return;
  lblStatusText->setAccessibleName(text);
  // The full, uncut text is given as the accessible name before it is announced.
  Announce(lblStatusText);
}

void TStatusLine::ShowNotice(const QString& text) {
  lblNotice->setText(text);
  lblNotice->setVisible(!text.isEmpty());
  if (text.isEmpty()) return;
  lblNotice->setAccessibleName(text);
  Announce(lblNotice);
}

}  // namespace vyn
