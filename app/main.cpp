// The program entry: prepares the web engine, creates the application and the main window,
// and runs the message loop until the window closes. "--version" prints the version lines (the
// program's, its web engine's) and leaves; run as root, the program starts only when the user
// switched the engine's sandbox off, and says why not on its error output and in a window; an
// address on the command line replaces the home page for this start.

#include "app/Accessibility.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ErrorReporting.h"
#include "app/FontconfigLoader.h"
#include "app/Startup.h"
#include "app/browser/EngineSandbox.h"
#include "app/browser/EngineVersion.h"
#include "app/browser/SandboxRefusalBox.h"
#include "app/browser/SoftwareCompositing.h"
#include "app/browser/WebBrowser.h"
#include "app/uMain.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv) {
  if (vyn::AsksForVersion(argc, argv)) {
    const std::string line = vyn::VersionLine();
    if (line.empty()) {
      std::fprintf(stderr, "vynWebBrowser: no version note in the executable\n");
      return 1;
    }
    std::printf("%s\n", line.c_str());
    for (const QString& engineLine : vyn::EngineVersionLines(vyn::RunningEngine()))
      std::printf("%s\n", engineLine.toUtf8().constData());
    return 0;
  }
  const vyn::TRecovery recovered = vyn::RecoverInterruptedUpdate(argv);
  vyn::UseFrenchLocale();
  const QString sandboxRefusal = vyn::SandboxStartRefusal(argc, argv);
  if (!sandboxRefusal.isEmpty()) {
    std::fprintf(stderr, "%s\n", sandboxRefusal.toUtf8().constData());
    if (vyn::CanShowRefusal()) {
      vyn::TApplication app(argc, argv);
      vyn::TApplication::setWindowIcon(vyn::ProgramIcon());
      vyn::ShowSandboxRefusal(sandboxRefusal);
    }
    return 1;
  }
  QElapsedTimer sinceStart;
  sinceStart.start();
  vyn::TFontconfigLoader fontconfig;
  vyn::TurnOnEngineAccessibility();
  QString startError;
  try {
    vyn::PrepareWebEngineEnvironment();
  } catch (...) {
    startError = vyn::CurrentExceptionText();
  }
  vyn::TApplication app(argc, argv);
  vyn::TApplication::setApplicationName(QStringLiteral("vynWebBrowser"));
  vyn::TApplication::setWindowIcon(vyn::ProgramIcon());
  vyn::ChooseCompositing();
  fontconfig.Wait();
  vyn::RegisterFonts();
  if (!startError.isEmpty()) vyn::ReportUnhandledError(startError);

  vyn::TfrmMain frmMain;
  frmMain.StartAddress = vyn::StartAddress(vyn::TApplication::arguments(), QDir::currentPath());
  vyn::ShowUpdateRecovery(*frmMain.Panel20, recovered);
  // The start-up benchmark: report the first loaded page and leave.
  if (qEnvironmentVariable("VYN_BENCH_EXIT_ON_DOCUMENT_COMPLETE") == QLatin1String("1")) {
    QObject::connect(frmMain.WebBrowser, &vyn::TWebBrowser::DocumentComplete, &app, [&sinceStart] {
      std::printf("DocumentComplete %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
      std::fflush(stdout);
      vyn::TApplication::quit();
    });
  }
  frmMain.show();
  return app.exec();
}
