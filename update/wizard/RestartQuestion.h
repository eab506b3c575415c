#pragma once
// The restart question while the wizard hands over: the engine's own question, with buttons in
// the wizard's language instead of the message box's English ones.

#include <QString>

class QWidget;

namespace vyn {

class TVudIvazoz;

// While it lives, the engine asks its restart question through the wizard: over `parent`, with
// `yes` and `no` on the buttons, and not at all for a silent restart. An OnAppRestart handler
// the engine already has keeps deciding alone.
class TRestartQuestion {
public:
  TRestartQuestion(TVudIvazoz& engine, QWidget* parent, const QString& yes, const QString& no);
  ~TRestartQuestion();
  TRestartQuestion(const TRestartQuestion&) = delete;
  TRestartQuestion& operator=(const TRestartQuestion&) = delete;

private:
  TVudIvazoz& FEngine;
  bool FInstalled = false;
};

}  // namespace vyn
