#pragma once
// Addresses carrying credentials are logged with the password replaced by "***".

#include <string>

namespace vyn {

// "ftp://user:secret@host/x" gives "ftp://user:***@host/x"; an address without a password in
// its user information is returned unchanged.
std::string MaskUrlPassword(const std::string& url);

}  // namespace vyn
