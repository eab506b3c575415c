#pragma once
// vynupdate sign FILE --secret-key KEY [--expires DATE|DAYS|never] [--product NAME]
// [--channel NAME]: FILE.minisig, as minisign writes it.

#include "update/cli/CommandOptions.h"
#include "update/cli/SignFile.h"

namespace vyn::cli {

// Signs the file and prints the signature's name and trusted comment; the process's exit
// status: 0 signed, 2 error.
int SignCommand(const TCommandOptions& options);

// What sign and release --sign bind a signature to, from the options; a signature that never
// ends is warned of on standard error.
TSignTerms SignTermsOf(const TCommandOptions& options);

}  // namespace vyn::cli
