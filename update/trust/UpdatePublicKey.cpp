/*
 * Picks the update keys: a non-empty machine registry value if there is one, otherwise the build
 * keys and the run-time keys joined by a line break, or whichever of them is set.
 */
#include "update/trust/UpdatePublicKey.h"

#include "platform/Registry.h"

namespace vyn {

std::string UpdatePublicKey(const std::string& BuildKeys, const std::string& RuntimeKeys,
                            const std::string& RegPath) {
  std::string pinned;
  try {
    TRegistry machine(THiveRoot::HKEY_LOCAL_MACHINE);
    if (machine.OpenKeyReadOnly(RegPath) && machine.ValueExists("UpdatePublicKey"))
      pinned = machine.ReadString("UpdatePublicKey");
  } catch (const ERegistryException& error) {
    // The returned text describes the failure instead of holding a key, and it is never empty.
    return std::string("no key: the machine's UpdatePublicKey cannot be read (") + error.what() +
           ")";
  }
  if (!pinned.empty()) return pinned;
  if (BuildKeys.empty() || RuntimeKeys.empty()) return BuildKeys + RuntimeKeys;
  return BuildKeys + "\n" + RuntimeKeys;
}

}  // namespace vyn
