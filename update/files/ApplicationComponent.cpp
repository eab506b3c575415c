#include "platform/TextCase.h"
#include "update/VudIvazoz.h"

namespace vyn {

bool TVudIvazoz::IsApplicationComponent(const std::string& F) {
  // A substring of the whole list, as publishers' control files have always been read: p.exe
  // is a component when app.exe is listed.
  if (F.empty() || UpperAscii(FAppComps).find(UpperAscii(F)) == std::string::npos) return false;
  FAppCompsIncluded = true;
  LogStatus(msgApplicationComponent, F, 0, 0);
  return true;
}

}  // namespace vyn
