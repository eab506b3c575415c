// The feature-control switches the browser control applies at start-up, each shown by its
// effect on a page served from 127.0.0.1 or read from a file.

#include "AppTestSupport.h"
#include "LoopbackServer.h"

#include "app/browser/BrowserProfile.h"
#include "app/browser/FeatureSwitches.h"
#include "app/browser/PopupWindow.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"
#include "app/config/Settings.h"
#include "app/features/FeatureDefinitions.h"
#include "app/uMain.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <atomic>
#include <memory>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// Milliseconds allowed for a document to finish loading.
const int kLoadTimeout = 30000;
// A row with this value writes nothing, so the browser's default for the switch is tested.
const int kNotSet = -1;

// A switch is an integer named after the executable under the feature's key; a QVERIFY failure
// here fails the test and returns from this helper only.
void WriteSwitch(const char* feature, int value) {
  if (value == kNotSet) return;
  TRegistry registry;
  QVERIFY(registry.OpenKey(std::string(FeatureKeyPrefix) + feature, true));
  registry.WriteInteger(ExeFileName(), value);
}

// A main window whose home page is `url`, shown, after its first document.
std::unique_ptr<TfrmMain> OpenWindowOn(const QString& url) {
  // The home page is saved in the configuration where the main window reads it on start-up.
  tyConfig config;
  config.HomePage = url;
  SaveConfig(BuildRegPath(QString::fromStdString(ExePath())), config);
  auto form = std::make_unique<TfrmMain>();
  // The spy is attached before show, so the first DocumentComplete cannot be missed; on a timeout
  // the function returns nullptr, which callers check with QVERIFY.
  QSignalSpy completed(form->WebBrowser, &TWebBrowser::DocumentComplete);
  form->show();
  if (!test::WaitFor([&] { return !completed.isEmpty(); }, kLoadTimeout)) return nullptr;
  return form;
}

QString PageTitle(TfrmMain& form) {
  return form.WebBrowser->Document()->Title();
}

// Counts only popups that are visible, so a closed but not yet deleted popup does not count.
int PopupCount() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<TPopupWindow*>(widget) && widget->isVisible()) ++count;
  return count;
}

}  // namespace

class TEngineSwitchesTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  // The route handler increments this while the test reads it, so it is atomic.
  std::atomic<int> FSecretHits{0};

