/*
 * Builds and runs the editor of this program's feature-control switches. Each definition from
 * FeatureDefinitions gets a check box, a list or a number edit on its tab, recorded as a
 * TFeatureEditor in FEditors. LoadFeatures, CompleteDefaults, ApplyFeatures and bbtResetClick all
 * walk that list. A switch is an integer value named after the executable, in the current user's
 * key FeatureKeyPrefix plus the feature's key. A grey box, or a list or number showing its
 * default, means the value is absent. ShowInternetFeatureControls fixes the order of calls: store
 * the executable name, load, fill defaults, show, then write only on OK.
 */
#include "app/features/uInternetFeatureControls.h"

#include "app/config/DialogButtonGlyphs.h"
#include "app/features/ExploreWeb.h"
#include "app/features/FeatureHelp.h"
#include "app/features/StrToInt.h"
#include "app/features/UpDown.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace vyn {

namespace {

// A tab whose leading check boxes number more than 8 is split into two columns. With 8 or fewer
// they stay in one column, so the 8 boxes of "Obsolete" form a single column.
constexpr int MaxRowsInOneColumn = 8;

const char* const PurposeText =
    "Feature controls are registry keys that manage individual features of the system web "
    "browser and of the programs that host its browser control, such as this one. Each new "
    "browser version changes some behaviour to improve security or to follow web standards; "
    "these keys let an organisation choose the configuration that suits it, program by "
    "program. The switches shown here apply to this program only and are stored for the "
    "current user under the key:";

// BuildPurposePage draws these steps below the paragraph. Together they spell the hive followed by
// the path in FeatureKeyPrefix.
const std::array<const char*, 6> PurposeStaircase = {
    "HKEY_CURRENT_USER", "SOFTWARE", "Microsoft", "Internet Explorer", "Main", "FeatureControl"};

// For example, "FEATURE_GPU_RENDERING" gives the prefix followed by "FEATURE_GPU_RENDERING"; the
// value inside that key is named after the executable.
std::string FeatureKeyPath(const TFeatureDefinition& definition) {
  return std::string(FeatureKeyPrefix) + definition.Key;
}

// This is the text that stands for "not set" in a list or number editor.
QString DefaultText(const TFeatureDefinition& definition) {
  return QString::fromLatin1(definition.Default);
}

// Any editor that is not a list is taken to be a line edit. The callers pass only list and number
// editors here, never a check box.
QString EditorText(const TfrmInternetFeatureControls::TFeatureEditor& editor) {
  if (auto* list = qobject_cast<QComboBox*>(editor.Control)) return list->currentText();
  return static_cast<QLineEdit*>(editor.Control)->text();
}

// A list shows the text only when it is one of its items; otherwise nothing is selected.
void SetEditorText(const TfrmInternetFeatureControls::TFeatureEditor& editor, const QString& text) {
  // findText gives -1 for a text that is not among the items, which clears the selection.
  if (auto* list = qobject_cast<QComboBox*>(editor.Control))
    list->setCurrentIndex(list->findText(text));
  else
    static_cast<QLineEdit*>(editor.Control)->setText(text);
}

// autoDefault is turned off on every bar button, so only OK, made default afterwards, answers
// Enter.
QPushButton* BarButton(const QIcon& glyph, const QString& caption, const char* name, QWidget* bar) {
  auto* button = new QPushButton(glyph, caption, bar);
  button->setObjectName(QLatin1String(name));
  button->setFixedSize(75, 25);
  button->setAutoDefault(false);
  return button;
}

// This is the fixed 8-pixel gap between two bar buttons.
QWidget* Spacer(const char* name, QWidget* parent) {
  auto* spacer = new QWidget(parent);
  spacer->setObjectName(QLatin1String(name));
  spacer->setFixedWidth(8);
  return spacer;
}

}  // namespace

