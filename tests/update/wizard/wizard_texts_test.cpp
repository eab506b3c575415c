// The wizard's text sets, how InitLanguage spreads them over the dialog, the component's
// defaults and the dialog's layout.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>
#include <stdexcept>

#include "WizardHarness.h"
#include "update/wizard/VudIvazozWizard.h"
#include "update/wizard/WizardBillboard.h"
#include "update/wizard/WizardLanguage.h"
#include "update/wizard/WizardShape.h"
#include "update/wizard/WuWizForm.h"

namespace vyn {

namespace {

using TText = QString TVudIvazozWizardLanguage::*;

// One row per text property. Member is a pointer to a QString member of the text set, so a loop
// can read or write that text on any set with texts.*row.Member. Rows also fix the index that
// NameEveryText and TextOf give each text.
struct TTextRow {
  TText Member;
  const char* English;
  const char* French;  // nullptr: the French set keeps the English text
};

// The 28 texts of the dialog in their published order, then the four beyond them.
const TTextRow KTexts[] = {
    {&TVudIvazozWizardLanguage::Welcome,
     "Press start to start checking for available application updates ...",
     "Cliquez sur Vérifier pour rechercher d'éventuelles mises à jour ..."},
    {&TVudIvazozWizardLanguage::StartButton, "Start", "Vérifier"},
    {&TVudIvazozWizardLanguage::NextButton, "Next", "Suivant"},
    {&TVudIvazozWizardLanguage::ExitButton, "Exit", "Quitter"},
    {&TVudIvazozWizardLanguage::RestartButton, "Restart", "Redémarrer"},
    {&TVudIvazozWizardLanguage::CancelButton, "Cancel", "Annuler"},
    {&TVudIvazozWizardLanguage::FailedDownload, "Failed to download updates", nullptr},
    {&TVudIvazozWizardLanguage::GetUpdateButton, "Get update", "Mettre à jour"},
    {&TVudIvazozWizardLanguage::NewVersionFound, "New version found",
     "Une nouvelle version est disponible"},
    {&TVudIvazozWizardLanguage::NewVersion, "New version", "Nouvelle version"},
    {&TVudIvazozWizardLanguage::NoNewVersionAvail, "No new version available.",
     "Pas de nouvelle version disponible."},
    {&TVudIvazozWizardLanguage::NewVersionAvail, "New version available.",
     "Nouvelle version disponible."},
    {&TVudIvazozWizardLanguage::CurrentVersion, "Current version", "Version actuelle"},
    {&TVudIvazozWizardLanguage::NoFilesFound, "No files found for update",
     "pas de mises à jour disponible"},
    {&TVudIvazozWizardLanguage::NoUpdateOnServer, "No update found on server ...",
     "Aucune mise à jour disponible ..."},
    {&TVudIvazozWizardLanguage::CannotConnect, "Could not connect to update server or",
     "Connexion impossible avec le serveur ou"},
    {&TVudIvazozWizardLanguage::WhatsNew, "What's new", "Nouveautés"},
    {&TVudIvazozWizardLanguage::License, "License agreement", "Informations de license"},
    {&TVudIvazozWizardLanguage::AcceptLicense, "I accept", "J'accepte"},
    {&TVudIvazozWizardLanguage::NotAcceptLicense, "I do not accept", "Je refuse"},
    {&TVudIvazozWizardLanguage::ComponentsAvail, "Available application components",
     "Composants d'application disponible"},
    {&TVudIvazozWizardLanguage::DownloadingFiles, "Downloading files",
     "Téléchargement des fichiers"},
    {&TVudIvazozWizardLanguage::CurrentProgress, "Current file progress", "Progression du fichier"},
    {&TVudIvazozWizardLanguage::TotalProgress, "Total file progress", "Progression totale"},
    {&TVudIvazozWizardLanguage::UpdateComplete, "Update completed ...", "Mise à jour terminée"},
    {&TVudIvazozWizardLanguage::RestartInfo, "Press restart to start the updated application.",
     "Cliquez sur Redémarrer pour lancer la nouvelle version"},
    {&TVudIvazozWizardLanguage::WhatsNewPopup, "View in Notepad", nullptr},
    {&TVudIvazozWizardLanguage::LicensePopup, "View in Notepad", nullptr},
    {&TVudIvazozWizardLanguage::YesButton, "Yes", "Oui"},
    {&TVudIvazozWizardLanguage::NoButton, "No", "Non"},
    {&TVudIvazozWizardLanguage::UpdateCancelled, "Update cancelled.",
     "La mise à jour a été annulée."},
    {&TVudIvazozWizardLanguage::WaitingForUpdate, "Waiting for another update to end ...",
     "En attente de la fin d'une autre mise à jour ..."},
};

// A text set whose every text names its property, so that each place shows where it came from.
void NameEveryText(TVudIvazozWizardLanguage& texts) {
  // Each text gets its row index, so Welcome becomes "text 0", StartButton "text 1", NextButton
  // "text 2" and WaitingForUpdate, the last of the 32 rows, "text 31".
  int k = 0;
  for (const TTextRow& row : KTexts) texts.*row.Member = QStringLiteral("text %1").arg(k++);
}
// Rebuilds the name NameEveryText gave a member by counting rows until the member matches, e.g.
// &NextButton gives "text 2". A member missing from KTexts gives an empty string. Both helpers
// count in table order, so reordering KTexts changes both alike.
QString TextOf(TText member) {
  int k = 0;
  for (const TTextRow& row : KTexts) {
    if (row.Member == member) return QStringLiteral("text %1").arg(k);
    ++k;
  }
  return QString();
}

// findChild searches all descendants by object name, not just direct children, and returns null
// when no object of type T has that name.
template <typename T>
T* Child(QWidget& form, const char* name) {
  return form.findChild<T*>(QString::fromLatin1(name));
}

// Labels are tried before buttons; QAbstractButton covers both push and radio buttons. A missing
// control yields a marker that never equals a "text N" name, so the comparison fails instead of
// dereferencing null.
QString Caption(QWidget& form, const char* name) {
  if (auto* label = Child<QLabel>(form, name)) return label->text();
  if (auto* button = Child<QAbstractButton>(form, name)) return button->text();
  return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
}

// Counts the wizard dialogs still open as top-level windows, so tests can prove that no dialog was
// made or that a closed one is gone.
int TopLevelDialogs() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<TWUWIZ*>(widget)) ++count;
  return count;
}

}  // namespace

