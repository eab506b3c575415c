#pragma once
// Chromium command-line flags of the web engine, gathered in QTWEBENGINE_CHROMIUM_FLAGS: they
// count only when set before the engine's first object exists.

class QByteArray;

namespace vyn {

// Appends `flag` unless the very same flag is there already.
void AddChromiumFlag(const QByteArray& flag);

}  // namespace vyn
