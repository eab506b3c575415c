// The compositor the browser picks for its display, and pages drawn through it.

#include "AppTestSupport.h"

#include "app/browser/SoftwareCompositing.h"

#include <QColor>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebEngineView>

using namespace vyn;

// Checks IsSoftwareRenderer against renderer names, then that the scene graph backend chosen at
// start-up matches this display and still draws a page.
class TCompositingTest : public QObject {
  Q_OBJECT

private slots:
  void softwareRasterizersAreKnownByTheirRendererName_data() {
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    // Software rasterizers count even when wrapped, as llvmpipe inside zink. A hardware driver
    // that mentions LLVM, or one wrapped by virgl, does not count, so finding LLVM in the name is
    // not enough. An empty name gives false.
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("zink on lavapipe")
        << QByteArray("zink (llvmpipe (LLVM 15.0.6, 256 bits))") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("old swrast") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("a graphics card built with LLVM")
        << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)") << false;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1080/PCIe/SSE2") << false;
    QTest::newRow("virgl") << QByteArray("virgl (Mesa Intel(R) UHD Graphics 620)") << false;
    QTest::newRow("none") << QByteArray() << false;
  }
  void softwareRasterizersAreKnownByTheirRendererName() {
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(IsSoftwareRenderer(renderer), software);
  }

  // The compositor chosen at start-up matches this display's OpenGL, and a page shows through it.
  void aPageIsDrawnThroughTheChosenCompositor() {
    // The software scene graph backend must be in use exactly when the shared context's renderer
    // is a software rasterizer, and not in any other case.
    const bool software = IsSoftwareRenderer(SharedContextRenderer());
    QCOMPARE(QQuickWindow::sceneGraphBackend() == QLatin1String("software"), software);

    QWebEngineView view;
    view.resize(320, 200);
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    // A solid rgb(0,128,255) body with no margin fills the 320x200 view, so its centre pixel (160,
    // 100) must be that blue.
    view.setHtml(QStringLiteral("<body style='margin:0;background:rgb(0,128,255)'></body>"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(test::WaitFor([&] { return loaded.count() == 1; }));
    // The loadFinished argument is true only for a successful load.
    QVERIFY(loaded.first().first().toBool());
    const QColor blue(0, 128, 255);
    // The colour is polled rather than grabbed once, since the frame may be drawn after
    // loadFinished arrives.
    QVERIFY(test::WaitFor([&] { return view.grab().toImage().pixelColor(160, 100) == blue; }));
  }
};

int main(int argc, char** argv) {
  vyn::test::TIsolatedEnvironment environment;
  vyn::test::PrepareWindowTestProcess();
  vyn::TApplication app(argc, argv);
  vyn::TApplication::setApplicationName(QStringLiteral("vynWebBrowser"));
  // Runs once the application exists and before qExec creates any window, which is the state
  // aPageIsDrawnThroughTheChosenCompositor checks.
  vyn::ChooseCompositing();
  TCompositingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "compositing_test.moc"
