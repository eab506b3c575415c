#pragma once
// The document the browser control shows: its title, the protocol of its location, whether
// its secure connection rests on a certificate the user accepted by hand, the kind of its
// current selection and the find dialog.

#include <QObject>
#include <QPointer>
#include <QString>

class QWebEnginePage;
class QWebEngineView;

namespace vyn {

class TFindDialog;

class TWebDocument : public QObject {
  Q_OBJECT
public:
  TWebDocument(QWebEngineView* view, QObject* parent);

  // The document's own title: empty for a page without one, where the engine would show
  // the address instead; the crash panel's title while it stands in for a dead page.
  QString Title() const;
  void SetUntitled(bool untitled) { FUntitled = untitled; }
  void SetCrashed(bool crashed) { FCrashed = crashed; }
  bool IsCrashed() const { return FCrashed; }
  // The scheme of the location followed by ':' ("https:"); the engine's error page has its
  // own scheme, whatever address failed.
  QString LocationProtocol() const;
  void SetErrorPage(bool errorPage) { FErrorPage = errorPage; }
  // The user accepted a certificate error of this document's host: its https connection may
  // not be the site's.
  bool CertificateAcceptedByHand() const;
  // "Text" for a text selection, "None" for none or a caret, as last reported by the page.
  QString SelectionType() const { return FSelectionType; }
  void SetSelectionType(const QString& type) { FSelectionType = type; }

  // Opens the find dialog of this document (one at a time).
  void ShowFindDialog();

private:
  QWebEngineView* FView;
  // The view's page, also while it shows in the full-screen window.
  QWebEnginePage* FPage;
  QString FSelectionType = QStringLiteral("None");
  bool FErrorPage = false;
  bool FUntitled = false;
  bool FCrashed = false;
  QPointer<TFindDialog> FFindDialog;
};

}  // namespace vyn
