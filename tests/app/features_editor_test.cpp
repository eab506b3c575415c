// The feature-control editor against the registry store: what it shows for stored and missing
// switches, what OK writes or deletes, Reset, bad numbers and wrong value types, Help.

#include "AppTestSupport.h"
#include "WhenModal.h"

#include "app/features/ExploreWeb.h"
#include "app/features/FeatureHelp.h"
#include "app/features/StrToInt.h"
#include "app/features/UpDown.h"
#include "app/features/uInternetFeatureControls.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace vyn;
using vyn::test::WhenModal;

namespace {

std::string KeyOf(const char* feature) {
  return std::string(FeatureKeyPrefix) + feature;
}

// Absent when either the key or the executable's value is missing; otherwise the value is read as
// an integer.
std::optional<int> Stored(const char* feature) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(KeyOf(feature)) || !registry.ValueExists(ExeFileName()))
    return std::nullopt;
  return registry.ReadInteger(ExeFileName());
}

void Store(const char* feature, int value) {
  TRegistry registry;
  QVERIFY(registry.OpenKey(KeyOf(feature), true));
  registry.WriteInteger(ExeFileName(), value);
}

// Editors are found by object name: chk, cbx or edt followed by the feature's name.
QCheckBox* Box(TfrmInternetFeatureControls* form, const char* feature) {
  return form->findChild<QCheckBox*>(QStringLiteral("chk") + QLatin1String(feature));
}
QComboBox* Emulation(TfrmInternetFeatureControls* form) {
  return form->findChild<QComboBox*>(QStringLiteral("cbxFEATURE_BROWSER_EMULATION"));
}
QLineEdit* MaxConnections(TfrmInternetFeatureControls* form) {
  return form->findChild<QLineEdit*>(
      QStringLiteral("edtFEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER"));
}
QLineEdit* CloseTimeout(TfrmInternetFeatureControls* form) {
  return form->findChild<QLineEdit*>(QStringLiteral("edtFEATURE_WEBSOCKET_CLOSETIMEOUT"));
}

// A form loaded as ShowInternetFeatureControls loads it.
struct TLoadedForm {
  // Loaded without being shown, so a test can change controls and call ApplyFeatures directly
  // instead of clicking through a modal dialog.
  TfrmInternetFeatureControls Form;
  TLoadedForm() {
    Form.StoreExecutableName();
    Form.LoadFeatures();
    Form.CompleteDefaults();
  }
};

}  // namespace

class TFeatureEditorTest : public QObject {
  Q_OBJECT
private slots:
  // Deletes WhenModal timers still waiting from a test whose dialog never opened, and removes the
  // current user's hive file so each test starts from an empty store; loops below call it again
  // between cases.
  void init() {
    qDeleteAll(qApp->findChildren<QTimer*>(QStringLiteral("WhenModal")));
    QFile::remove(QString::fromStdString(HiveFilePath(THiveRoot::HKEY_CURRENT_USER)));
  }

  void NothingStoredShowsDefaultsAndOkWritesNothing() {
    bool checked = false;
    // The callback runs once the dialog is modal, and OK closes it, which lets
    // ShowInternetFeatureControls return.
    WhenModal<TfrmInternetFeatureControls>([&](TfrmInternetFeatureControls* form) {
      QCOMPARE(form->PageControl->currentIndex(), 0);
      QCOMPARE(form->FExecutable, QString::fromStdString(ExeFileName()));
      // Every check-box editor with nothing stored shows the grey, partly checked state.
      for (const auto& editor : form->FEditors)
        if (auto* box = qobject_cast<QCheckBox*>(editor.Control))
          QCOMPARE(box->checkState(), Qt::PartiallyChecked);
      QCOMPARE(Emulation(form)->currentText(), QStringLiteral("11001"));
      QCOMPARE(MaxConnections(form)->text(), QStringLiteral("6"));
      QCOMPARE(CloseTimeout(form)->text(), QStringLiteral("15000"));
      checked = true;
      form->bbtOk->click();
    });
    ShowInternetFeatureControls();
    QVERIFY(checked);
    TRegistry registry;
    // With nothing changed, OK creates not even the parent key of the feature switches.
    QVERIFY(!registry.KeyExists("SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl"));
  }

