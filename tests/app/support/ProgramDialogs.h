#pragma once
// The program's own dialogs, each made over the main window as a user meets it: the rows of the
// table tests that look at every one of them (their labels, their accessible names).

#include "LoopbackServer.h"
#include "MainWindowFixture.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vyn::test {

// Makes a window over the shown main window; shown by the test.
using TOpenWindow = std::function<QWidget*(TMainWindow&)>;

// Adds a row per dialog to the current test's data, in its column "open" (a TOpenWindow). Both
// servers serve "/page"; the page properties show the HTTPS page, its certificate accepted by
// hand, which gives them their longest text.
void AddProgramDialogRows(TLoopbackServer& http, TLoopbackServer& https);

// `shown` when the test is to delete it: the main window and the one downloads window are not.
std::unique_ptr<QWidget> OwnedByTest(QWidget* shown, TMainWindow& window);

}  // namespace vyn::test
