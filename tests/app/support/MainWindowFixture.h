#pragma once
// The main window as the browser tests open it: its home page stored first, a spy on the
// control's document-complete event made before the first load, and the keyboard focus put
// in the page when a test types.

#include "app/uMain.h"

#include <QSignalSpy>
#include <QString>

#include <memory>

namespace vyn::test {

constexpr int kLoadTimeout = 30000;

// Stores `url` as the home page (every button shown), so the next main window opens on it.
void StoreHomePage(const QString& url);

// Clicks the middle of the page of `browser` with the mouse, as a person would, until the page
// saw the click (its handler sets window.clicked): a page the engine has not painted yet lets
// a click through.
bool ClickPage(TWebBrowser* browser);

struct TMainWindow {
  TMainWindow();
  std::unique_ptr<TfrmMain> Form;
  QSignalSpy Completed;

  bool WaitForDocuments(int count);
  // Navigates and waits for the next document.
  bool Navigate(const QString& url);
  // Shows the window, waits for its first document, puts the keyboard focus in the page and
  // waits until the document has it and has painted, when its keys reach its scripts; returns
  // the widget that receives the page's keys, or nullptr.
  QWidget* FocusedPage();
};

}  // namespace vyn::test
