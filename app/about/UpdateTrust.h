#pragma once
// What the browser holds the updates it takes to, the same for the about box, its wizard and
// the news viewer.

#include "update/VudIvazoz.h"

namespace vyn {

// Thirty minutes: the longest one transfer of the browser's updates may take.
inline constexpr int UpdateTransferTimeLimit = 30 * 60;

// The keys the browser trusts: the ones built in (VYN_UPDATE_PUBLIC_KEY of the build) and the
// ones of the environment variable VYN_UPDATE_PUBLIC_KEY, or the ones the machine pins. Without
// any, only what comes wholly over verified HTTPS is taken. A control file signed before the
// browser's own release is nothing newer, and no transfer lasts beyond UpdateTransferTimeLimit.
void ConfigureTrustedUpdates(TVudIvazoz& engine);

}  // namespace vyn
