/*
 * A proxy over the file dialog's model rewrites only the displayed size and date columns with a
 * French locale. Every other column and role passes straight through to the file system model.
 */
#include "app/browser/FrenchFileDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace vyn {

namespace {

// The columns of the dialog's file model.
constexpr int kSizeColumn = 1;
// These indexes follow QFileSystemModel's column order (name, size, type, date modified).
constexpr int kDateColumn = 3;

class TFrenchFileModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // The proxy rewrites only when the source really is a QFileSystemModel, and only the display
  // role of those two columns. Sorting and other roles still use the source's data. Folders get an
  // empty size.
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files ||
        (index.column() != kSizeColumn && index.column() != kDateColumn))
      return QIdentityProxyModel::data(index, role);
    const QFileInfo file = files->fileInfo(mapToSource(index));
    const QLocale french(QLocale::French, QLocale::France);
    if (index.column() == kDateColumn)
      return french.toString(file.lastModified(), QLocale::ShortFormat);
    return file.isDir() ? QString() : french.formattedDataSize(file.size());
  }
};

}  // namespace

void ShowFrenchSizesAndDates(QFileDialog* dialog) {
  // The dialog becomes the proxy's parent and deletes it.
  dialog->setProxyModel(new TFrenchFileModel(dialog));
}

}  // namespace vyn
