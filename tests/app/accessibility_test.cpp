// What a screen reader and a keyboard user meet in the program's own windows: the main window
// is a frame named by its caption; every toolbar button carries the French name the options
// dialog gives it and a description; every control of the main window, a popup and each of the
// program's dialogs has a French name; status messages are announced; Enter presses a focused
// toolbar button, and the about box's link is reached and followed with the keyboard.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "ProgramDialogs.h"

#include "app/GlyphButton.h"
#include "app/about/LinkLabel.h"
#include "app/about/uAboutWithUpdate.h"
#include "app/browser/PopupWindow.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/config/ToolbarButtons.h"

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>

#include <memory>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// The roles a user acts on, or reads a state from: each needs a name to be told apart.
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ProgressBar:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::StatusBar:
    case QAccessible::ToolBar:
      return true;
    default:
      return false;
  }
}

QString Describe(QAccessibleInterface* node) {
  QObject* object = node->object();
  return QStringLiteral("%1 (%2, role 0x%3)")
      .arg(object ? object->objectName() : QString(),
           object ? QLatin1String(object->metaObject()->className()) : QLatin1String("?"))
      .arg(int(node->role()), 0, 16);
}

// The controls under `node` without a name; the web page's own tree is the page's.
void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed) {
  if (!node || node->state().invisible) return;
  if (node->role() == QAccessible::WebDocument) return;
  if (IsControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
    unnamed << Describe(node);
  for (int i = 0; i < node->childCount(); ++i) CollectUnnamed(node->child(i), unnamed);
}

QStringList UnnamedControls(QWidget* window) {
  QStringList unnamed;
  CollectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
  return unnamed;
}

QString Name(QObject* object) {
  return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

}  // namespace

class TAccessibilityTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  TLoopbackServer FHttps{true};

private slots:
  void initTestCase() {
    test::ServeHtml(FHttp.Routes(), "/page",
                    "<html><head><title>Page accessible</title></head><body><h1>Titre</h1>"
                    "<a href='/page'>lien</a></body></html>");
    test::ServeHtml(FHttps.Routes(), "/page",
                    "<html><head><title>Site</title></head><body>site</body></html>");
    FHttp.Start();
    FHttps.Start();
    test::StoreHomePage(FHttp.Url("/page"));
  }

  void mainWindowIsAFrameNamedByItsCaption() {
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.Form.get());
    QCOMPARE(frame->role(), QAccessible::Window);
    QTRY_COMPARE(window.Form->windowTitle(), QStringLiteral("Page accessible"));
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Page accessible"));
  }

  void toolbarButtonsCarryTheOptionsDialogsNames() {
    test::TMainWindow window;
    for (const TToolbarButton& design : ToolbarButtons) {
      auto* button = window.Form->findChild<TGlyphButton*>(QLatin1String(design.ButtonName));
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
      QCOMPARE(node->role(), QAccessible::PushButton);
      QCOMPARE(node->text(QAccessible::Name), QString::fromUtf8(design.Caption));
      QCOMPARE(node->text(QAccessible::Description), QString::fromUtf8(design.Description));
    }
    QCOMPARE(Name(window.Form->bbtPrint), QStringLiteral("Imprimer"));
    QCOMPARE(Name(window.Form->bbtPrintPreview), QStringLiteral("Aperçu avant impression"));
    QCOMPARE(Name(window.Form->bbtConfig), QStringLiteral("Configuration"));
    QVERIFY(!QAccessible::queryAccessibleInterface(window.Form->bbtConfig)
                 ->text(QAccessible::Description)
                 .isEmpty());
  }

  void statusLineIsANamedStatusBar() {
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    TStatusLine* status = window.Form->Panel20;
    QCOMPARE(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StatusBar);
    QCOMPARE(Name(status), QStringLiteral("Barre d'état"));
    QTRY_COMPARE(Name(window.Form->lblURL), QStringLiteral("Adresse : ") + FHttp.Url("/page"));
    QCOMPARE(Name(window.Form->lblZoneIcon), QStringLiteral("Zone : Intranet local"));
    QCOMPARE(Name(window.Form->imgSecure), QStringLiteral("Connexion non sécurisée"));
  }

  // Each window of the program, shown as a user meets it.
  void everyControlHasAName_data() {
    QTest::addColumn<test::TOpenWindow>("open");
    QTest::newRow("main window") << test::TOpenWindow(
        [](test::TMainWindow& w) -> QWidget* { return w.Form.get(); });
    QTest::newRow("popup") << test::TOpenWindow([this](test::TMainWindow& w) -> QWidget* {
      auto* popup = new TPopupWindow(TFeatureSwitches(), w.Form.get(), QRect(), QSize(300, 200));
      popup->WebBrowser->Navigate2(FHttp.Url("/page"));
      return popup;
    });
    test::AddProgramDialogRows(FHttp, FHttps);
  }

  void everyControlHasAName() {
    QFETCH(test::TOpenWindow, open);
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QWidget* shown = open(window);
    const std::unique_ptr<QWidget> owned = test::OwnedByTest(shown, window);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QStringList unnamed = UnnamedControls(shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
  }

  // A notification named by the message; the event a screen reader hears is sent on the
  // accessibility bus (AccessibilityEndToEnd listens to it).
  void statusMessageIsANotification() {
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    window.Form->WebBrowser->Zoom(1);
    QAccessibleInterface* message =
        QAccessible::queryAccessibleInterface(window.Form->Panel20->lblStatusText);
    QCOMPARE(message->role(), QAccessible::Notification);
    QCOMPARE(message->text(QAccessible::Name), QStringLiteral("Zoom : 110 %"));
    window.Form->WebBrowser->Zoom(0);
  }

  void enterPressesAFocusedToolbarButton() {
    test::TMainWindow window;
    window.Form->show();
    window.Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.Form.get()));
    window.Form->bbtConfig->setFocus();
    QTRY_VERIFY(window.Form->bbtConfig->hasFocus());
    QTest::keyClick(window.Form->bbtConfig, Qt::Key_Return);
    QTRY_VERIFY(window.Form->pmConfiguration->isVisible());
    window.Form->pmConfiguration->close();
  }

  void aboutBoxLinkIsReachedAndFollowedWithTheKeyboard() {
    test::TMainWindow window;
    TfrmAbout about(window.Form.get());
    about.show();
    about.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // The click is counted here, not followed to the web.
    QObject::disconnect(about.lblWebSite, &TLinkLabel::Click, &about, nullptr);
    QSignalSpy clicked(about.lblWebSite, &TLinkLabel::Click);
    // Tab goes round the dialog's controls and stops on the link.
    for (int i = 0; i < 10 && !about.lblWebSite->hasFocus(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(about.lblWebSite->hasFocus());
    QTest::keyClick(about.lblWebSite, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
  }
};

VYN_WINDOW_TEST_MAIN(TAccessibilityTest)
#include "accessibility_test.moc"
