#pragma once
// The keys of a browser window wherever its focus is, in the page or on the toolbar: Ctrl+L,
// Alt+D and Ctrl+O ask for an address to open, Ctrl+J opens the downloads window, and in a
// popup Ctrl+W closes it.

class QWidget;

namespace vyn {

class TWebBrowser;

enum TWindowKind { wkMain, wkPopup };

void AddWindowKeys(QWidget* window, TWebBrowser* browser, TWindowKind kind);

}  // namespace vyn
