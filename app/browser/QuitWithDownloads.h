#pragma once
// Quitting while a download runs stops it: the user is asked first.

class QWidget;

namespace vyn {

// True when no download runs, or the user agreed to quit all the same.
bool MayQuitWithDownloads(QWidget* parent);

}  // namespace vyn
