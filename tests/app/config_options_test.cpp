// The options dialog: it shows the settings record, copies the edits back only on OK, and an
// accepted dialog is saved whole even when nothing changed.

#include "AppTestSupport.h"
#include "WhenModal.h"

#include "app/config/Settings.h"
#include "app/config/uConfig.h"
#include "app/GlyphButton.h"
#include "app/uMain.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <functional>

using namespace vyn;
using vyn::test::WhenModal;

namespace {

// Builds a record with a fixed home page and each toolbar flag set to i % 3 != 0. Indices 0, 3, 6,
// 9 and 12 are off and the rest are on, so both states appear. Entry 0 starts unchecked, which
// lets the Cancel test make a real change by checking it.
tyConfig MixedConfig() {
  tyConfig config;
  config.HomePage = QStringLiteral("http://127.0.0.1/accueil.html");
  for (size_t i = 0; i < ToolbarButtons.size(); ++i) config.*ToolbarButtons[i].Flag = i % 3 != 0;
  return config;
}

// Compares only the home page and each toolbar flag, reached through the member pointer held in
// ToolbarButtons; no other field is compared.
bool SameConfig(const tyConfig& a, const tyConfig& b) {
  if (a.HomePage != b.HomePage) return false;
  for (const TToolbarButton& button : ToolbarButtons)
    if (a.*button.Flag != b.*button.Flag) return false;
  return true;
}

}  // namespace

