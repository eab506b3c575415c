#pragma once
// The engine's texts are UTF-8 in std::string; the dialogs show them as Qt strings.

#include <QString>
#include <string>

namespace vyn {

// Short, because the dialogs pass nearly every text of the engine through it.
inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace vyn
