/*
 * A folder picker dialog: a tree view over a file-system model that lists only folders (hidden
 * ones and drives included), with an OK and a キャンセル button on a 31-pixel panel beneath. SetFolder
 * only stores a path. Each showEvent selects that folder, scrolls it to the top and focuses the
 * tree. Folder() reads whatever is current in the tree when asked. OK and キャンセル close the dialog
 * through accept and reject, and resizeEvent splits the panel between the two buttons.
 */
#include "foundation/ui/ListViewEditPluginDialogFolder.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "foundation/ui/CellEditorValues.h"

namespace p2 {

TFormListViewEditPluginFolder::TFormListViewEditPluginFolder(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("フォルダを選択"));
  resize(505, 231);
  FModel = new QFileSystemModel(this);
  // Without QDir::Files only folders are listed; NoDotAndDotDot drops the "." and ".." entries,
  // Hidden keeps hidden folders, and Drives lists drive roots.
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
  FModel->setRootPath(QString());
  FTreeDir = new QTreeView(this);
  FTreeDir->setModel(FModel);
  // Every column from 1 up is hidden, leaving the name column 0 as the only visible one.
  for (int column = 1; column < FModel->columnCount(); ++column) FTreeDir->hideColumn(column);
  FTreeDir->setHeaderHidden(true);
  FPanel = new QWidget(this);
  FPanel->setFixedHeight(31);
  btnOk = new QPushButton(QStringLiteral("OK"), FPanel);
  // As the default button, OK is pressed by Return anywhere in the dialog, so Return accepts the
  // current folder.
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("キャンセル"), FPanel);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FTreeDir, 1);
  layout->addWidget(FPanel);
}

void TFormListViewEditPluginFolder::SetFolder(const std::string& folder) { FFolder = folder; }

std::string TFormListViewEditPluginFolder::Folder() const {
  const QModelIndex current = FTreeDir->currentIndex();
  // With nothing current the result is an empty string, not a path.
  if (!current.isValid()) return {};
  return WithTrailingSeparator(FModel->filePath(current).toStdString());
}

void TFormListViewEditPluginFolder::SelectFolder(const std::string& folder) {
  if (folder.empty()) return;
  const QModelIndex index = FModel->index(QString::fromStdString(folder));
  // A path the model cannot resolve gives an invalid index, and the tree's selection is then left
  // as it was.
  if (!index.isValid()) return;
  FTreeDir->setCurrentIndex(index);
  FTreeDir->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TFormListViewEditPluginFolder::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The stored folder is applied on every show, so a window shown again returns to it rather than
  // to the last browsed folder.
  SelectFolder(FFolder);
  FTreeDir->setFocus();
}

void TFormListViewEditPluginFolder::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // OK takes the left half, キャンセル the rest.
  const int half = width() / 2;
  btnOk->setGeometry(0, 0, half, FPanel->height());
  btnCancel->setGeometry(half, 0, width() - half, FPanel->height());
}

}  // namespace p2