// The tab pages are built before the button bar, so FEditors is complete when LinkBoxesSharingAKey
// runs.
TfrmInternetFeatureControls::TfrmInternetFeatureControls(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInternetFeatureControls"));
  setWindowTitle(QStringLiteral("Internet Feature Controls"));
  setFont(MainFont());
  setFixedSize(565, 323);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* tabArea = new QWidget(this);
  auto* tabAreaLayout = new QVBoxLayout(tabArea);
  tabAreaLayout->setContentsMargins(4, 4, 4, 4);
  PageControl = new QTabWidget(tabArea);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  tabAreaLayout->addWidget(PageControl);
  layout->addWidget(tabArea, 1);

  // Tab i shows FeatureTabCaptions[i] and holds the definitions whose Tab is i; FeatureHelpAddress
  // takes the same index.
  PageControl->addTab(BuildPurposePage(), QString::fromLatin1(FeatureTabCaptions[0]));
  for (int tab = 1; tab < int(FeatureTabCaptions.size()); ++tab)
    PageControl->addTab(BuildFeaturePage(tab),
                        QString::fromLatin1(FeatureTabCaptions[size_t(tab)]));
  // This must come after every page is built, because it scans all of FEditors at once.
  LinkBoxesSharingAKey();

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(33);
  layout->addWidget(Panel1);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(4, 4, 4, 4);
  bar->setSpacing(0);
  bbtHelp = BarButton(HelpGlyph(), QStringLiteral("&Aide"), "bbtHelp", Panel1);
  bbtReset = BarButton(ResetGlyph(), QStringLiteral("Reset"), "bbtReset", Panel1);
  bbtOk = BarButton(OkGlyph(), QStringLiteral("OK"), "bbtOk", Panel1);
  bbtOk->setDefault(true);
  bbtCancel = BarButton(CancelGlyph(), QStringLiteral("Annuler"), "bbtCancel", Panel1);
  // Help and Reset sit on the left, and the stretch pushes OK and Cancel to the right edge.
  bar->addWidget(bbtHelp);
  bar->addWidget(Spacer("pnlHelpReset", Panel1));
  bar->addWidget(bbtReset);
  bar->addStretch(1);
  bar->addWidget(bbtOk);
  bar->addWidget(Spacer("pnlOkCancel", Panel1));
  bar->addWidget(bbtCancel);

  connect(bbtHelp, &QPushButton::clicked, this, &TfrmInternetFeatureControls::bbtHelpClick);
  connect(bbtReset, &QPushButton::clicked, this, &TfrmInternetFeatureControls::bbtResetClick);
  connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
  // Reset only changes the controls; nothing is written until OK leads ShowInternetFeatureControls
  // to call ApplyFeatures.
  connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The page has no layout; its labels are placed in absolute pixels.
QWidget* TfrmInternetFeatureControls::BuildPurposePage() {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(FeatureTabNames[0]));
  // Lines a label's height apart: the font's own line spacing is a pixel less with this
  // Tahoma, and the lines of the paragraph would touch.
  auto* text = new QLabel(QStringLiteral("<p style=\"line-height: %1px\">%2</p>")
                              .arg(QFontMetrics(font()).height())
                              .arg(QString::fromLatin1(PurposeText).toHtmlEscaped()),
                          page);
  text->setObjectName(QStringLiteral("lblPurpose"));
  // Rich text is needed for the line-height style. The paragraph was HTML-escaped before being
  // wrapped in it.
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  text->setGeometry(12, 10, 525, 84);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The key path drawn as a staircase: each step one line lower and further indented.
  for (size_t step = 0; step < PurposeStaircase.size(); ++step) {
    auto* label = new QLabel(QString::fromLatin1(PurposeStaircase[step]), page);
    label->setObjectName(QStringLiteral("lblStep%1").arg(step + 1));
    // Step k sits at x = 24 + 20k, y = 100 + 17k, so the last of the six steps (k = 5) lands at
    // (124, 185).
    label->move(24 + int(step) * 20, 100 + int(step) * 17);
  }
  return page;
}

