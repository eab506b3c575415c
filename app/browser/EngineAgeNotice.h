#pragma once
// The word the status line gives at the first start on a web engine whose security patches are
// more than six months old: the distribution no longer fixes it, open only trusted sites.

#include "app/browser/EngineVersion.h"

#include <QDate>
#include <QString>

namespace vyn {

// The key of the user's store that remembers, as "AgeNotice", the engine version the notice
// was given for: beside the window's settings, which it leaves as they are.
QString EngineNoticeKey();

// The notice to show now, or "" when there is none: once per engine version. A store that
// cannot be read or written does not keep the notice back.
QString TakeEngineAgeNotice(const TEngineVersion& engine, const QDate& today);

}  // namespace vyn