private slots:
  void initTestCase() {
    test::ServeHtml(FHttp.Routes(), "/first",
                    "<html><head><title>Premiere page</title></head><body>un</body></html>");
    // The popup page calls window.open while loading, with no click behind it.
    test::ServeHtml(
        FHttp.Routes(), "/popup",
        "<html><head><title>Popup</title></head><body>"
        "<script>window.open('/first', '_blank', 'width=300,height=200');</script></body></html>");
    // The title tells the test whether localStorage accepted the write or threw.
    test::ServeHtml(FHttp.Routes(), "/storage",
                    "<html><head><title>static</title></head><body><script>"
                    "try { localStorage.setItem('k', 'v'); document.title = 'storage ok'; }"
                    "catch (e) { document.title = 'storage blocked'; }</script></body></html>");
    test::ServeHtml(FHttp.Routes(), "/script",
                    "<html><head><title>static</title></head><body>"
                    "<script>document.title = 'script ran';</script></body></html>");
    // The textarea holds one misspelled French word and takes focus on load, ready for the
    // spelling test.
    test::ServeHtml(FHttp.Routes(), "/texte",
                    "<html><head><title>texte</title></head><body>"
                    "<textarea id='t' autofocus lang='fr' spellcheck='true'>Bonjuor</textarea>"
                    "</body></html>");
    // Every request to /secret is counted, which tells whether a navigation reached the server at
    // all.
    FHttp.Routes().Get("/secret", [this](const httplib::Request&, httplib::Response& response) {
      ++FSecretHits;
      response.set_content("<html><head><title>secret</title></head></html>", "text/html");
    });
    FHttp.Start();
  }

  // Closes popups left by an earlier row, so PopupCount starts at zero.
  void init() {
    test::ClearRegistry();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<TPopupWindow*>(widget)) widget->close();
  }

  // Popup blocking is on by default: only the row that switches it off lets the popup open.
  void popupManagement_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("popups");
    QTest::newRow("not set") << kNotSet << 0;
    QTest::newRow("off") << 0 << 1;
    QTest::newRow("on") << 1 << 0;
  }

  void popupManagement() {
    QFETCH(int, value);
    QFETCH(int, popups);
    WriteSwitch("FEATURE_WEBOC_POPUPMANAGEMENT", value);
    auto form = OpenWindowOn(FHttp.Url("/popup"));
    QVERIFY(form);
    if (popups == 0) {
      // A popup opened without a click is blocked, and the status line says so.
      QTRY_VERIFY(form->Panel20->lblStatusText->text().startsWith(
          QStringLiteral("Fenêtre publicitaire bloquée")));
      QCOMPARE(PopupCount(), 0);
      return;
    }
    // The popup opens after the page's script runs, so its count is awaited for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(PopupCount(), popups, 10000);
    // A popup never keeps the program running: it goes with the main window.
    QPointer<TPopupWindow> popup;
    // The QPointer becomes null once the popup is deleted, which the last check relies on.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TPopupWindow*>(widget)) popup = window;
    QVERIFY(!popup->testAttribute(Qt::WA_QuitOnClose));
    // Destroying the main window must also delete the popup it opened.
    form.reset();
    QVERIFY(popup.isNull());
  }

  // Storage works by default and when switched on; only switching it off blocks it.
  void domStorage_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("title");
    QTest::newRow("not set") << kNotSet << "storage ok";
    QTest::newRow("on") << 1 << "storage ok";
    QTest::newRow("off") << 0 << "storage blocked";
  }

  void domStorage() {
    QFETCH(int, value);
    QFETCH(QString, title);
    WriteSwitch("FEATURE_DOMSTORAGE", value);
    auto form = OpenWindowOn(FHttp.Url("/storage"));
    QVERIFY(form);
    // The wait's result is ignored so that QCOMPARE reports the actual title when it differs.
    test::WaitFor([&] { return PageTitle(*form) == title; }, 5000);
    QCOMPARE(PageTitle(*form), title);
  }

  // Lockdown is off by default; either lockdown or local script blocking keeps scripts in the
  // local file from running.
  void localScriptBlocking_data() {
    QTest::addColumn<QString>("feature");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("title");
    QTest::newRow("nothing set") << "FEATURE_LOCALMACHINE_LOCKDOWN" << kNotSet << "script ran";
    QTest::newRow("lockdown off") << "FEATURE_LOCALMACHINE_LOCKDOWN" << 0 << "script ran";
    QTest::newRow("lockdown on") << "FEATURE_LOCALMACHINE_LOCKDOWN" << 1 << "static";
    QTest::newRow("local script blocking on") << "FEATURE_BLOCK_LMZ_SCRIPT" << 1 << "static";
  }

  void localScriptBlocking() {
    QFETCH(QString, feature);
    QFETCH(int, value);
    QFETCH(QString, title);
    WriteSwitch(feature.toLatin1().constData(), value);
    const QString file =
        QDir(QString::fromStdString(test::TestRoot())).filePath(QStringLiteral("script.html"));
    test::WriteFileText(file.toStdString(),
                        "<html><head><title>static</title></head><body>"
                        "<script>document.title = 'script ran';</script></body></html>");
    auto form = OpenWindowOn(QUrl::fromLocalFile(file).toString());
    QVERIFY(form);
    // A blocked script changes nothing that could be awaited, so the test simply pauses 300 ms
    // before reading the title.
    test::WaitFor([] { return false; }, 300);
    QCOMPARE(PageTitle(*form), title);

    // Pages from the network keep their scripts.
    QSignalSpy completed(form->WebBrowser, &TWebBrowser::DocumentComplete);
    form->WebBrowser->Navigate2(FHttp.Url("/script"));
    QVERIFY(test::WaitFor([&] { return !completed.isEmpty(); }, kLoadTimeout));
    QVERIFY(test::WaitFor([&] { return PageTitle(*form) == QLatin1String("script ran"); }, 5000));
  }

  // By default a user name and password in the address are allowed and reach the server once; with
  // the switch on, the request never goes out.
  void userNamesAndPasswordsInAddresses_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("hits");
    QTest::newRow("not set") << kNotSet << 1;
    QTest::newRow("on") << 1 << 0;
  }

  void userNamesAndPasswordsInAddresses() {
    QFETCH(int, value);
    QFETCH(int, hits);
    WriteSwitch("FEATURE_HTTP_USERNAME_PASSWORD_DISABLE", value);
    auto form = OpenWindowOn(FHttp.Url("/first"));
    QVERIFY(form);
    // Reset after the first page loads, so only the navigation to /secret is counted.
    FSecretHits = 0;
    QUrl secret(FHttp.Url("/secret"));
    secret.setUserName(QStringLiteral("jean"));
    secret.setPassword(QStringLiteral("motdepasse"));
    form->WebBrowser->Navigate2(secret.toString());
    // An expected hit is awaited for up to ten seconds; no hit can only be awaited for a while,
    // here half a second.
    test::WaitFor([&] { return FSecretHits.load() == hits; }, hits ? 10000 : 500);
    QCOMPARE(FSecretHits.load(), hits);
    // A refused navigation leaves the address label on the page already shown.
    if (!hits) QCOMPARE(form->lblURL->text(), FHttp.Url("/first"));
  }

  void spellChecking_data() {
    QTest::addColumn<int>("value");
    QTest::newRow("on") << 1;
    QTest::newRow("off") << 0;
  }

  void spellChecking() {
    QFETCH(int, value);
    WriteSwitch("FEATURE_SPELLCHECKING", value);
    TfrmMain form;
    // Building the main window applies the switch to the shared browser profile.
    QCOMPARE(BrowserProfile()->isSpellCheckEnabled(), value == 1);
  }

  // The French dictionary made at build time is the engine's: a word it lacks is marked, and
  // the context menu of the word offers the right one.
  void spellCheckingKnowsFrench() {
    WriteSwitch("FEATURE_SPELLCHECKING", 1);
    auto form = OpenWindowOn(FHttp.Url("/texte"));
    QVERIFY(form);
    QWebEngineView* view = form->WebBrowser->View();
    const QVariantList box =
        test::RunJavaScript(
            view->page(),
            QStringLiteral(
                "var r = document.getElementById('t').getBoundingClientRect(); [r.left, r.top]"))
            .toList();
    QCOMPARE(box.size(), 2);
    // Twelve pixels right and eight down from the textarea's corner lands on its first, misspelled
    // word.
    const QPoint word(box[0].toInt() + 12, box[1].toInt() + 8);
    // The word is checked once the engine has its dictionary: asked again until it is.
    QStringList suggestions;
    QVERIFY(test::WaitFor(
        [&] {
          // Each try right-clicks the word, closes any menu it opened so menus do not pile up, and
          // reads the last context-menu request.
          QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, word);
          QCoreApplication::processEvents();
          for (QWidget* menu : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(menu) && menu->isVisible()) menu->close();
          const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
          // Until the dictionary is loaded, the request names no misspelled word and the click is
          // tried again.
          if (!request || request->misspelledWord().isEmpty()) return false;
          suggestions = request->spellCheckerSuggestions();
          return true;
        },
        kLoadTimeout));
    QVERIFY2(suggestions.contains(QStringLiteral("Bonjour")), qPrintable(suggestions.join(", ")));
  }

  // The GPU stays on unless the switch is written as 0, which adds --disable-gpu.
  void gpuRendering_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("not set") << kNotSet << false;
    QTest::newRow("on") << 1 << false;
    QTest::newRow("off") << 0 << true;
  }

  void gpuRendering() {
    QFETCH(int, value);
    QFETCH(bool, disabled);
    WriteSwitch("FEATURE_GPU_RENDERING", value);
    // The flags variable is saved and restored so later tests see it as it was.
    const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A flag set beforehand must survive, so switches are added to the flags, not written over
    // them.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=fr");
    ApplyEngineStartSwitches(ReadFeatureSwitches(QString::fromStdString(ExeFileName())));
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
    // Splitting on spaces makes the check match the whole flag, not a longer one that starts the
    // same way.
    QCOMPARE(flags.split(' ').contains("--disable-gpu"), disabled);
    QVERIFY(flags.contains("--lang=fr"));
  }

  void switchOfAnotherTypeIsNotSet() {
    TRegistry registry;
    QVERIFY(registry.OpenKey(std::string(FeatureKeyPrefix) + "FEATURE_DOMSTORAGE", true));
    // The value is written as a string rather than an integer; it must be treated as not set, so
    // storage keeps its default and no error is recorded.
    registry.WriteString(ExeFileName(), "0");
    test::TErrorRecorder errors;
    auto form = OpenWindowOn(FHttp.Url("/storage"));
    QVERIFY(form);
    QVERIFY(test::WaitFor([&] { return PageTitle(*form) == QLatin1String("storage ok"); }, 5000));
    QVERIFY(errors.Errors.isEmpty());
  }
};

VYN_WINDOW_TEST_MAIN(TEngineSwitchesTest)
#include "engineswitches_test.moc"
