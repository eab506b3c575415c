#pragma once
// Dates as the French dialogs write them: "mercredi 21 octobre 2015 à 07:28:00", local time.

#include <QString>

class QDateTime;

namespace vyn {

QString FrenchDateTime(const QDateTime& moment);

}  // namespace vyn