// QTest::qExec runs each private slot below as a separate test case.
class TWizardTextsTest : public QObject {
  Q_OBJECT
private slots:
  // Compares default-constructed English and French sets with every row of the table. The failure
  // message "text k" names the row that differs.
  void EnglishAndFrenchSets() {
    TVudIvazozWizardLanguage english;
    TVudIvazozWizardFrench french;
    int k = 0;
    for (const TTextRow& row : KTexts) {
      const QString what = QStringLiteral("text %1").arg(k++);
      QVERIFY2(english.*row.Member == QString::fromUtf8(row.English), qPrintable(what));
      // A null French entry means the French set keeps the English text, as for FailedDownload and
      // both popup texts.
      const char* expected = row.French ? row.French : row.English;
      QVERIFY2(french.*row.Member == QString::fromUtf8(expected), qPrintable(what));
    }
    // Precomposed letters, plain apostrophes.
    QVERIFY(french.StartButton.contains(QChar(0x00E9)));
    // U+00E9 is é and U+00E0 is à. A letter followed by a combining accent would not contain these
    // single code points.
    QVERIFY(french.GetUpdateButton.contains(QChar(0x00E0)));
    // In "J'accepte" the character at index 1 must be U+0027, the plain apostrophe, not a
    // typographic one.
    QCOMPARE(french.AcceptLicense.at(1), QChar(0x0027));
  }

  void AssignCopiesOnlyFromATextSet() {
    TVudIvazozWizardFrench french;
    // The French default for FailedDownload is the English text. Changing it first makes a copy of
    // this field distinguishable from the target's own English default.
    french.FailedDownload = QStringLiteral("Erreur de téléchargement de la mise à jour");
    TVudIvazozWizardLanguage texts;
    texts.Assign(&french);
    for (const TTextRow& row : KTexts) QCOMPARE(texts.*row.Member, french.*row.Member);

    TVudIvazozWizardLanguage english;
    QObject other;
    // Neither a QObject that is not a text set nor a null pointer changes the target. The Welcome
    // check below shows the French texts survived both calls.
    texts.Assign(&other);
    texts.Assign(nullptr);
    QCOMPARE(texts.Welcome, french.Welcome);
    french.Assign(&english);  // a descendant takes a plain set too
    QCOMPARE(french.Welcome, english.Welcome);
  }

