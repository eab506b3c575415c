#include "app/browser/StatusLine.h"

#include "app/Glyphs.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"
#include "app/browser/ZoneIcons.h"
#include "app/browser/ZoneLookup.h"

#include <QHBoxLayout>
#include <QLabel>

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

TStatusLine::TStatusLine(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel20"));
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
  lblStatusText = new QLabel(this);
  lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
  lblStatusText->hide();
  // Addresses and file names are the pages' words: shown as they are, never as markup.
  for (QLabel* text : {lblZoneIcon, lblURL, lblNotice, lblStatusText})
    text->setTextFormat(Qt::PlainText);
  // Long texts are cut at the window's edge instead of widening the window.
  lblZoneIcon->setMinimumWidth(1);
  lblNotice->setMinimumWidth(1);
  lblURL->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblStatusText->setMaximumWidth(kStatusTextWidth);
  imgLock = Image16(this, "imgLock");
  imgLock->setPixmap(PadlockPicture());
  imgLock->hide();
  for (QWidget* item :
       {static_cast<QWidget*>(imgSecure), Panel21, static_cast<QWidget*>(imgZoneIcon),
        static_cast<QWidget*>(lblZoneIcon), Panel1, static_cast<QWidget*>(lblURL),
        static_cast<QWidget*>(lblNotice), static_cast<QWidget*>(lblStatusText)})
    layout->addWidget(item);
  layout->setStretchFactor(lblURL, 1);
}

void TStatusLine::ShowNavigation(const TWebBrowser& browser, const QString& url) {
  TZoneAttributes attributes;
  GetUrlZoneAttributes(browser.LocationURL(), attributes);
  const QPixmap icon = LoadZoneIcon(attributes.IconPath);
  lblZoneIcon->setText(QStringLiteral("  ") + attributes.DisplayName);
  imgZoneIcon->setPixmap(icon);
  TWebDocument* document = browser.Document();
  if (!document) throw EWebBrowserError("Aucun document");
  if (document->LocationProtocol() == QLatin1String("https:") &&
      !document->CertificateAcceptedByHand())
    imgSecure->setPixmap(imgLock->pixmap());
  else
    imgSecure->clear();
  lblURL->setText(url);
}

void TStatusLine::ShowStatusText(const QString& text) {
  lblStatusText->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, kStatusTextWidth));
  lblStatusText->setVisible(!text.isEmpty());
}

void TStatusLine::ShowNotice(const QString& text) {
  lblNotice->setText(text);
  lblNotice->setToolTip(text);
  lblNotice->setVisible(!text.isEmpty());
}

}  // namespace vyn
