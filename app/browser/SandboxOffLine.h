#pragma once
// The red line under the toolbar that says the web engine runs without its sandbox.

class QLabel;
class QWidget;

namespace vyn {

// The line "lblSandboxOff", white on red, for `parent`'s layout.
QLabel* CreateSandboxOffLine(QWidget* parent);

}  // namespace vyn
