#include "app/about/UpdateTrust.h"

#include "app/config/Settings.h"
#include "platform/Folders.h"
#include "update/trust/UpdatePublicKey.h"

#include <QString>
#include <QtGlobal>

namespace vyn {

void ConfigureTrustedUpdates(TVudIvazoz& engine) {
  engine.PublicKey = UpdatePublicKey(VYN_UPDATE_PUBLIC_KEY,
                                     qEnvironmentVariable("VYN_UPDATE_PUBLIC_KEY").toStdString(),
                                     BuildRegPath(QString::fromStdString(ExePath())).toStdString());
  engine.RequireTrust = true;
  engine.ProgramReleaseTime = VYN_RELEASE_TIME;
  engine.MaxDownloadTime = UpdateTransferTimeLimit;
}

}  // namespace vyn
