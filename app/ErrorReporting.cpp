/*
 * Unhandled-error text goes to a hook when one is set, otherwise to a critical message box over
 * the active window.
 */
#include "app/ErrorReporting.h"

#include <QApplication>
#include <QMessageBox>

namespace vyn {

namespace {
TErrorReportHook& Hook() {
  static TErrorReportHook hook;
  return hook;
}
}  // namespace

void SetErrorReportHook(TErrorReportHook hook) {
  Hook() = std::move(hook);
}

void ReportUnhandledError(const QString& text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}

QString CurrentExceptionText() {
  try {
    // Rethrowing the exception in flight only works inside a catch block; with none active the
    // language calls std::terminate.
    throw;
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("Erreur inconnue");
  }
}

}  // namespace vyn
