#include "app/Startup.h"

#include "app/browser/EngineFlags.h"
#include "app/config/InternetSettings.h"
#include "app/config/UserStore.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLocale>
#include <QPixmap>

#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "updater/StartRecovery.h"
#include "updater/UpdaterLog.h"

namespace vyn {

namespace {

// The proxy of the internet options, in Chromium's own notation, which is the notation of
// the stored values: "host:port" or "http=host:port;https=host:port", exceptions by ';'.
void ApplyProxy() {
  // A store that cannot be read at all is the window's to report, when it loads its settings:
  // the engine starts without a proxy.
  if (!UserStoreReadable()) return;
  const TProxySettings proxy = LoadProxySettings();
  const QString server = proxy.Server.simplified().remove(QLatin1Char(' '));
  if (!proxy.Enabled || server.isEmpty()) return;
  AddChromiumFlag((QStringLiteral("--proxy-server=") + server).toUtf8());
  const QString bypass = proxy.Override.simplified().remove(QLatin1Char(' '));
  if (!bypass.isEmpty())
    AddChromiumFlag((QStringLiteral("--proxy-bypass-list=") + bypass).toUtf8());
}

}  // namespace

void RecoverInterruptedUpdate(char** argv) {
  // The about box's engine stages its updates in the private temporary folder and logs to
  // WUPDATE.LOG. A folder of another name, made when the usual one was taken, lived only as
  // long as the process that made it.
  if (RecoverAtStart(UsualPrivateTempDir(), PlaceLogFile("WUPDATE.LOG"), ExeDir()) ==
      TRecovery::rcRolledBack)
    RestartIfReplaced(argv);
}

void UseFrenchLocale() {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void PrepareWebEngineEnvironment() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  ApplyProxy();
}

void RegisterFonts() {
  for (const char* file :
       {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (QFile::exists(QLatin1String(file))) QFontDatabase::addApplicationFont(QLatin1String(file));
  }
  QApplication::setFont(MainFont());
}

QFont MainFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  return font;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) {
    QFile file(QStringLiteral(":/vyn/icons/vynwebbrowser-%1.rgba").arg(size));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray pixels = file.readAll();
    if (pixels.size() != size * size * 4) continue;
    const QImage picture(reinterpret_cast<const uchar*>(pixels.constData()), size, size,
                         QImage::Format_RGBA8888_Premultiplied);
    // The pixmap gets pixels of its own: the picture only borrows the bytes read.
    icon.addPixmap(
        QPixmap::fromImage(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}

}  // namespace vyn
