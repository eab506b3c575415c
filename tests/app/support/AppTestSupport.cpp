/*
 * Sets up a window test process before its application exists, sends reported errors into a list
 * while a recorder lives, empties the registry folder, and waits on conditions by running a local
 * event loop. WaitFor underlies RunJavaScript: the script's callback sets a flag that the polled
 * condition reads.
 */
#include "AppTestSupport.h"

#include "app/ErrorReporting.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QtGlobal>

#include <memory>

#include <unistd.h>

namespace vyn::test {

void PrepareWindowTestProcess() {
  // The sandbox is turned off only when the effective user is root.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // Any flags already set are kept, and "--disable-gpu" is added once; trimming makes an empty
  // variable become exactly "--disable-gpu".
  if (!flags.contains("--disable-gpu")) {
    flags = (flags + " --disable-gpu").trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DICTIONARIES_PATH"))
    qputenv("QTWEBENGINE_DICTIONARIES_PATH", VYN_BUILD_DICTIONARIES_DIR);
  // Offscreen is chosen only when there is no display and no platform was named.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

TErrorRecorder::TErrorRecorder() {
  SetErrorReportHook([this](const QString& text) { Errors << text; });
}

TErrorRecorder::~TErrorRecorder() {
  // Clearing the hook stops later reports from reaching the destroyed recorder.
  SetErrorReportHook({});
}

void ClearRegistry() {
  QDir folder(qEnvironmentVariable("VYN_REGISTRY_DIR"));
  for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  // A condition that already holds returns at once, without running any events.
  if (condition()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  // The final check decides the result, so a condition that holds right at the timeout still
  // counts.
  return condition();
}

QVariant RunJavaScript(QWebEnginePage* page, const QString& script) {
  // Shared with the callback, which may still come after this gave up waiting.
  struct TAnswer {
    QVariant Result;
    bool Done = false;
  };
  auto answer = std::make_shared<TAnswer>();
  page->runJavaScript(script, [answer](const QVariant& value) {
    answer->Result = value;
    answer->Done = true;
  });
  if (!WaitFor([&] { return answer->Done; }, 10000))
    qWarning("script gave no answer: %s", qPrintable(script));
  // After a timeout this is an invalid QVariant.
  return answer->Result;
}

}  // namespace vyn::test