class TOptionsDialogTest : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test. It deletes WhenModal timers still pending from an earlier test, so
  // their handlers cannot act on this test's dialog. It also removes the current user's hive file,
  // so no saved settings carry over.
  void init() {
    qDeleteAll(qApp->findChildren<QTimer*>(QStringLiteral("WhenModal")));
    QFile::remove(QString::fromStdString(HiveFilePath(THiveRoot::HKEY_CURRENT_USER)));
  }

  void ShowsTheRecordInThreeColumns() {
    const tyConfig config = MixedConfig();
    // The captions are in ToolbarButtons order, so list row i stands for flag i.
    const QStringList captions = {"Page d'accueil",
                                  "Page précédente",
                                  "Page suivante",
                                  "Arrêter",
                                  "Rafraîchir",
                                  "Page de recherche",
                                  "Annuler",
                                  "Refaire",
                                  "Coller",
                                  "Sélectionner tout",
                                  "Chercher dans la page",
                                  "Aperçu avant impression",
                                  "Imprimer",
                                  "Propriétés de la page"};
    bool shown = false;
    // The handler is registered before EditConfiguration, which blocks in the modal dialog, and it
    // runs while that dialog is open.
    WhenModal<TfrmConfiguration>([&](TfrmConfiguration* form) {
      QCOMPARE(form->windowTitle(), QStringLiteral("Configuration"));
      QCOMPARE(form->lbledtHomePage->text(), config.HomePage);
      QCOMPARE(form->lbledtHomePageLabel->text(), QStringLiteral("Home page"));
      QCOMPARE(form->Label1->text(), QStringLiteral("Boutons visibles"));
      QListWidget* list = form->chklbxVisibleButtons;
      QCOMPARE(list->count(), 14);
      QSet<int> columns;
      for (int i = 0; i < 14; ++i) {
        QCOMPARE(list->item(i)->text(), captions[i]);
        QCOMPARE(list->item(i)->checkState() == Qt::Checked,
                 config.*ToolbarButtons[size_t(i)].Flag);
        const QRect rect = list->visualItemRect(list->item(i));
        // Every row lies inside the viewport, so all 14 rows fit without scrolling.
        QVERIFY2(list->viewport()->rect().contains(rect), qPrintable(captions[i]));  // no scrolling
        columns.insert(rect.x());
        // A row that shares the previous row's x must sit below it, so rows fill a column top to
        // bottom before moving right; three distinct x values mean three columns.
        if (i > 0 && rect.x() == list->visualItemRect(list->item(i - 1)).x())
          QVERIFY(rect.y() > list->visualItemRect(list->item(i - 1)).y());  // top to bottom first
      }
      QCOMPARE(columns.size(), 3);
      QVERIFY(form->bbtOk->isDefault());
      shown = true;
      form->bbtCancel->click();
    });
    tyConfig edited = config;
    QVERIFY(!EditConfiguration(edited));
    QVERIFY(shown);
  }

  // The layout at 96 dots per inch: the main panel above a 33-pixel button bar, Cancel at its
  // right edge, OK to the left of it after an 8-pixel spacer.
  void LayoutGivesTheDesignedSizeAndPositions() {
    bool shown = false;
    WhenModal<TfrmConfiguration>([&](TfrmConfiguration* form) {
      shown = true;
      auto at = [form](QWidget* widget) {
        return QRect(widget->mapTo(form, QPoint(0, 0)), widget->size());
      };
      QCOMPARE(form->size(), QSize(563, 195));
      QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
      QCOMPARE(form->font().pixelSize(), 11);
      QCOMPARE(at(form->Panel3), QRect(0, 0, 563, 162));
      QCOMPARE(at(form->lbledtHomePage).topLeft(), QPoint(16, 24));
      QCOMPARE(form->lbledtHomePage->width(), 533);
      QCOMPARE(at(form->lbledtHomePageLabel).x(), 16);
      // bottom() is the label's last pixel row, so bottom() + 1 is the first row under it, and 3
      // more pixels reach the edit's top at 24.
      QCOMPARE(at(form->lbledtHomePageLabel).bottom() + 1 + 3, 24);  // just above its edit
      QCOMPARE(at(form->Label1).topLeft(), QPoint(16, 51));
      QCOMPARE(at(form->chklbxVisibleButtons), QRect(16, 67, 533, 78));
      QCOMPARE(at(form->Panel1), QRect(0, 162, 563, 33));
      // Cancel sits 563 - 4 - 75 = 484 from the left and 166 down (162 + 4); the spacer then
      // starts at 476 and OK at 401.
      QCOMPARE(at(form->bbtCancel), QRect(563 - 4 - 75, 162 + 4, 75, 25));
      QCOMPARE(at(form->Panel2), QRect(563 - 4 - 75 - 8, 162 + 4, 8, 25));
      QCOMPARE(at(form->bbtOk), QRect(563 - 4 - 75 - 8 - 75, 162 + 4, 75, 25));
      QVERIFY(!form->bbtOk->icon().isNull() && !form->bbtCancel->icon().isNull());
      form->bbtCancel->click();
    });
    tyConfig config = MixedConfig();
    QVERIFY(!EditConfiguration(config));
    QVERIFY(shown);
  }

  void AcceptedWithoutChangesStillWritesTheWholeRecord() {
    const QString regPath = BuildRegPath(QStringLiteral("/opt/vyn/vynWebBrowser"));
    tyConfig config = MixedConfig();
    WhenModal<TfrmConfiguration>([](TfrmConfiguration* form) { form->bbtOk->click(); });
    // OK with no edits still returns true and leaves the record as it was built.
    QVERIFY(EditConfiguration(config));
    QVERIFY(SameConfig(config, MixedConfig()));
    // The hive was removed in init, so every value read back comes from this SaveConfig.
    SaveConfig(regPath, config);

    TRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(regPath.toStdString()));
    // There are 15 values: the HomePage string plus one integer per toolbar button, 1 when shown
    // and 0 when hidden.
    QCOMPARE(registry.GetValueNames().size(), size_t(15));
    QCOMPARE(QString::fromStdString(registry.ReadString("HomePage")), config.HomePage);
    for (size_t i = 0; i < ToolbarButtons.size(); ++i)
      QCOMPARE(registry.ReadInteger(ToolbarButtons[i].RegistryName),
               config.*ToolbarButtons[i].Flag ? 1 : 0);
  }

  // Through the main window's "Options ..." item: an accepted dialog rewrites every value (a
  // value removed meanwhile comes back), and unchecking every entry leaves only the
  // configuration button.
  void MainWindowSavesAndAppliesTheAcceptedRecord() {
    // Built from ExePath(); the checks below expect the main window to save to this key.
    const QString regPath = BuildRegPath(QString::fromStdString(ExePath()));
    tyConfig stored = MixedConfig();
    stored.HomePage = QStringLiteral("about:blank");
    SaveConfig(regPath, stored);
    TfrmMain form;
    {
      TRegistry registry;
      QVERIFY(registry.OpenKey(regPath.toStdString(), false));
      // Imprimer is deleted after the form is built, so finding it again after OK shows that the
      // save writes every value, not only the ones it found.
      QVERIFY(registry.DeleteValue("Imprimer"));
    }
    WhenModal<TfrmConfiguration>([](TfrmConfiguration* dialog) { dialog->bbtOk->click(); });
    // Triggering the menu item opens the dialog modally, and the handler above clicks OK without
    // any edits.
    form.mnuOptions->trigger();
    TRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(regPath.toStdString()));
    QCOMPARE(registry.GetValueNames().size(), size_t(15));
    QCOMPARE(registry.ReadInteger("Imprimer"), stored.Imprimer ? 1 : 0);
    // Closed before the second dialog; the key is opened again after it to read the new values.
    registry.CloseKey();

    WhenModal<TfrmConfiguration>([](TfrmConfiguration* dialog) {
      for (int i = 0; i < dialog->chklbxVisibleButtons->count(); ++i)
        dialog->chklbxVisibleButtons->item(i)->setCheckState(Qt::Unchecked);
      dialog->bbtOk->click();
    });
    form.mnuOptions->trigger();
    QVERIFY(registry.OpenKeyReadOnly(regPath.toStdString()));
    for (const TToolbarButton& button : ToolbarButtons)
      QCOMPARE(registry.ReadInteger(button.RegistryName), 0);
    QList<QWidget*> shown;
    // isHidden is used rather than isVisible because the form is never shown, so isVisible would
    // be false for every button, while isHidden reports only buttons that were hidden explicitly.
    for (auto* button : form.pnlBoutons->findChildren<QAbstractButton*>())
      if (!button->isHidden()) shown << button;
    // bbtConfig stays shown even though every flag is off.
    QCOMPARE(shown, QList<QWidget*>{form.bbtConfig});
  }

  // OK copies the home page text with its spaces and without checking that it is an address. With
  // row 13 the only one checked, flag 13 is the only one true, so row i maps to ToolbarButtons[i].
  void OkCopiesTheEditsAsTyped() {
    tyConfig config = MixedConfig();
    WhenModal<TfrmConfiguration>([](TfrmConfiguration* form) {
      form->lbledtHomePage->setText(QStringLiteral("  pas une adresse "));
      for (int i = 0; i < form->chklbxVisibleButtons->count(); ++i)
        form->chklbxVisibleButtons->item(i)->setCheckState(i == 13 ? Qt::Checked : Qt::Unchecked);
      form->bbtOk->click();
    });
    QVERIFY(EditConfiguration(config));
    QCOMPARE(config.HomePage, QStringLiteral("  pas une adresse "));
    for (size_t i = 0; i < ToolbarButtons.size(); ++i)
      QCOMPARE(config.*ToolbarButtons[i].Flag, i == 13);
  }

  void CancelOrEscapeDiscardsTheEdits() {
    // The same edits are discarded both by Cancel and by the Escape key, and each round starts
    // from a fresh record.
    for (bool escape : {false, true}) {
      tyConfig config = MixedConfig();
      WhenModal<TfrmConfiguration>([escape](TfrmConfiguration* form) {
        form->lbledtHomePage->clear();
        // Entry 0 starts unchecked, so checking it and clearing the home page are both real
        // changes that get lost.
        form->chklbxVisibleButtons->item(0)->setCheckState(Qt::Checked);
        if (escape)
          QTest::keyClick(form, Qt::Key_Escape);
        else
          form->bbtCancel->click();
      });
      // Both ways return false and leave the record equal to MixedConfig().
      QVERIFY(!EditConfiguration(config));
      QVERIFY(SameConfig(config, MixedConfig()));
    }
  }
};

VYN_WINDOW_TEST_MAIN(TOptionsDialogTest)
#include "config_options_test.moc"