QWidget* TfrmInternetFeatureControls::BuildFeaturePage(int tab) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(FeatureTabNames[size_t(tab)]));
  // These are pointers into the static table, kept in table order; that order also becomes the
  // order of FEditors.
  std::vector<const TFeatureDefinition*> onTab;
  for (const TFeatureDefinition& definition : FeatureDefinitions())
    if (definition.Tab == tab) onTab.push_back(&definition);

  // Long tabs use two columns, filled top to bottom, then left to right. Numbers and lists that
  // end a tab take whole rows below the columns: with their edit beside the caption they are too
  // wide for half a page.
  int count = int(onTab.size());
  while (count > 0 && onTab[size_t(count - 1)]->Kind != fkThreeState) --count;
  // For example, "U .. Y" has 13 entries and its last two are numbers, so count = 11 and rows =
  // (11 + 1) / 2 = 6. Entries 0–5 fill column 0, entries 6–10 fill column 1, and the two numbers
  // take rows 6 and 7 across both columns. A list inside the run of boxes, such as browser
  // emulation on "B .. C", stays in the columns, because only trailing non-box entries are moved
  // out.
  const int rows = count > MaxRowsInOneColumn ? (count + 1) / 2 : count;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(2);
  // i % rows gives the row and i / rows the column, so the grid fills top to bottom, then left to
  // right.
  for (int i = 0; i < count; ++i)
    grid->addWidget(BuildEditor(*onTab[size_t(i)], page), i % rows, i / rows,
                    Qt::AlignLeft | Qt::AlignVCenter);
  int row = rows;
  for (size_t i = size_t(count); i < onTab.size(); ++i)
    grid->addWidget(BuildEditor(*onTab[i], page), row++, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
  // The stretch row below the last used row keeps the editors packed at the top. Column 1's
  // stretch gives it the spare width, so column 0 keeps its content width.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

// Appends the editor to FEditors and returns the widget to place in the grid. For a list or
// number, that widget is a row holding the control and its caption label.
QWidget* TfrmInternetFeatureControls::BuildEditor(const TFeatureDefinition& definition,
                                                  QWidget* page) {
  const QString key = QString::fromLatin1(definition.Key);
  const QString caption = QString::fromLatin1(definition.Caption);
  if (definition.Kind == fkThreeState) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QStringLiteral("chk") + key);
    // Tristate lets the box show grey for "not set"; it stays grey until LoadFeatures reads the
    // store.
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    // A disabled box still shows its stored state, but ApplyFeatures skips it.
    box->setEnabled(definition.Enabled);
    FEditors.push_back({&definition, box});
    return box;
  }

  auto* row = new QWidget(page);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(0);
  QWidget* control;
  if (definition.Kind == fkList) {
    auto* list = new QComboBox(row);
    list->setObjectName(QStringLiteral("cbx") + key);
    // Every list gets the browser-emulation items, and it starts on item 0, its default.
    for (const char* item : BrowserEmulationItems) list->addItem(QString::fromLatin1(item));
    list->setFixedWidth(70);
    rowLayout->addWidget(list);
    control = list;
  } else {
    auto* edit = new QLineEdit(row);
    edit->setObjectName(QStringLiteral("edt") + key);
    // The edit shows its default until LoadFeatures puts in the stored number.
    edit->setText(DefaultText(definition));
    edit->setFixedWidth(definition.DigitsOnly ? 40 : 56);
    rowLayout->addWidget(edit);
    // The validator accepts only digits, and it also allows an empty text.
    if (definition.DigitsOnly) {
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      // TUpDown gets the edit and the definition's bounds, which are 2 to 128 for the WebSocket
      // connection count.
      auto* upDown = new TUpDown(edit, definition.UpDownMin, definition.UpDownMax, row);
      upDown->setObjectName(QStringLiteral("ud") + key);
      rowLayout->addWidget(upDown);
    }
    control = edit;
  }
  rowLayout->addSpacing(8);
  auto* label = new QLabel(caption, row);
  label->setBuddy(control);
  rowLayout->addWidget(label);
  // The definition pointer stays valid because it points into the static table.
  FEditors.push_back({&definition, control});
  return row;
}

// Two boxes on one switch must agree, or the later one would undo the change made in the other.
void TfrmInternetFeatureControls::LinkBoxesSharingAKey() {
  // Keeps the first box seen for each key; every later box on the same key is linked to that first
  // one.
  std::map<std::string, QCheckBox*> firstBox;
  for (const TFeatureEditor& editor : FEditors) {
    auto* box = qobject_cast<QCheckBox*>(editor.Control);
    if (!box) continue;
    auto [it, inserted] = firstBox.emplace(editor.Definition->Key, box);
    if (inserted) continue;
    QCheckBox* other = it->second;
    // A change is copied across in both directions. The echo stops because setting a box to the
    // state it already has emits no further stateChanged.
    connect(box, &QCheckBox::stateChanged, other,
            [other](int state) { other->setCheckState(Qt::CheckState(state)); });
    connect(other, &QCheckBox::stateChanged, box,
            [box](int state) { box->setCheckState(Qt::CheckState(state)); });
  }
}

// This must run before LoadFeatures and ApplyFeatures, which both use FExecutable as the value
// name.
void TfrmInternetFeatureControls::StoreExecutableName() {
  FExecutable = QString::fromStdString(ExeFileName());
}

