#pragma once
// A position the user agreed to give goes to the page only when the machine has one to give.
// The engine waits for ever on a position source that never answers (none installed, or its
// service not running): the page is then refused instead, within two seconds, so that it shows
// its error rather than wait.

#include <functional>

class QObject;

namespace vyn {

// Answers a geolocation request the user granted, through `answer`: granted when the system's
// position source gives a position within 1.5 seconds, refused otherwise. The probe lives no
// longer than `owner`.
void GrantGeolocationIfAvailable(QObject* owner, const std::function<void(bool granted)>& answer);

}  // namespace vyn
