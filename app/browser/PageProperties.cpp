/*
 * Builds the dialog that describes the page of a web view as rows of plain-text labels. The
 * constructor fills right away what it already knows: the title, address, protocol, zone and kind
 * of connection. It leaves the type, character set, size and modification date empty, and a script
 * run in the page fills them when it answers. For https it adds certificate rows that show "…"
 * until ShowCertificate fills them, from the stored exception or from a separate connection to the
 * server. Each late fill ends with FitTexts, so the window grows to the longer wrapped texts.
 */
#include "app/browser/PageProperties.h"

#include "app/browser/CertificateExceptions.h"
#include "app/browser/CertificateFacts.h"
#include "app/browser/FrenchDate.h"
#include "app/browser/PeerCertificate.h"
#include "app/browser/ZoneLookup.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSslCertificate>
#include <QVariantMap>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace vyn {

namespace {

// The result is one object. The size is -1 when the page has no navigation timing entry, and the
// callback treats that as unknown. The date is parsed to milliseconds since the epoch, the unit
// that fromMSecsSinceEpoch takes.
const char kPageFacts[] = R"((function() {
  var entry = performance.getEntriesByType('navigation')[0];
  return { type: document.contentType, charset: document.characterSet,
           modified: Date.parse(document.lastModified), size: entry ? entry.decodedBodySize : -1 };
})())";

// Only https, http and file get a long name. Any other scheme, such as "ftp", is shown as it is.
QString ProtocolName(const QString& scheme) {
  if (scheme == QLatin1String("https"))
    return QStringLiteral("HyperText Transfer Protocol sécurisé (HTTPS)");
  if (scheme == QLatin1String("http")) return QStringLiteral("HyperText Transfer Protocol (HTTP)");
  if (scheme == QLatin1String("file")) return QStringLiteral("Fichier local");
  return scheme;
}

}  // namespace

TPagePropertiesDialog::TPagePropertiesDialog(QWebEngineView* view, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Propriétés"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const QUrl url = view->page()->url();
  const bool secure = url.scheme() == QLatin1String("https");
  // The exception is looked up for https only and by host alone, so the port plays no part.
  const bool acceptedByHand = secure && HasCertificateException(url.host());
  TZoneAttributes zone;
  GetUrlZoneAttributes(url.toString(), zone);
  AddRow(form, "lblTitle", QStringLiteral("Titre :"), view->page()->title());
  AddAddressRow(form, url.toString());
  AddRow(form, "lblProtocol", QStringLiteral("Protocole :"), ProtocolName(url.scheme()));
  // These four rows start empty. Only the page script's answer fills them.
  FType = AddRow(form, "lblType", QStringLiteral("Type :"), QString());
  FCharset = AddRow(form, "lblCharset", QStringLiteral("Jeu de caractères :"), QString());
  FSize = AddRow(form, "lblSize", QStringLiteral("Taille :"), QString());
  FModified = AddRow(form, "lblModified", QStringLiteral("Modifié le :"), QString());
  AddRow(form, "lblZone", QStringLiteral("Zone :"), zone.DisplayName);
  AddRow(form, "lblConnection", QStringLiteral("Connexion :"),
         !secure ? QStringLiteral("Non chiffrée")
         : acceptedByHand
             ? QStringLiteral("Chiffrée, avec un certificat accepté manuellement malgré une erreur")
             : QStringLiteral("Chiffrée"));
  // The certificate labels exist only on this path. For other schemes they stay nullptr, so
  // ShowCertificate may only be reached from here.
  if (secure) {
    AddCertificateRows(form);
    if (acceptedByHand)
      ShowCertificate(CertificateExceptionOf(url.host()));
    else
      FetchPeerCertificate(
          url, this, [this](const QSslCertificate& certificate) { ShowCertificate(certificate); });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  // The dialog may be closed and deleted before the page answers. The QPointer then turns null and
  // the callback does nothing.
  QPointer<TPagePropertiesDialog> self = this;
  view->page()->runJavaScript(
      QString::fromLatin1(kPageFacts), QWebEngineScript::ApplicationWorld,
      [self](const QVariant& answer) {
        if (!self) return;
        const QVariantMap facts = answer.toMap();
        self->FType->setText(facts.value(QStringLiteral("type")).toString());
        self->FCharset->setText(facts.value(QStringLiteral("charset")).toString());
        // A missing key reads as -1, so a size that is absent or negative leaves the row empty.
        // For example, 12345 is grouped the French way as "12 345 octets".
        const qlonglong size = facts.value(QStringLiteral("size"), -1).toLongLong();
        if (size >= 0)
          self->FSize->setText(
              QStringLiteral("%1 octets").arg(QLocale(QLocale::French).toString(size)));
        const QVariant modified = facts.value(QStringLiteral("modified"));
        // A date that is absent or null leaves the row empty. The milliseconds arrive as a double
        // and are cut to qint64.
        if (modified.isValid() && !modified.isNull())
          self->FModified->setText(FrenchDateTime(
              QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(modified.toDouble()))));
        self->FitTexts();
      });
}

