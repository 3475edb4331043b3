#pragma once
// The text, read-only and drop-down cell editors, and the one call that
// registers every cell editor in the fixed id order.

#include <QComboBox>
#include <QLineEdit>

#include "foundation/ui/CellEditorValues.h"
#include "foundation/ui/ListViewEditPlugin.h"

namespace p2 {

// Ids 0 and 2: a text box holding the value, all selected. Editing
// controls are created when first shown, so drawing instances have none.
class TListViewEditPluginEdit : public TListViewEditPlugin {
 public:
  void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) override;
  QLineEdit* Edit() const { return FEdit; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* FEdit = nullptr;
};

// Id 1: shows the value and no control.
class TListViewEditPluginReadOnly : public TListViewEditPlugin {
 public:
  void ShowEditor(QWidget*, QWidget*& component, const QRect&, TListViewRowItem&) override { component = nullptr; }
};

// A drop-down list whose rows are as high as the cell; choosing an entry
// commits at once.
class TListViewEditPluginCustomComboBox : public TListViewEditPlugin {
 public:
  QComboBox* ComboBox() const { return FCombo; }

 protected:
  void ShowList(QWidget* parent, QWidget*& component, const QRect& r, const std::vector<std::string>& items, int index);
  // The value text that choosing entry `index` commits.
  virtual std::string ChoiceText(int index) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;
  TListViewRowItem* FRow = nullptr;

 private:
  QComboBox* FCombo = nullptr;
};

// Id 3: "0" or "1", shown by the row's two entries or "false"/"true".
class TListViewEditPluginBool : public TListViewEditPluginCustomComboBox {
 public:
  std::string DisplayText(const TListViewRowItem& row) const override;
  void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) override;

 protected:
  std::string ChoiceText(int index) override { return std::to_string(index); }
};

// Id 4: the chosen entry's text.
class TListViewEditPluginComboBoxStr : public TListViewEditPluginCustomComboBox {
 public:
  void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) override;

 protected:
  std::string ChoiceText(int index) override;
};

// Id 5: the chosen entry's index.
class TListViewEditPluginComboBox : public TListViewEditPluginCustomComboBox {
 public:
  std::string DisplayText(const TListViewRowItem& row) const override;
  void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) override;

 protected:
  std::string ChoiceText(int index) override { return std::to_string(index); }
};

// Id 6: the integer attached to the chosen entry.
class TListViewEditPluginComboBoxObject : public TListViewEditPluginCustomComboBox {
 public:
  std::string DisplayText(const TListViewRowItem& row) const override;
  void ShowEditor(QWidget* parent, QWidget*& component, const QRect& r, TListViewRowItem& row) override;

 protected:
  std::string ChoiceText(int index) override;
};

// Registers the editors with ids 0 to 10 in their fixed order, and id 11 (the
// folder tree) when `withFolderTree`. Does nothing for ids already present.
void RegisterCellEditors(TListViewEditPluginList& registry, bool withFolderTree);

}  // namespace p2
