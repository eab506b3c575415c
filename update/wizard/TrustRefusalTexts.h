#pragma once
// Why an update was refused for want of trust, in French like the program: the wizard and the
// news viewer say it to the user. They stand outside the text sets, which hold a fixed list.

#include <QString>

namespace vyn {

// The reason for the engine's refusal message `id` (its TrustRefusal).
QString TrustRefusalText(int id);

}  // namespace vyn
