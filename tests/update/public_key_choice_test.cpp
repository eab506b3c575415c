// Which keys the browser's engine checks its control files with: the ones built in and the
// ones given at run time, or the ones the machine hive pins; never the user's hive.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestEnvironment.h"
#include "platform/Registry.h"
#include "update/trust/MinisignKey.h"
#include "update/trust/UpdatePublicKey.h"

namespace vyn {
namespace {

// The same key path is written in both hives. Only where it is written decides whether it is
// honoured.
const std::string KRegPath = "Software\\www.vynsoft.example\\WebBrowservynWebBrowser";
const std::string KBuilt = "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3";
const std::string KPinned = "RWTAnotherKeyLineOfTheAdministratorsSignerForThisInstall1";
const std::string KRuntime = "RWRuntimeKeyOfASelfHostedServerOrOfATestOrOfADemonstration";

// An ASSERT inside a void helper returns only from the helper, so a failure here does not end the
// calling test.
void Store(THiveRoot root, const std::string& value) {
  TRegistry reg(root);
  ASSERT_TRUE(reg.OpenKey(KRegPath, true));
  reg.WriteString("UpdatePublicKey", value);
}

// Machine and User are optional so that nullopt (nothing written) differs from an empty string
// written. The table shows that a non-empty machine value replaces everything, an empty one is
// ignored, the user hive never counts, and a run-time key follows the built-in one after a
// newline.
TEST(UpdatePublicKey, TheMachinePinWinsAndNothingElseReplacesTheBuiltInKey) {
  const struct {
    const char* Name;
    std::string Built;
    std::optional<std::string> Machine;
    std::optional<std::string> User;
    std::string Runtime;
    std::string Expected;
  } cases[] = {
      {"none anywhere", "", std::nullopt, std::nullopt, "", ""},
      {"built in", KBuilt, std::nullopt, std::nullopt, "", KBuilt},
      {"pinned by the machine", "", KPinned, std::nullopt, "", KPinned},
      {"the pin replaces the built-in key", KBuilt, KPinned, std::nullopt, "", KPinned},
      {"an empty pin does not empty the built-in key", KBuilt, "", std::nullopt, "", KBuilt},
      {"the user's hive cannot replace it", KBuilt, std::nullopt, KPinned, "", KBuilt},
      {"the user's hive cannot empty it", KBuilt, std::nullopt, "", "", KBuilt},
      {"the user's hive cannot turn the check on either", "", std::nullopt, KPinned, "", ""},
      {"a run-time key alone", "", std::nullopt, std::nullopt, KRuntime, KRuntime},
      {"a run-time key beside the built-in one", KBuilt, std::nullopt, std::nullopt, KRuntime,
       KBuilt + "\n" + KRuntime},
      {"the pin wins over the run-time key too", KBuilt, KPinned, std::nullopt, KRuntime, KPinned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh environment, so values stored for one case are gone before the next.
    test::TIsolatedEnvironment environment;
    if (c.Machine) Store(THiveRoot::HKEY_LOCAL_MACHINE, *c.Machine);
    if (c.User) Store(THiveRoot::HKEY_CURRENT_USER, *c.User);
    EXPECT_EQ(UpdatePublicKey(c.Built, c.Runtime, KRegPath), c.Expected);
  }
}

// A machine hive that cannot be read must not fall back to the built-in or run-time key. The
// result is non-empty but fails to parse, so the check stays on and every signature is refused.
TEST(UpdatePublicKey, AMachineHiveThatCannotBeReadRefusesEveryControlFile) {
  const struct {
    const char* Name;
    std::string Hive;
  } cases[] = {
      {"not a hive", "this is not a registry file\n"},
      {"not text", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\" + KRegPath +
                       "]\r\n\"UpdatePublicKey\"=dword:00000001\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TIsolatedEnvironment environment;
    // The hive file is written directly, so its content skips the registry writer entirely.
    test::WriteFileText(HiveFilePath(THiveRoot::HKEY_LOCAL_MACHINE), c.Hive);
    // Both an empty and a real built-in key are tried, since either one must give the same
    // refusal.
    for (const std::string& built : {std::string(), KBuilt}) {
      const std::string key = UpdatePublicKey(built, KRuntime, KRegPath);
      EXPECT_FALSE(key.empty());
      EXPECT_FALSE(ParseMinisignPublicKeys(key));
    }
  }
}

}  // namespace
}  // namespace vyn