// Plain text keeps a page title from being read as markup, and the selectable flag lets the user
// copy it. The label is returned so the caller can fill it in later.
QLabel* TPagePropertiesDialog::AddRow(QFormLayout* form, const char* name, const QString& caption,
                                      const QString& text) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  form->addRow(caption, label);
  return label;
}

void TPagePropertiesDialog::AddAddressRow(QFormLayout* form, const QString& url) {
  // The whole address, wide enough to read at once up to most of the screen; a longer one
  // scrolls in its field, never cut.
  auto* address = new QLineEdit(url, this);
  address->setObjectName(QStringLiteral("edtAddress"));
  address->setReadOnly(true);
  address->setFrame(false);
  address->setStyleSheet(QStringLiteral("background: transparent"));
  // The field asks for the text's width plus 12 pixels, capped at three quarters of the screen's
  // usable width, or at 800 without a screen. On a 1920-pixel screen, for example, the cap is
  // 1440, so a 2000-pixel address gets 1440 and scrolls.
  const int wanted = address->fontMetrics().horizontalAdvance(url) + 12;
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
  address->setMinimumWidth(qMin(wanted, limit));
  // Moving the cursor to 0 shows the start of the address rather than its end.
  address->setCursorPosition(0);
  form->addRow(QStringLiteral("Adresse :"), address);
}

void TPagePropertiesDialog::AddCertificateRows(QFormLayout* form) {
  // The placeholder stays until the certificate arrives, or until the fetch gives up.
  const QString pending = QStringLiteral("…");
  FSubject = AddRow(form, "lblSubject", QStringLiteral("Certificat délivré à :"), pending);
  FIssuer = AddRow(form, "lblIssuer", QStringLiteral("Délivré par :"), pending);
  FValidFrom = AddRow(form, "lblValidFrom", QStringLiteral("Valide du :"), pending);
  FValidUntil = AddRow(form, "lblValidUntil", QStringLiteral("au :"), pending);
}

void TPagePropertiesDialog::ShowCertificate(const QSslCertificate& certificate) {
  // A null certificate means it could not be had. All four rows then say "non disponible".
  if (certificate.isNull()) {
    for (QLabel* row : {FSubject, FIssuer, FValidFrom, FValidUntil})
      row->setText(QStringLiteral("non disponible"));
    FitTexts();
    return;
  }
  const TCertificateFacts facts = DescribeCertificate(certificate);
  FSubject->setText(facts.Subject);
  FIssuer->setText(facts.Issuer);
  FValidFrom->setText(facts.ValidFrom);
  FValidUntil->setText(facts.ValidUntil);
  FitTexts();
}

void TPagePropertiesDialog::FitTexts() {
  // A window does not grow by itself when its wrapped labels need more lines.
  layout()->activate();
  // The width takes the larger of the current width and the hint, so the window never shrinks. The
  // height is measured at that width when the layout wraps, and never shrinks either.
  const int wide = qMax(width(), sizeHint().width());
  resize(wide, qMax(height(), hasHeightForWidth() ? heightForWidth(wide) : sizeHint().height()));
}

}  // namespace vyn
