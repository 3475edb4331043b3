#pragma once
// The folder-tree window of the folder-tree cell editor: the file system as
// a tree of folders with hidden ones, OK and キャンセル below.

#include <QDialog>

#include <string>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace p2 {

class TFormListViewEditPluginFolder : public QDialog {
 public:
  explicit TFormListViewEditPluginFolder(QWidget* parent = nullptr);
  // The folder selected when the window is shown.
  void SetFolder(const std::string& folder);
  // The selected folder with a trailing separator; empty when none.
  std::string Folder() const;
  QTreeView* Tree() const { return FTreeDir; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SelectFolder(const std::string& folder);

  QFileSystemModel* FModel;
  QTreeView* FTreeDir;
  QWidget* FPanel;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  std::string FFolder;
};

}  // namespace p2