  // Every text gets a distinct name first, so each caption shows which property filled it.
  // NextButton feeds three buttons: NewButton, EULAButton and FilesButton.
  void InitLanguageSpreadsTheSetOverTheDialog() {
    TVudIvazozWizard wizard;
    TWUWIZ form;
    TVudIvazozWizardLanguage texts;
    NameEveryText(texts);
    wizard.InitLanguage(&form, &texts);
    using L = TVudIvazozWizardLanguage;
    // Object name of a label or button, paired with the text property its caption must come from.
    const std::pair<const char*, TText> captions[] = {
        {"WelcomeLabel", &L::Welcome},
        {"StartButton", &L::StartButton},
        {"ControlButton", &L::GetUpdateButton},
        {"Label1", &L::WhatsNew},
        {"NewButton", &L::NextButton},
        {"Label2", &L::License},
        {"RAccept", &L::AcceptLicense},
        {"RNoAccept", &L::NotAcceptLicense},
        {"EULAButton", &L::NextButton},
        {"Label3", &L::ComponentsAvail},
        {"FilesButton", &L::NextButton},
        {"Label4", &L::DownloadingFiles},
        {"Label5", &L::CurrentProgress},
        {"Label6", &L::TotalProgress},
        {"CancelButton", &L::CancelButton},
        {"Label7", &L::UpdateComplete},
        {"Label8", &L::RestartInfo},
        {"RestartButton", &L::RestartButton},
    };
    // The failure message is the control's object name.
    for (const auto& [name, member] : captions)
      QVERIFY2(Caption(form, name) == TextOf(member), name);
    // QString members of the form, paired with the text they receive. GetUpdateButton fills both
    // ControlButton's caption and StrGetUpdate.
    const std::pair<QString TWUWIZ::*, TText> strings[] = {
        {&TWUWIZ::StrNewFound, &L::NewVersionFound},
        {&TWUWIZ::StrNewVersion, &L::NewVersion},
        {&TWUWIZ::StrCurVersion, &L::CurrentVersion},
        {&TWUWIZ::StrNoNewVersion, &L::NoNewVersionAvail},
        {&TWUWIZ::StrUCNewVersion, &L::NewVersionAvail},
        {&TWUWIZ::StrGetUpdate, &L::GetUpdateButton},
        {&TWUWIZ::StrExit, &L::ExitButton},
        {&TWUWIZ::StrNoNewFiles, &L::NoFilesFound},
        {&TWUWIZ::StrCannotConnect, &L::CannotConnect},
        {&TWUWIZ::StrNoUpdate, &L::NoUpdateOnServer},
        {&TWUWIZ::StrNext, &L::NextButton},
        {&TWUWIZ::StrFailedDownload, &L::FailedDownload},
        {&TWUWIZ::StrWhatsNewPopup, &L::WhatsNewPopup},
        {&TWUWIZ::StrLicensePopup, &L::LicensePopup},
        {&TWUWIZ::StrYes, &L::YesButton},
        {&TWUWIZ::StrNo, &L::NoButton},
        {&TWUWIZ::StrUpdateCancelled, &L::UpdateCancelled},
        {&TWUWIZ::StrWaitingForUpdate, &L::WaitingForUpdate},
    };
    // Row number for the failure message, since the members have no printable name.
    int k = 0;
    for (const auto& [property, member] : strings)
      QVERIFY2(form.*property == TextOf(member), qPrintable(QString::number(k++)));
    // An auto-sized label takes the size of its new text.
    auto* label = Child<QLabel>(form, "Label3");
    // Label3 is sized to fit its text, so after the new caption its size equals its size hint.
    QCOMPARE(label->size(), label->sizeHint());
  }

