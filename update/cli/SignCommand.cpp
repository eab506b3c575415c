/*
 * Turns the signing options into terms and signs one file, printing the signature's name and
 * trusted comment.
 */
#include "update/cli/SignCommand.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "update/cli/Commands.h"
#include "update/cli/SignFile.h"

namespace vyn::cli {

TSignTerms SignTermsOf(const TCommandOptions& options) {
  TSignTerms terms;
  terms.Product = options.Product;
  terms.Channel = options.Channel;
  // never is checked first, then an explicit date, else now plus ExpiresDays days: 30 days adds
  // 2,592,000 seconds. With never, ExpiresAt stays as TSignTerms sets it.
  if (options.ExpiresNever)
    std::fprintf(stderr,
                 "vynupdate: warning: the signature never expires: a mirror may go on serving "
                 "this release after newer ones, and no program can tell\n");
  else if (options.ExpiresAt > 0)
    terms.ExpiresAt = options.ExpiresAt;
  else
    terms.ExpiresAt = static_cast<long long>(std::time(nullptr)) +
                      static_cast<long long>(options.ExpiresDays) * 86400;
  return terms;
}

int SignCommand(const TCommandOptions& options) {
  try {
    const std::string comment =
        SignWithSecretKey(options.SignedFile, options.SecretKey, SignTermsOf(options));
    std::printf("%s.minisig\ntrusted comment: %s\n", options.SignedFile.c_str(), comment.c_str());
    return KExitDone;
  } catch (const std::exception& e) {
    // Any exception from reading the key or signing becomes a message and KExitError.
    std::fprintf(stderr, "vynupdate: %s\n", e.what());
    return KExitError;
  }
}

}  // namespace vyn::cli
