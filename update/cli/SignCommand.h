#pragma once
// vynupdate sign FILE --secret-key KEY [--expires DAYS]: FILE.minisig, as minisign writes it.

#include "update/cli/CommandOptions.h"

namespace vyn::cli {

// Signs the file and prints the signature's name and trusted comment; the process's exit
// status: 0 signed, 2 error.
int SignCommand(const TCommandOptions& options);

}  // namespace vyn::cli
