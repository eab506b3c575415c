#include "app/Startup.h"

#include "app/browser/EngineFlags.h"
#include "app/browser/StatusLine.h"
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

#include <cstdlib>
#include <cstring>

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

// Tells the old program started in this one's place that the update was put back: the
// journal that said so is gone by then.
constexpr char KRolledBackByStarter[] = "VYN_UPDATE_ROLLED_BACK";

}  // namespace

TRecovery RecoverInterruptedUpdate(char** argv) {
  // The about box's engine stages its updates in the private temporary folder and logs to
  // WUPDATE.LOG. A folder of another name, made when the usual one was taken, lived only as
  // long as the process that made it.
  TRecovery recovery = RecoverAtStart(UsualPrivateTempDir(), PlaceLogFile("WUPDATE.LOG"), ExeDir());
  const char* starter = std::getenv(KRolledBackByStarter);
  if (recovery == TRecovery::rcNothing && starter && std::strcmp(starter, "1") == 0)
    recovery = TRecovery::rcRolledBack;
  unsetenv(KRolledBackByStarter);
  if (recovery == TRecovery::rcRolledBack) {
    setenv(KRolledBackByStarter, "1", 1);
    RestartIfReplaced(argv);
    unsetenv(KRolledBackByStarter);
  }
  return recovery;
}

QString UpdateRecoveryNotice(TRecovery recovery) {
  switch (recovery) {
    case TRecovery::rcRolledBack:
      return QStringLiteral(
          "Une mise à jour interrompue a été annulée : la version précédente est rétablie.");
    case TRecovery::rcFinished:
      return QStringLiteral(
          "Une mise à jour interrompue était déjà complète : la nouvelle version est conservée.");
    case TRecovery::rcIncomplete:
      return QStringLiteral(
                 "Une mise à jour interrompue n'a pas pu être annulée entièrement "
                 "(voir %1) : une mise à jour complète la remplacera.")
          .arg(QString::fromStdString(PlaceLogFile("WUPDATE.LOG")));
    default:
      return QString();
  }
}

void ShowUpdateRecovery(TStatusLine& line, TRecovery recovery) {
  const QString notice = UpdateRecoveryNotice(recovery);
  if (notice.isEmpty()) return;
  const QString other = line.lblNotice->text();
  line.ShowNotice(other.isEmpty() ? notice : notice + QStringLiteral(" ") + other);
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