  // With no set, the dialog gets the English defaults.
  void WithoutASetTheEnglishTextsAndNoLeftover() {
    TVudIvazozWizard wizard;
    TWUWIZ form;
    wizard.InitLanguage(&form, nullptr);
    QCOMPARE(Caption(form, "StartButton"), QStringLiteral("Start"));
    QCOMPARE(Caption(form, "RAccept"), QStringLiteral("I accept"));
    QCOMPARE(form.StrFailedDownload, QStringLiteral("Failed to download updates"));
    QCOMPARE(form.StrExit, QStringLiteral("Exit"));
    // The call must leave no child objects under the wizard.
    QVERIFY(wizard.children().isEmpty());

    TVudIvazozWizardFrench french;
    // The same form is reused, so the French texts must replace the English captions set by the
    // first call.
    wizard.InitLanguage(&form, &french);
    QCOMPARE(Caption(form, "StartButton"), QStringLiteral("Vérifier"));
    QCOMPARE(Caption(form, "Label8"),
             QStringLiteral("Cliquez sur Redémarrer pour lancer la nouvelle version"));
    QCOMPARE(form.StrNoNewFiles, QStringLiteral("pas de mises à jour disponible"));
    // Rows with no French entry keep English in the French set, so these strings stay English.
    QCOMPARE(form.StrFailedDownload, QStringLiteral("Failed to download updates"));
    QCOMPARE(form.StrWhatsNewPopup, QStringLiteral("View in Notepad"));
  }

  // Checks the wizard's settings right after construction, before any engine or dialog exists.
  void ComponentDefaultsAndReferences() {
    TVudIvazozWizard wizard;
    QCOMPARE(wizard.Font.family(), QStringLiteral("Verdana"));
    QVERIFY(wizard.Font.bold());
    QCOMPARE(wizard.Font.pointSize(), 9);
    QVERIFY(wizard.BillBoard().isNull());
    // The default billboard rectangle equals the Billboard geometry checked in DialogLayout.
    QCOMPARE(QRect(wizard.BillBoardLeft, wizard.BillBoardTop, wizard.BillBoardWidth,
                   wizard.BillBoardHeight),
             QRect(9, 27, 116, 201));
    QVERIFY(!wizard.BillBoardStretch && !wizard.BillBoardCenter);
    QCOMPARE(wizard.Position, poScreenCenter);
    QCOMPARE(wizard.BorderStyle, bsDialog);
    QVERIFY(!wizard.AutoRun && !wizard.AutoStart);
    QVERIFY(wizard.Caption.isEmpty());
    QVERIFY(!wizard.VudIvazoz);
    QVERIFY(!wizard.Wizard());

    // Nothing to close, no engine: no window is made.
    wizard.CloseWizard();
    try {
      wizard.Execute(false);
      QFAIL("Execute ran without an engine");
    } catch (const std::runtime_error& error) {
      QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("No VudIvazoz component assigned"));
    }
    QCOMPARE(TopLevelDialogs(), 0);

    // Notification clears VudIvazoz only when the object passed is the referenced engine. Any
    // other object leaves the reference alone.
    TVudIvazoz engine;
    TVudIvazoz other;
    wizard.VudIvazoz = &engine;
    wizard.Notification(&other);
    QCOMPARE(wizard.VudIvazoz, &engine);
    wizard.Notification(&engine);
    QVERIFY(!wizard.VudIvazoz);
    // Deleting a set that is assigned elsewhere must leave Language reading as null, not dangling.
    auto* texts = new TVudIvazozWizardFrench;
    wizard.Language = texts;
    delete texts;
    QVERIFY(!wizard.Language);

