#pragma once
// The value of --public-key: minisign public keys (Base64 lines, separated by commas), or the
// path of a .pub file, or of a file of several such keys.

#include <string>

namespace vyn::cli {

// The key text for the engine's PublicKey (the value, or the file's text). False with `error`
// set when the value is neither keys nor a readable file holding keys and nothing else.
bool ReadPublicKeyOption(const std::string& value, std::string& key, std::string& error);

}  // namespace vyn::cli
