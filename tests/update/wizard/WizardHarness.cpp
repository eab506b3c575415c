/*
 * Drives the update wizard from tests with no user. TWizardEngine wraps the real engine so a test
 * can count connection starts and stops, refuse a connection, make GetFileDetails throw, override
 * folder rights and collect status message ids. TWizardScript holds named steps, each a condition
 * and an action, polled on a Qt timer and run in order. TWizardCase owns the engine, a local HTTP
 * server whose routes can be added at any time, and the wizard; Run shows the wizard modally while
 * the script works through it.
 */
#include "WizardHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <stdexcept>

#include "platform/Folders.h"

namespace vyn::test {

namespace {
// The script checks the condition of its next step at this interval, in milliseconds.
constexpr int KPollMs = 20;
// A script that reaches no further step for this long has failed: the dialog is closed so that
// the test reports the step instead of hanging.
constexpr qint64 KStuckMs = 30000;
}  // namespace

// ---- TWizardEngine ----

TWizardEngine::TWizardEngine() {
  // Only the message id is kept, and HasMessage searches this list.
  OnNumberedStatus = [this](TVudIvazoz&, int id, const std::string&, int, int) {
    MessageIds.push_back(id);
  };
}

int TWizardEngine::StartConnection() {
  ++StartCount;
  // A refusal returns wrNotConnected without reaching the real engine, but it still counts as a
  // start.
  if (RefuseConnection) return wrNotConnected;
  return TVudIvazoz::StartConnection();
}

int TWizardEngine::StopConnection() {
  ++StopCount;
  return TVudIvazoz::StopConnection();
}

int TWizardEngine::GetFileDetails() {
  // A non-empty FileDetailsError makes the call throw instead of fetching, so the wizard meets a
  // thrown error.
  if (!FileDetailsError.empty()) throw std::runtime_error(FileDetailsError);
  return TVudIvazoz::GetFileDetails();
}

TAppFolderRights TWizardEngine::AppFolderRights() const {
  // When FolderRights is set, its value replaces the engine's own answer.
  return FolderRights ? *FolderRights : TVudIvazoz::AppFolderRights();
}

bool TWizardEngine::HasMessage(int id) const {
  return std::find(MessageIds.begin(), MessageIds.end(), id) != MessageIds.end();
}

// ---- TWizardScript ----

void TWizardScript::Then(const std::string& name, TCondition condition, TAction action) {
  FSteps.push_back({name, std::move(condition), std::move(action)});
}

void TWizardScript::Start() {
  FTimer.setInterval(KPollMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
  FStuck.start();
  FTimer.start();
}

void TWizardScript::Stop() {
  FTimer.stop();
}

QString TWizardScript::Pending() const {
  if (FNext >= FSteps.size()) return QStringLiteral("every step was reached");
  return QStringLiteral("step not reached: ") + QString::fromStdString(FSteps[FNext].Name);
}

void TWizardScript::Poll() {
  // Nothing happens while an action is queued or after the last step.
  if (FQueued || FNext >= FSteps.size()) return;
  if (FStuck.elapsed() > KStuckMs) {
    FTimer.stop();
    if (OnStuck) OnStuck();
    return;
  }
  // A condition that is not met yet is tried again on the next tick.
  if (!FSteps[FNext].Condition()) return;
  FQueued = true;
  const size_t step = FNext;
  // The action runs from a zero-delay timer after this poll returns. FNext is advanced and FQueued
  // cleared before the action is called. So if the action blocks in a nested event loop, such as a
  // modal message box, polling goes on with the next step, which can answer that box.
  QTimer::singleShot(0, this, [this, step] {
    ++FNext;
    FQueued = false;
    FStuck.restart();
    FSteps[step].Action();
  });
}

// ---- TWizardCase ----

TWizardCase::TWizardCase() {
  Target = TestRoot() + "/target/";
  ForceDirectories(Target);
  // One route for every address, so that the files can be set up once the port is known.
  Server.Server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    // Each request looks up its path in FHandlers, and a path with no handler gets 404.
    httplib::Server::Handler handler;
    {
      // The handler is copied under the lock and called after the lock is released, so a slow
      // handler does not block Handle or other requests.
      const std::lock_guard<std::mutex> lock(FMutex);
      const auto found = FHandlers.find(req.path);
      if (found != FHandlers.end()) handler = found->second;
    }
    if (handler)
      handler(req, res);
    else
      res.status = 404;
  });
  Server.Start();
  Engine.URL = Server.Url("/control.inf");
  Engine.SetUserInterface(&Ui);
  // Nothing real is started: a restart is only recorded.
  Engine.OnAppRestart = [this](TVudIvazoz&, bool& Allow) {
    // The name of the page shown at restart is kept, and Allow = false stops the engine from
    // restarting.
    Restarts.push_back(Page().toStdString());
    Allow = false;
  };
  // Closing the application does nothing.
  Engine.OnAppDoClose = [](TVudIvazoz&) {};
  Wizard.VudIvazoz = &Engine;
  Script.OnStuck = [this] {
    // Modal widgets above the wizard form, such as a message box left open, are closed until the
    // form itself is the active modal. Then the wizard is closed so that Execute returns.
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (modal == Form()) break;
      modal->close();
    }
    Wizard.CloseWizard();
  };
}

