#pragma once
// Cell editors that show a small frame with a ".." button opening a colour,
// font, file, folder or folder-tree dialog. Return in the frame commits the
// value as it stands, Escape cancels; a confirmed dialog commits its choice.

#include <QFrame>

#include "foundation/ui/CellDialogService.h"
#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListViewEditPlugin.h"

class QToolButton;

namespace p2 {

class TListViewEditPluginDialog;

class TFrameListViewEditPluginDialog : public QFrame {
  Q_OBJECT

 public:
  explicit TFrameListViewEditPluginDialog(TListViewEditPluginDialog* owner);
  QToolButton* btnDialog = nullptr;
  QWidget* LBox = nullptr;  // paints the value through the editor's DrawCell
  TListViewRowItem* Rows = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TListViewEditPluginDialog* FOwner;
};

// The frame is created when the editor is first shown.
class TListViewEditPluginDialog : public TListViewEditPlugin {
 public:
  void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) override;
  // Opens the dialog; a confirmed choice is committed.
  virtual void ExecuteDialog() = 0;
  TFrameListViewEditPluginDialog* Frame() const { return FFrame; }

  // Used by the frame.
  void FrameKey(int key);
  void FrameButton();
  void PaintValue(QPainter& canvas, const QRect& r);

 protected:
  // The value of the row being edited.
  std::string RowValue() const;
  // What Return in the frame commits: the row's value unless an editor says otherwise.
  virtual std::string FrameValue() const;
  virtual void PrepareFrame(TListViewRowItem& row) {}
  // Runs a dialog of the service and commits its result when confirmed.
  void Choose(const std::function<bool(std::string& chosen)>& dialog);

  TFrameListViewEditPluginDialog* FFrame = nullptr;
};

// Id 7: a decimal colour value.
class TListViewEditPluginColorDialog : public TListViewEditPluginDialog {
 public:
  void DrawCell(QPainter& canvas, const QRect& r, TListViewRowItem& row) override;
  void ExecuteDialog() override;
  TColor FrameColor() const { return FColor; }

 protected:
  std::string FrameValue() const override { return std::to_string(FColor); }
  void PrepareFrame(TListViewRowItem& row) override;

 private:
  TColor FColor = 0;
};

// Id 8: a font name, drawn in that font.
class TListViewEditPluginFontDialog : public TListViewEditPluginDialog {
 public:
  void DrawCell(QPainter& canvas, const QRect& r, TListViewRowItem& row) override;
  void ExecuteDialog() override;

 protected:
  void PrepareFrame(TListViewRowItem& row) override;
};

// Id 9: a file's full path. Tools set the filter and default extension of
// OpenDialog() when the editor is created.
class TListViewEditOpenFileDialog : public TListViewEditPluginDialog {
 public:
  void ExecuteDialog() override;
  TOpenDialogOptions& OpenDialog() { return FOptions; }

 protected:
  void PrepareFrame(TListViewRowItem& row) override;
  TOpenDialogOptions FOptions;
};

// Id 10: a folder's path.
class TListViewEditOpenFolderDialog : public TListViewEditOpenFileDialog {
 public:
  void ExecuteDialog() override;

 protected:
  void PrepareFrame(TListViewRowItem& row) override;
};

// Id 11: a folder chosen in the folder-tree window, with a trailing separator.
class TListViewEditFolderDlg2 : public TListViewEditPluginDialog {
 public:
  void ExecuteDialog() override;
  QPoint WindowTopLeft() const { return FTopLeft; }

 protected:
  void PrepareFrame(TListViewRowItem& row) override;

 private:
  QPoint FTopLeft;
};

}  // namespace p2
