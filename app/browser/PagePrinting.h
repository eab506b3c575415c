#pragma once
// Printing the page of a web view, with or without the print dialog, and its print preview.
// Printed to a PDF file, the page keeps its text (the engine writes the PDF itself); on paper
// and in the preview it is drawn. Failures are raised (EWebBrowserError).

class QPrinter;
class QWebEngineView;

namespace vyn {

void PrintPage(QWebEngineView* view, bool promptUser);
void PreviewPage(QWebEngineView* view);

// Prints the page on `printer` as it is set up, and waits for the end; false on failure.
bool PrintInto(QWebEngineView* view, QPrinter* printer);

}  // namespace vyn