void TfrmInternetFeatureControls::LoadFeatures() {
  TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
  const std::string valueName = FExecutable.toStdString();
  for (const TFeatureEditor& editor : FEditors) {
    const TFeatureDefinition& definition = *editor.Definition;
    bool stored = false;
    int32_t value = 0;
    // A missing key or a missing value leaves stored false, which shows as "not set".
    if (registry.OpenKeyReadOnly(FeatureKeyPath(definition))) {
      if (registry.ValueExists(valueName)) {
        value = registry.ReadInteger(valueName);
        stored = true;
      }
      registry.CloseKey();
    }
    // Only a stored 1 checks a box; any other number, 2 say, shows unchecked. Because every
    // enabled box is written on OK, that value is then written back as 0. For a list, a stored
    // 10001 selects "10001", and a number that is not among the items selects nothing.
    if (auto* box = qobject_cast<QCheckBox*>(editor.Control))
      box->setCheckState(!stored ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
    else if (definition.Kind == fkList)
      SetEditorText(
          editor, stored ? QString::number(value) : QString::fromLatin1(BrowserEmulationItems[0]));
    else
      SetEditorText(editor, stored ? QString::number(value) : DefaultText(definition));
  }
}

// This runs after LoadFeatures. A list left with no selection gets item 0, and an empty number
// edit gets its default, so both then read as "not set".
void TfrmInternetFeatureControls::CompleteDefaults() {
  for (const TFeatureEditor& editor : FEditors) {
    if (auto* list = qobject_cast<QComboBox*>(editor.Control); list && list->currentIndex() < 0)
      list->setCurrentIndex(0);
    else if (editor.Definition->Kind == fkNumber && EditorText(editor).isEmpty())
      SetEditorText(editor, DefaultText(*editor.Definition));
  }
}

void TfrmInternetFeatureControls::ApplyFeatures() {
  TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
  const std::string valueName = FExecutable.toStdString();
  for (const TFeatureEditor& editor : FEditors) {
    const std::string path = FeatureKeyPath(*editor.Definition);
    if (auto* box = qobject_cast<QCheckBox*>(editor.Control)) {
      // A disabled box is never written, so its stored value survives.
      if (!box->isEnabled()) continue;
      // A grey box deletes the value. Deletions open the key with false, while writes pass true.
      if (box->checkState() == Qt::PartiallyChecked) {
        if (registry.OpenKey(path, false)) {
          registry.DeleteValue(valueName);
          registry.CloseKey();
        }
      } else if (registry.OpenKey(path, true)) {
        registry.WriteInteger(valueName, box->checkState() == Qt::Checked ? 1 : 0);
        registry.CloseKey();
      }
      continue;
    }
    const QString text = EditorText(editor);
    // A number equal to its default deletes the value: "6" for the connection count deletes it,
    // while "8" writes 8.
    if (text != DefaultText(*editor.Definition)) {
      // A text that is not a 32-bit integer raises EConvertError here and leaves ApplyFeatures.
      // The editors before it have already been written by then.
      const int32_t value = StrToInt(text);
      if (registry.OpenKey(path, true)) {
        registry.WriteInteger(valueName, value);
        registry.CloseKey();
      }
    } else if (registry.OpenKey(path, false)) {
      registry.DeleteValue(valueName);
      registry.CloseKey();
    }
  }
}

// Puts every control back to "not set" without touching the store.
void TfrmInternetFeatureControls::bbtResetClick() {
  for (const TFeatureEditor& editor : FEditors) {
    if (auto* box = qobject_cast<QCheckBox*>(editor.Control))
      box->setCheckState(Qt::PartiallyChecked);
    else if (editor.Definition->Kind == fkList)
      static_cast<QComboBox*>(editor.Control)->setCurrentIndex(0);
    else
      SetEditorText(editor, DefaultText(*editor.Definition));
  }
}

// The help page follows the tab being shown; index 0 is "Purpose".
void TfrmInternetFeatureControls::bbtHelpClick() {
  ExploreWeb(this, FeatureHelpAddress(PageControl->currentIndex()));
}

void ShowInternetFeatureControls() {
  TfrmInternetFeatureControls form(DialogOwner());
  // The steps below depend on this order: the executable name first, then the stored values, then
  // defaults for whatever is still empty.
  form.StoreExecutableName();
  form.LoadFeatures();
  form.CompleteDefaults();
  // The dialog always opens on the "Purpose" tab.
  form.PageControl->setCurrentIndex(0);
  // Cancel or closing the window writes nothing.
  if (form.exec() == QDialog::Accepted) form.ApplyFeatures();
}

}  // namespace vyn
