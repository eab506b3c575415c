#pragma once
// Addresses carrying credentials are logged with the password replaced by "***".

#include <string>

namespace vyn {

// "ftp://user:secret@host/x" gives "ftp://user:***@host/x". The password runs from the first
// ':' after the scheme to the last '@' of the address, whatever it holds; an address without
// both is returned unchanged.
std::string MaskUrlPassword(const std::string& url);

}  // namespace vyn
