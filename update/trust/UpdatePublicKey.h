#pragma once
#include <string>

namespace vyn {

// The keys a program's update engine checks its control files with (its PublicKey), from the
// keys built into the program, the keys given at run time (VYN_UPDATE_PUBLIC_KEY, for a
// self-hosted server, a test or a demonstration) and the machine hive's "UpdatePublicKey"
// under `RegPath`.
//
// A non-empty machine value wins over both: the administrator of a packaged install may pin
// the keys of the signer that install follows. Otherwise the run-time keys are trusted beside
// the built-in ones, never instead of them: whoever can set the program's environment can run
// programs as its user anyway. The user's hive is never read: the user's own settings can
// neither turn the check off nor swap the keys. A machine hive that cannot be read, or a value
// that is not text, gives a text that is no key, so every control file is refused until the
// hive is mended rather than the pin silently dropped.
std::string UpdatePublicKey(const std::string& BuildKeys, const std::string& RuntimeKeys,
                            const std::string& RegPath);

}  // namespace vyn