TWizardCase::~TWizardCase() {
  Server.Stop();
}

void TWizardCase::Control(const std::string& text) {
  Serve("control.inf", text);
}

void TWizardCase::Serve(const std::string& name, const std::string& body) {
  Handle("/" + name, [body](const httplib::Request&, httplib::Response& res) {
    // The body is captured by value, so the handler serves the same bytes on every request.
    res.set_content(body, "application/octet-stream");
  });
}

void TWizardCase::Handle(const std::string& path, httplib::Server::Handler handler) {
  const std::lock_guard<std::mutex> lock(FMutex);
  // A later call for the same path replaces the earlier handler.
  FHandlers[path] = std::move(handler);
}

std::string TWizardCase::FileSection(int number, const std::string& name,
                                     const std::string& extra) {
  // extra is appended unchanged after the targetdir line, so each of its keys needs its own
  // trailing newline.
  return "[file" + std::to_string(number) + "]\nurl=" + Server.Url("/" + name) +
         "\ntargetdir=" + Target + "\n" + extra;
}

void TWizardCase::Run() {
  Script.Start();
  // Execute blocks until the wizard closes, and the script's timer fires inside its event loop.
  Wizard.Execute(false);
  Script.Stop();
}

QString TWizardCase::Page() const {
  if (!Form()) return QString();
  // A page is named by the objectName of the current page widget. With no form, an empty string is
  // returned.
  return Form()->PageControl1->currentWidget()->objectName();
}

TWizardScript::TCondition TWizardCase::OnPage(const QString& page, const char* button) const {
  return [this, page, button] {
    if (!Form() || !Form()->isVisible() || Page() != page) return false;
    // A message box or other dialog above the form makes the condition false, so a click is never
    // sent while the form is covered.
    if (QApplication::activeModalWidget() != Form()) return false;
    if (!button) return true;
    const auto* control = Find<QAbstractButton>(button);
    // When a button is named, it must exist and be enabled.
    return control && control->isEnabled();
  };
}

TWizardScript::TCondition TWizardCase::MessageShown() const {
  return [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; };
}

void TWizardCase::Click(const char* button) const {
  if (auto* control = Find<QAbstractButton>(button)) control->click();
}

void TWizardCase::AnswerMessage(bool yes) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return;
  // The box text is recorded before the box is answered.
  Messages << box->text();
  QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
  // A box without Yes and No buttons is answered with Ok, and a box with none of these is closed.
  if (!answer) answer = box->button(QMessageBox::Ok);
  if (answer)
    answer->click();
  else
    box->close();
}

void TWizardCase::ThenAnswerMessage(const std::string& name, bool yes) {
  Script.Then(name, MessageShown(), [this, yes] { AnswerMessage(yes); });
}

}  // namespace vyn::test
