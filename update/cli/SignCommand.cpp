#include "update/cli/SignCommand.h"

#include <cstdio>
#include <stdexcept>

#include "update/cli/Commands.h"
#include "update/cli/SignFile.h"

namespace vyn::cli {

int SignCommand(const TCommandOptions& options) {
  try {
    const std::string comment =
        SignWithSecretKey(options.SignedFile, options.SecretKey, options.ExpiresDays);
    std::printf("%s.minisig\ntrusted comment: %s\n", options.SignedFile.c_str(), comment.c_str());
    return KExitDone;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vynupdate: %s\n", e.what());
    return KExitError;
  }
}

}  // namespace vyn::cli
