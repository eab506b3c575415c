#pragma once
// The name a download is offered under. The server's suggestion is only a suggestion: it keeps
// no folder part, cannot hide the file behind a leading dot, and carries no control or
// text-direction characters that would disguise its extension.

#include <QString>

namespace vyn {

// `suggested` made safe for the save dialog; `fallback` when nothing usable is left.
QString SafeDownloadName(const QString& suggested, const QString& fallback);

}  // namespace vyn
