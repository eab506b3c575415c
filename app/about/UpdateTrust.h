#pragma once
// What the browser holds the updates it takes to, the same for the about box, its wizard and
// the news viewer.

#include "update/VudIvazoz.h"

namespace vyn {

// Thirty minutes: the longest a whole update run of the browser may take.
inline constexpr int UpdateRunTimeLimit = 30 * 60;

// The keys the browser trusts: the ones built in (VYN_UPDATE_PUBLIC_KEY of the build) and the
// ones of the environment variable VYN_UPDATE_PUBLIC_KEY, or the ones the machine pins; never a
// key the build lists as revoked (VYN_UPDATE_REVOKED_KEY). Without any, only what comes wholly
// over verified HTTPS is taken. A control file signed before the browser's own release is
// nothing newer, one for another product or channel than the build's (VYN_UPDATE_PRODUCT,
// VYN_UPDATE_CHANNEL; the values UpdateProduct and UpdateChannel of the settings key override
// them) is refused, the install keeps the record of its last signed release in its folder, and
// no run lasts beyond UpdateRunTimeLimit.
void ConfigureTrustedUpdates(TVudIvazoz& engine);

}  // namespace vyn
