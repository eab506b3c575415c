/*
 * Widgets get a role Qt would not report through a dynamic property; a factory, installed once,
 * turns that property into a QAccessibleWidget with the role. The file also names widgets,
 * announces them and switches on the web engine's accessibility through its environment variable.
 */
#include "app/Accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace vyn {

namespace {

const char kRoleProperty[] = "vynAccessibleRole";

// Asked for the most derived class first: Qt's own factory knows none of ours.
QAccessibleInterface* WidgetWithRole(const QString&, QObject* object) {
  // Objects that are not widgets, or widgets without the property, get nullptr, which leaves them
  // to the next factory or to Qt's default interface.
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object),
                               static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void TurnOnEngineAccessibility() {
  // A value already set in the environment is kept as it is.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  // The static initializer runs once, so the factory is installed by the first SetAccessibleRole
  // call and never again.
  static const bool installed = [] {
    QAccessible::installFactory(&WidgetWithRole);
    return true;
  }();
  (void)installed;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void SetAccessibleText(QWidget* widget, const QString& name, const QString& description) {
  widget->setAccessibleName(name);
  if (!description.isEmpty()) widget->setAccessibleDescription(description);
}

void Announce(QWidget* widget) {
  QAccessibleEvent shown(widget, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace vyn