    // The setter keeps a copy of its own.
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    wizard.SetBillBoard(picture);
    picture.fill(Qt::blue);
    QCOMPARE(wizard.BillBoard().toImage().pixelColor(0, 0), QColor(Qt::red));
  }

  // Checks the fresh form's size and each control's geometry, relative to its parent widget.
  void DialogLayout() {
    TWUWIZ form;
    QCOMPARE(form.size(), QSize(474, 284));
    // Every navigation button has the same rectangle, 224,224,91,25, because each sits on a page
    // of its own.
    const std::pair<const char*, QRect> places[] = {
        {"Shape1", {2, 1, 471, 281}},
        {"Billboard", {9, 27, 116, 201}},
        {"PageControl1", {136, 8, 329, 265}},
        {"WelcomeLabel", {0, 24, 263, 28}},
        {"StartButton", {224, 224, 91, 25}},
        {"VersionInfoLabel", {0, 16, 305, 85}},
        {"ControlButton", {224, 224, 91, 25}},
        {"WhatsNewMemo", {0, 24, 313, 193}},
        {"WhatsNewRichEdit", {0, 24, 313, 194}},
        {"NewButton", {224, 224, 91, 25}},
        {"FileProgress", {0, 80, 313, 17}},
        {"TotalProgress", {0, 160, 313, 17}},
        {"CancelButton", {224, 224, 91, 25}},
        {"EULAMemo", {0, 24, 313, 193}},
        {"EULARichEdit", {0, 24, 313, 194}},
        {"RAccept", {1, 220, 224, 17}},
        {"RNoAccept", {1, 238, 224, 17}},
        {"EULAButton", {224, 224, 91, 25}},
        {"CheckListBox1", {0, 24, 313, 193}},
        {"FilesButton", {224, 224, 91, 25}},
        {"RestartButton", {224, 224, 91, 25}},
    };
    for (const auto& [name, place] : places) {
      auto* control = Child<QWidget>(form, name);
      QVERIFY2(control, name);
      QVERIFY2(control->geometry() == place, name);
    }
    // Only positions are checked for labels, since auto-sized labels change size with their text.
    const std::pair<const char*, QPoint> labels[] = {
        {"Label1", {0, 8}},       {"Label4", {0, 8}},   {"Label5", {0, 56}},
        {"FileLabel", {152, 56}}, {"Label6", {0, 136}}, {"Label2", {0, 8}},
        {"Label3", {0, 8}},       {"Label7", {0, 8}},   {"Label8", {0, 96}},
    };
    for (const auto& [name, place] : labels) {
      auto* label = Child<QLabel>(form, name);
      QVERIFY2(label && label->pos() == place, name);
    }

    // The pages in their order, switched by code only; the welcome page first.
    QStringList pages;
    // Page names do not follow index order: TabSheet6 is fourth, between TabSheet3 and TabSheet4.
    for (int i = 0; i < form.PageControl1->count(); ++i)
      pages << form.PageControl1->widget(i)->objectName();
    QCOMPARE(pages, (QStringList{"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet6", "TabSheet4",
                                 "TabSheet5", "TabSheet7"}));
    QCOMPARE(form.PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    // Each navigation button's direct parent must be its page.
    const std::pair<const char*, const char*> homes[] = {
        {"StartButton", "TabSheet1"},   {"ControlButton", "TabSheet2"},
        {"NewButton", "TabSheet3"},     {"CancelButton", "TabSheet6"},
        {"EULAButton", "TabSheet4"},    {"FilesButton", "TabSheet5"},
        {"RestartButton", "TabSheet7"},
    };
    for (const auto& [name, page] : homes)
      QVERIFY2(Child<QWidget>(form, name)->parentWidget()->objectName() == page, name);

    // At start, StartButton is the default button and the update and licence buttons are disabled.
    // Neither licence radio button is checked, so no choice is preselected.
    QVERIFY(form.StartButton->isDefault());
    QVERIFY(!form.ControlButton->isEnabled());
    QVERIFY(!form.EULAButton->isEnabled());
    QVERIFY(!form.RAccept->isChecked() && !form.RNoAccept->isChecked());
    QVERIFY(form.WhatsNewMemo->isReadOnly() && form.EULAMemo->isReadOnly());
    // The two rich edits differ: only the licence one is read-only. Both are hidden at start.
    QVERIFY(!form.WhatsNewRichEdit->isReadOnly() && form.EULARichEdit->isReadOnly());
    QVERIFY(form.WhatsNewRichEdit->isHidden() && form.EULARichEdit->isHidden());
    QCOMPARE(form.WhatsNewMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The popup item keeps its English caption until InitLanguage sets one.
    QCOMPARE(form.ViewinNotepad1->text(), QStringLiteral("View in Notepad"));
    QCOMPARE(Child<QMenu>(form, "PopupMenu2")->actions().value(0)->objectName(),
             QStringLiteral("ViewinNotepad2"));
    // The billboard already holds a picture when the form is built, and its flags start false with
    // no engine attached.
    QVERIFY(!form.Billboard->pixmap().isNull());
    QVERIFY(!form.Cancelled && !form.AutoRun && !form.AutoStart && !form.VudIvazoz());
  }

  void BillboardPictureScalesToTheSizeAsked() {
    // An empty size gives a null pixmap instead of a picture.
    QVERIFY(DrawWizardBillboard(QSize()).isNull());
    // The picture must match each requested size exactly, the default billboard size and a larger
    // one alike.
    for (const QSize size : {QSize(116, 201), QSize(164, 314)}) {
      const QImage picture = DrawWizardBillboard(size).toImage();
      QCOMPARE(picture.size(), size);
      // A picture, not a plain fill: the gradient's corners differ and the arrow is green.
      QVERIFY(picture.pixelColor(0, 0) != picture.pixelColor(size.width() - 1, size.height() - 1));
      bool green = false;
      for (int y = 0; y < size.height() && !green; ++y)
        for (int x = 0; x < size.width() && !green; ++x) {
          const QColor c = picture.pixelColor(x, y);
          // A pixel counts as green when green exceeds 150 and tops red and blue by over 60. For
          // example, (40,200,40) passes and (120,160,120) fails. Both loops stop at the first
          // match.
          green = c.green() > 150 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
        }
      QVERIFY(green);
    }
  }

  // Execute puts the component's settings into the dialog it shows.
  void ExecuteAppliesTheSettings() {
    // The harness case supplies the wizard, an engine, a script of steps and access to the open
    // form.
    test::TWizardCase c;
    QPixmap picture(50, 60);
    picture.fill(Qt::darkMagenta);
    c.Wizard.SetBillBoard(picture);
    c.Wizard.BillBoardLeft = 5;
    c.Wizard.BillBoardTop = 6;
    c.Wizard.BillBoardWidth = 70;
    c.Wizard.BillBoardHeight = 80;
    c.Wizard.BillBoardCenter = true;
    c.Wizard.BorderStyle = bsNone;
    c.Wizard.Caption = QStringLiteral("Mise à jour de l'application");
    c.Wizard.Font = QFont(QStringLiteral("DejaVu Sans"), 11);
    // The French set is created with the wizard as its parent.
    auto* french = new TVudIvazozWizardFrench(&c.Wizard);
    c.Wizard.Language = french;
    bool handlerKept = false;
    // The engine's own progress handler. The wizard may hook the engine while the dialog is open,
    // and the checks after Run test that this handler still works.
    c.Engine.OnFileProgress = [&](TVudIvazoz&, const std::string&, int64_t, int64_t) {
      handlerKept = true;
    };
    QRect board, frame;
    QString title, start, family;
    // stretched starts true, so !stretched below can only pass if the script step ran and read it
    // from the dialog.
    bool frameless = false, centred = false, stretched = true, hooked = false;
    // Once the welcome page with its StartButton is shown, the step copies the dialog's state and
    // closes it. The checks come after Run, when the form no longer exists.
    c.Script.Then("dialog shown", c.OnPage("TabSheet1", "StartButton"), [&] {
      TWUWIZ& form = *c.Form();
      board = form.Billboard->geometry();
      centred = form.Billboard->alignment() == Qt::AlignCenter;
      stretched = form.Billboard->hasScaledContents();
      frame = form.rect();
      frameless = form.windowFlags() & Qt::FramelessWindowHint;
      title = form.windowTitle();
      start = form.StartButton->text();
      family = form.StartButton->font().family();
      hooked = form.VudIvazoz() == &c.Engine;
      c.Wizard.CloseWizard();
    });
    c.Run();
    // If the step never ran, the message lists what the script still waits for.
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(board, QRect(5, 6, 70, 80));
    QVERIFY(centred && !stretched);
    // With bsNone the form measures 473x283, one pixel less each way than the 474x284 of a fresh
    // form.
    QCOMPARE(frame.size(), QSize(473, 283));  // the frame outlines the borderless window
    QVERIFY(frameless);
    QCOMPARE(title, QStringLiteral("Mise à jour de l'application"));
    QCOMPARE(start, QStringLiteral("Vérifier"));
    QCOMPARE(family, QStringLiteral("DejaVu Sans"));
    QVERIFY(hooked);
    // The dialog is gone and the engine has its own handler back.
    QVERIFY(!c.Wizard.Wizard());
    QCOMPARE(TopLevelDialogs(), 0);
    QVERIFY(c.Engine.OnFileProgress);
    // Calling the handler must reach the test's own lambda and set handlerKept.
    c.Engine.OnFileProgress(c.Engine, "x", 0, 0);
    QVERIFY(handlerKept);
    // No cancel handler is left on the engine after the dialog closes.
    QVERIFY(!c.Engine.OnProgressCancel);
    QVERIFY(c.Engine.StopCount >= 1);  // closing stops the connection
  }
};

}  // namespace vyn

// The environment is built before QApplication and so is destroyed after it.
int main(int argc, char** argv) {
  vyn::test::TIsolatedEnvironment environment;
  QApplication app(argc, argv);
  vyn::TWizardTextsTest test;
  // Runs every test slot in declaration order and returns the number of failures.
  return QTest::qExec(&test, argc, argv);
}

#include "wizard_texts_test.moc"