  void BoxesWriteOneZeroOrDeleteTheValue() {
    Store("FEATURE_GPU_RENDERING", 1);
    Store("FEATURE_FEEDS", 0);
    Store("FEATURE_XMLHTTP", 7);
    {
      TLoadedForm loaded;
      auto* form = &loaded.Form;
      QCOMPARE(Box(form, "FEATURE_GPU_RENDERING")->checkState(), Qt::Checked);
      QCOMPARE(Box(form, "FEATURE_FEEDS")->checkState(), Qt::Unchecked);
      // Only 1 shows as checked, so a stored 7 loads unchecked and is written back as 0 below.
      QCOMPARE(Box(form, "FEATURE_XMLHTTP")->checkState(), Qt::Unchecked);  // any number but 1
      Box(form, "FEATURE_GPU_RENDERING")->setCheckState(Qt::PartiallyChecked);
      Box(form, "FEATURE_FEEDS")->setCheckState(Qt::Checked);
      Box(form, "FEATURE_SSLUX")->setCheckState(Qt::Unchecked);
      Box(form, "FEATURE_ZONE_ELEVATION")->setCheckState(Qt::Checked);
      // Grey deletes the value, checked writes 1 and unchecked writes 0; a box that stays grey
      // with nothing stored creates no key.
      form->ApplyFeatures();
    }
    TRegistry registry;
    QVERIFY(registry.KeyExists(KeyOf("FEATURE_GPU_RENDERING")));  // greying keeps the key
    QCOMPARE(Stored("FEATURE_GPU_RENDERING"), std::nullopt);
    QCOMPARE(Stored("FEATURE_FEEDS"), 1);
    QCOMPARE(Stored("FEATURE_SSLUX"), 0);
    QCOMPARE(Stored("FEATURE_ZONE_ELEVATION"), 1);
    QCOMPARE(Stored("FEATURE_XMLHTTP"), 0);
    QVERIFY(!registry.KeyExists(KeyOf("FEATURE_WEBSOCKET")));  // grey and never stored
  }

  void ListAndNumbersAtTheirDefaultDeleteTheValue() {
    Store("FEATURE_BROWSER_EMULATION", 11000);
    Store("FEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER", 10);
    Store("FEATURE_WEBSOCKET_CLOSETIMEOUT", 20000);
    {
      TLoadedForm loaded;
      auto* form = &loaded.Form;
      QCOMPARE(Emulation(form)->currentText(), QStringLiteral("11000"));
      QCOMPARE(MaxConnections(form)->text(), QStringLiteral("10"));
      QCOMPARE(CloseTimeout(form)->text(), QStringLiteral("20000"));
      // Values that differ from the defaults are written back unchanged.
      form->ApplyFeatures();  // unchanged: written back as they were
      QCOMPARE(Stored("FEATURE_BROWSER_EMULATION"), 11000);
      QCOMPARE(Stored("FEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER"), 10);

      Emulation(form)->setCurrentIndex(Emulation(form)->findText(QStringLiteral("11001")));
      MaxConnections(form)->setText(QStringLiteral("6"));
      CloseTimeout(form)->setText(QStringLiteral("15000"));
      // The list back at 11001 and the numbers back at 6 and 15000 are their defaults, so all
      // three values are deleted.
      form->ApplyFeatures();
    }
    for (const char* feature :
         {"FEATURE_BROWSER_EMULATION", "FEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER",
          "FEATURE_WEBSOCKET_CLOSETIMEOUT"})
      QCOMPARE(Stored(feature), std::nullopt);

    TLoadedForm loaded;
    Emulation(&loaded.Form)
        ->setCurrentIndex(Emulation(&loaded.Form)->findText(QStringLiteral("8000")));
    // -1 is a valid integer and not the default, so it is written as is, while the untouched
    // connection count stays at its default and stays unstored.
    CloseTimeout(&loaded.Form)->setText(QStringLiteral("-1"));
    loaded.Form.ApplyFeatures();
    QCOMPARE(Stored("FEATURE_BROWSER_EMULATION"), 8000);
    QCOMPARE(Stored("FEATURE_WEBSOCKET_CLOSETIMEOUT"), -1);
    QCOMPARE(Stored("FEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER"), std::nullopt);
  }

