#pragma once
// What assistive technology learns of the program's own windows beyond what Qt tells it: the
// windows are frames named by their caption, the status line is a status bar whose messages
// are announced as they come, and the web engine lays its pages out for screen readers, which
// it does not do on this platform unless asked before it starts.

#include <QAccessible>
#include <QString>

class QWidget;

namespace vyn {

// Before the engine's first object: pages expose their headings, links and fields.
void TurnOnEngineAccessibility();

// `widget` (a class with Q_OBJECT of its own) is presented with `role`.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// The French name and description a screen reader says for `widget`.
void SetAccessibleText(QWidget* widget, const QString& name, const QString& description = {});

// Screen readers say `widget`'s current name now: a notification shown anew.
void Announce(QWidget* widget);

}  // namespace vyn
