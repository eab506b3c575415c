#include "app/browser/SandboxOffLine.h"

#include "app/browser/EngineSandbox.h"

#include <QLabel>

namespace vyn {

QLabel* CreateSandboxOffLine(QWidget* parent) {
  auto* line = new QLabel(SandboxOffWarning(), parent);
  line->setObjectName(QStringLiteral("lblSandboxOff"));
  line->setTextFormat(Qt::PlainText);
  line->setStyleSheet(QStringLiteral(
      "background-color: #c00000; color: white; font-weight: bold; padding: 2px 8px"));
  // A narrow window cuts the text instead of growing.
  line->setMinimumWidth(1);
  line->setAccessibleName(line->text());
  return line;
}

}  // namespace vyn