  void EmulationValueNotInTheListFallsBackToTheFirstItem() {
    // A value missing from the list selects index 0, whose text is the default 11001.
    Store("FEATURE_BROWSER_EMULATION", 12345);
    TLoadedForm loaded;
    QCOMPARE(Emulation(&loaded.Form)->currentIndex(), 0);
    QCOMPARE(Emulation(&loaded.Form)->currentText(), QStringLiteral("11001"));
  }

  // FEATURE_96DPI_PIXEL's box is disabled and keeps its stored 1 through Reset and OK;
  // FEATURE_RESTRICT_CDL likewise keeps its 0.
  void ResetThenOkSparesTheDisabledBoxes() {
    Store("FEATURE_RESTRICT_ABOUT_PROTOCOL_IE7", 1);
    Store("FEATURE_XMLHTTP", 0);
    Store("FEATURE_96DPI_PIXEL", 1);
    Store("FEATURE_RESTRICT_CDL", 0);
    Store("FEATURE_BROWSER_EMULATION", 9000);
    Store("FEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER", 3);
    Store("FEATURE_WEBSOCKET_CLOSETIMEOUT", 100);
    bool shown = false;
    WhenModal<TfrmInternetFeatureControls>([&](TfrmInternetFeatureControls* form) {
      QVERIFY(!Box(form, "FEATURE_96DPI_PIXEL")->isEnabled());
      QCOMPARE(Box(form, "FEATURE_96DPI_PIXEL")->checkState(),
               Qt::Checked);  // disabled, still loaded
      // Reset only puts the controls back to their defaults on screen; OK then deletes the values
      // of every enabled control.
      form->bbtReset->click();
      QCOMPARE(Box(form, "FEATURE_96DPI_PIXEL")->checkState(), Qt::PartiallyChecked);
      QCOMPARE(Emulation(form)->currentText(), QStringLiteral("11001"));
      QCOMPARE(MaxConnections(form)->text(), QStringLiteral("6"));
      QCOMPARE(CloseTimeout(form)->text(), QStringLiteral("15000"));
      QCOMPARE(Stored("FEATURE_XMLHTTP"), 0);  // Reset alone writes nothing
      shown = true;
      form->bbtOk->click();
    });
    ShowInternetFeatureControls();
    QVERIFY(shown);
    for (const char* feature :
         {"FEATURE_RESTRICT_ABOUT_PROTOCOL_IE7", "FEATURE_XMLHTTP", "FEATURE_BROWSER_EMULATION",
          "FEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER", "FEATURE_WEBSOCKET_CLOSETIMEOUT"})
      QCOMPARE(Stored(feature), std::nullopt);
    QCOMPARE(Stored("FEATURE_96DPI_PIXEL"), 1);
    QCOMPARE(Stored("FEATURE_RESTRICT_CDL"), 0);
  }

  void CancelWritesNothing() {
    Store("FEATURE_FEEDS", 1);
    // Cancel closes the dialog without applying, so both changes are lost.
    WhenModal<TfrmInternetFeatureControls>([](TfrmInternetFeatureControls* form) {
      Box(form, "FEATURE_FEEDS")->setCheckState(Qt::Unchecked);
      Box(form, "FEATURE_SSLUX")->setCheckState(Qt::Checked);
      form->bbtCancel->click();
    });
    ShowInternetFeatureControls();
    QCOMPARE(Stored("FEATURE_FEEDS"), 1);
    QCOMPARE(Stored("FEATURE_SSLUX"), std::nullopt);
  }

  // The two captions of the download-prompt switch edit one value and never disagree.
  void BoxesOnOneSwitchFollowEachOther() {
    TLoadedForm loaded;
    QCheckBox* saveDialog = nullptr;
    QCheckBox* addressBar = nullptr;
    // Both boxes share one object name and differ only by caption, so each is picked out by its
    // text.
    for (auto* box : loaded.Form.findChildren<QCheckBox*>(
             QStringLiteral("chkFEATURE_DOWNLOAD_PROMPT_META_CONTROL")))
      (box->text() == QStringLiteral("Save Dialog Button Hiding") ? saveDialog : addressBar) = box;
    QVERIFY(saveDialog && addressBar);
    // Changing either box sets the other to the same state, and the shared value is written as 1.
    saveDialog->setCheckState(Qt::Unchecked);
    QCOMPARE(addressBar->checkState(), Qt::Unchecked);
    addressBar->setCheckState(Qt::Checked);
    QCOMPARE(saveDialog->checkState(), Qt::Checked);
    loaded.Form.ApplyFeatures();
    QCOMPARE(Stored("FEATURE_DOWNLOAD_PROMPT_META_CONTROL"), 1);
  }

  // Controls before the bad number stay written, those after it are not applied.
  void NumberThatIsNotAnIntegerStopsTheApply() {
    // Text that is not a number, an empty string, a number beyond 32-bit range and one with a
    // trailing space are all refused.
    const QStringList badTexts = {QStringLiteral("abc"), QString(), QStringLiteral("99999999999"),
                                  QStringLiteral("12 ")};
    for (const QString& bad : badTexts) {
      init();
      TLoadedForm loaded;
      Box(&loaded.Form, "FEATURE_FEEDS")->setCheckState(Qt::Checked);
      Box(&loaded.Form, "FEATURE_ZONE_ELEVATION")->setCheckState(Qt::Checked);
      CloseTimeout(&loaded.Form)->setText(bad);
      try {
        // ApplyFeatures throws EConvertError and stops at the close timeout: FEATURE_FEEDS,
        // applied before it, is written, FEATURE_ZONE_ELEVATION, after it, is not, and the close
        // timeout's own key is never created.
        loaded.Form.ApplyFeatures();
        QFAIL("no error");
      } catch (const EConvertError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(bad));
      }
      QCOMPARE(Stored("FEATURE_FEEDS"), 1);
      QCOMPARE(Stored("FEATURE_ZONE_ELEVATION"), std::nullopt);
      QVERIFY(!TRegistry().KeyExists(KeyOf("FEATURE_WEBSOCKET_CLOSETIMEOUT")));
    }
    // StrToInt accepts the smallest 32-bit integer and a leading plus sign.
    QCOMPARE(StrToInt(QStringLiteral("-2147483648")), std::numeric_limits<int32_t>::min());
    QCOMPARE(StrToInt(QStringLiteral("+15")), 15);
  }

  void StoredValueOfTheWrongTypeKeepsTheEditorClosed() {
    const QString exe = QString::fromStdString(ExeFileName());
    // Each case stores FEATURE_SSLUX with a value of a type other than the integer the editor
    // expects; the first two give the wrong-type message, the third the read-failure message.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("\"%1\"=\"1\""), QStringLiteral("Type de données incorrect pour '%1'")},
        {QStringLiteral("\"%1\"=hex:01,00,00,00"),
         QStringLiteral("Type de données incorrect pour '%1'")},
        {QStringLiteral("\"%1\"=hex(4):01,00,00,00,00,00,00,00"),
         QStringLiteral("Echec à l'obtention des données pour '%1'")},
    };
    for (const auto& [value, message] : cases) {
      init();
      const QString hive = QString::fromStdString(HiveFilePath(THiveRoot::HKEY_CURRENT_USER));
      QDir().mkpath(QFileInfo(hive).path());
      // The hive is written as a registry text file: a valid integer for FEATURE_FEEDS, then the
      // case's value for FEATURE_SSLUX.
      test::WriteFileText(
          hive.toStdString(),
          QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\%1FEATURE_FEEDS]\r\n\"%2\"=dword:00000001\r\n\r\n"
                         "[HKEY_CURRENT_USER\\%1FEATURE_SSLUX]\r\n%3\r\n")
              .arg(QString::fromLatin1(FeatureKeyPrefix), exe, value.arg(exe))
              .toStdString());
      QCOMPARE(Stored("FEATURE_FEEDS"), 1);
      bool opened = false;
      WhenModal<TfrmInternetFeatureControls>([&](TfrmInternetFeatureControls* form) {
        opened = true;
        form->reject();
      });
      try {
        // Loading fails with ERegistryException before the dialog is shown.
        ShowInternetFeatureControls();
        QFAIL(qPrintable(value));
      } catch (const ERegistryException& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message.arg(exe));
      }
      // The short wait gives a pending WhenModal timer its chance to find a dialog, which must not
      // exist.
      QTest::qWait(50);
      QVERIFY2(!opened, qPrintable(value));
      QCOMPARE(Stored("FEATURE_FEEDS"), 1);
    }
  }

  void HelpOpensThePageOfTheActiveTab() {
    const QString base =
        QStringLiteral("https://msdn.microsoft.com/en-us/library/ee%1(v=vs.85).aspx");
    const std::vector<std::pair<int, int>> pages = {
        {0, 330720}, {1, 330729}, {2, 330730}, {3, 330731}, {4, 330732},  {5, 330734},
        {6, 330735}, {7, 330736}, {8, 330737}, {9, 330738}, {10, 330720}, {-1, 330720}};
    // Each tab has its own help page; an index past the last tab or below zero falls back to the
    // first tab's page.
    for (auto [tab, page] : pages) QCOMPARE(FeatureHelpAddress(tab), base.arg(page));

    // Through the button, with a desktop opener that records what it was asked to open.
    const QString bin = QDir::tempPath() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString record = QDir::tempPath() + QStringLiteral("/opened.txt");
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // The fake opener writes its first argument to the record file, so the test reads back the
    // address it was given.
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(record).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Putting the fake opener's folder first on PATH makes it the opener that is found.
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    TfrmInternetFeatureControls form;
    form.PageControl->setCurrentIndex(6);
    QCOMPARE(form.PageControl->tabText(6), QStringLiteral("S .. T"));
    form.bbtHelp->click();
    qputenv("PATH", oldPath);
    // The opener runs as a separate process, so the record file is polled until it holds the
    // address of tab 6's page.
    QTRY_COMPARE(QString::fromStdString(test::ReadFileText(record.toStdString())),
                 base.arg(330735));
  }

  void ExploreWebReportsFailuresInFrench() {
    // Known error codes get a French message; any other code is shown with its number.
    QCOMPARE(ExploreWebErrorText(0), QStringLiteral("Erreur: Mémoire insuffisante"));
    QCOMPARE(ExploreWebErrorText(2), QStringLiteral("Erreur: Fichier non trouvé"));
    QCOMPARE(ExploreWebErrorText(3), QStringLiteral("Erreur: Répertoire non trouvé"));
    QCOMPARE(ExploreWebErrorText(11), QStringLiteral("Erreur: Fichier invalide"));
    QCOMPARE(ExploreWebErrorText(31), QStringLiteral("Erreur No: 31 dans ShellExecute"));

    // No desktop opener on the path: the shell's "file not found".
    const QByteArray oldPath = qgetenv("PATH");
    const QString empty = QDir::tempPath() + QStringLiteral("/empty-bin");
    QDir().mkpath(empty);
    // An empty folder as the whole PATH leaves no opener to run, which is reported as file not
    // found.
    qputenv("PATH", empty.toUtf8());
    QString title, text;
    // The error box is modal; WhenModal reads its title and text and closes it so ExploreWeb can
    // return.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      box->accept();
    });
    ExploreWeb(nullptr, QStringLiteral("https://www.vynsoft.example/"));
    qputenv("PATH", oldPath);
    QCOMPARE(title, QStringLiteral("Erreur ExploreWeb"));
    QCOMPARE(text, QStringLiteral("Erreur: Fichier non trouvé"));
  }

  void UpDownStepsWithinItsRange() {
    TLoadedForm loaded;
    auto* upDown = loaded.Form.findChild<TUpDown*>(
        QStringLiteral("udFEATURE_WEBSOCKET_MAXCONNECTIONSPERSERVER"));
    QVERIFY(upDown);
    QLineEdit* edit = MaxConnections(&loaded.Form);
    // The up button adds one to the default 6, giving 7.
    upDown->btnUp->click();
    QCOMPARE(edit->text(), QStringLiteral("7"));
    edit->setText(QStringLiteral("128"));
    // 128 is the top of the range, so stepping up from it changes nothing.
    upDown->Step(1);
    QCOMPARE(edit->text(), QStringLiteral("128"));
    edit->setText(QStringLiteral("500"));
    // A value above the range, or an empty text, ends at 128 after a step down.
    upDown->Step(-1);
    QCOMPARE(edit->text(), QStringLiteral("128"));
    edit->setText(QString());
    upDown->Step(-1);
    QCOMPARE(edit->text(), QStringLiteral("128"));
    edit->setText(QStringLiteral("2"));
    // 2 is the bottom of the range, so stepping down from it changes nothing.
    upDown->btnDown->click();
    QCOMPARE(edit->text(), QStringLiteral("2"));
    // Only digits can be typed.
    edit->clear();
    // The letter and the minus sign are dropped as they are typed.
    QTest::keyClicks(edit, QStringLiteral("1a-2"));
    QCOMPARE(edit->text(), QStringLiteral("12"));
  }

  // The paragraph's lines are spaced like single labels of its font, with blank rows between
  // them: the font's own line spacing is a pixel short of that and makes them touch.
  void PurposeLinesAreSpacedLikeLabels() {
    TfrmInternetFeatureControls form;
    auto* paragraph = form.findChild<QLabel*>(QStringLiteral("lblPurpose"));
    QVERIFY(paragraph);
    QLabel label(QStringLiteral("HKEY_CURRENT_USER"));
    label.setFont(paragraph->font());
    // The height a single label of the paragraph's font asks for is the spacing each line must
    // have.
    const int labelHeight = label.sizeHint().height();

    // The paragraph is drawn onto white, and a row counts as inked when one of its pixels is
    // darker than gray 160; the first inked row after a blank one is a line's top.
    QImage image(paragraph->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    paragraph->render(&image);
    QList<int> lineTops;
    bool previousInked = false;
    for (int y = 0; y < image.height(); ++y) {
      bool inked = false;
      for (int x = 0; x < image.width() && !inked; ++x) inked = qGray(image.pixel(x, y)) < 160;
      if (inked && !previousInked) lineTops << y;
      previousInked = inked;
    }
    // At least four lines are needed for the spacing check to mean something.
    QVERIFY2(lineTops.size() >= 4, qPrintable(QString::number(lineTops.size())));
    for (qsizetype i = 1; i < lineTops.size(); ++i)
      QCOMPARE(lineTops[i] - lineTops[i - 1], labelHeight);
    QVERIFY(lineTops.last() + labelHeight <= image.height());  // the last line shows whole
  }

  void PurposePageDrawsTheKeyAsAStaircase() {
    TfrmInternetFeatureControls form;
    QWidget* purpose = form.PageControl->widget(0);
    QPoint previous(-1, -1);
    QStringList steps;
    for (int i = 1; i <= 6; ++i) {
      auto* step = purpose->findChild<QLabel*>(QStringLiteral("lblStep%1").arg(i));
      QVERIFY(step);
      // Each step sits to the right of and below the one before, drawing a staircase; the first is
      // compared with (-1, -1), so any position passes.
      QVERIFY(step->x() > previous.x() && step->y() > previous.y());
      previous = step->pos();
      steps << step->text();
    }
    // Joined with backslashes, the six steps spell the feature-control key path.
    QCOMPARE(
        steps.join(QLatin1Char('\\')),
        QStringLiteral(
            "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl"));
    QStringList tabs;
    for (int i = 0; i < form.PageControl->count(); ++i) tabs << form.PageControl->tabText(i);
    QCOMPARE(tabs.join(QLatin1Char('|')),
             QStringLiteral("Purpose|A|B .. C|D .. H|I .. L|M .. R|S .. T|U .. Y|Z|Obsolete"));
  }

  // At the dialog's fixed size every editing control, caption included, shows whole on its page.
  void EveryControlShowsWholeOnItsPage() {
    TfrmInternetFeatureControls form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The dialog's size is fixed, and the checks below hold at that size.
    QCOMPARE(form.size(), QSize(565, 323));
    for (const auto& editor : form.FEditors) {
      QWidget* page = form.PageControl->widget(editor.Definition->Tab);
      form.PageControl->setCurrentWidget(page);
      // A control placed inside a container on its page is checked through that container, so a
      // caption beside it is checked too.
      QWidget* shown =
          editor.Control->parentWidget() == page ? editor.Control : editor.Control->parentWidget();
      const QRect rect(shown->mapTo(page, QPoint(0, 0)), shown->size());
      // Every editor is checked on its own page, brought to the front first so its geometry is
      // laid out.
      QVERIFY2(page->rect().contains(rect), editor.Definition->Caption);
      QVERIFY2(shown->width() >= shown->sizeHint().width(), editor.Definition->Caption);
    }
  }
};

VYN_WINDOW_TEST_MAIN(TFeatureEditorTest)
#include "features_editor_test.moc"
