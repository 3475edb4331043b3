#pragma once
// The list box in which the user manages a project list: add, copy, delete
// (after asking), rename in place, up and down. Every change reaches the list
// and the folders at once and the project file is saved immediately. The
// owning frame fills the rows, one per project in list order.

#include <QKeyEvent>

#include <exception>
#include <string>

#include "foundation/ProjectManager.h"
#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ListBoxOperations.h"
#include "foundation/ui/ListBoxRTTIEdit.h"
#include "foundation/ui/ShortcutAction.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

inline constexpr const char* kNewProjectName = "新しいプロジェクト";

class TProjectManagerListBoxBase : public TListBoxEditColor {
 public:
  explicit TProjectManagerListBoxBase(QWidget* parent = nullptr) : TListBoxEditColor(parent) {}

  virtual std::string GetFileNames(int index) const = 0;
  virtual void SetFileNames(int index, const std::string& value) = 0;
  virtual void ItemAdd() = 0;
  virtual void ItemCopy() = 0;
  virtual void ItemDelete() = 0;
  virtual void ItemReName() = 0;
  virtual void ItemUp() = 0;
  virtual void ItemDown() = 0;
  virtual void SaveToFile() = 0;
};

template <class T>
class TProjectManagerListBox : public TProjectManagerListBoxBase {
 public:
  explicit TProjectManagerListBox(QWidget* parent = nullptr) : TProjectManagerListBoxBase(parent) {
    FDialog = new TFormConfirmDialog(this);
    FConfirm = [this](const std::string& caption) { return FDialog->Execute(caption); };
    FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
    FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
    FShortcuts.Add(Qt::Key_F2, ssNone, [this] { ItemReName(); });
    FShortcuts.Add(Qt::Key_D, ssCtrl, [this] { ItemAdd(); });
    FShortcuts.Add(Qt::Key_C, ssCtrl, [this] { ItemCopy(); });
    FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { ItemDelete(); });
  }

  TProjectManager<T>* Projects() const { return FProjects; }
  void SetProjects(TProjectManager<T>* projects) { FProjects = projects; }
  TFormConfirmDialog* Dialog() const { return FDialog; }
  TShortcutAction& Shortcuts() { return FShortcuts; }
  // Puts an answer in place of the confirmation box.
  void SetConfirmFunction(TConfirmFunction confirm) { FConfirm = std::move(confirm); }
  // The owning frame fills the rows.
  void ShowList() {}

  std::string GetFileNames(int) const override { return {}; }
  void SetFileNames(int, const std::string&) override {}

  void ItemAdd() override {
    if (!FProjects) return;
    const int selected = ItemIndex();
    const int index = NewRowIndex(selected, count());
    T* project = selected >= 0 ? FProjects->ProjectInsert(index) : FProjects->ProjectAdd();
    project->ProjectName = kNewProjectName;
    InsertRow(index, project->ProjectName, project);
    ShowSelected(index);
    SaveToFile();
  }

  void ItemCopy() override {
    const int index = ItemIndex();
    if (!FProjects || index < 0) return;
    const std::string name = FProjects->GetProjects(index)->ProjectName + kCopySuffix;
    T* project = FProjects->ProjectInsert(index + 1);
    project->ProjectName = name;
    InsertRow(index + 1, name, project);
    ShowSelected(index + 1);
    // A project file that cannot be saved keeps the copy in the list: it
    // still gets its files. A file that cannot be copied keeps the copy too,
    // with the files that could be. Then the failures reach the caller.
    std::exception_ptr unsaved;
    try {
      SaveToFile();
    } catch (...) {
      unsaved = std::current_exception();
    }
    std::exception_ptr uncopied;
    try {
      FProjects->ProjectCopy(index + 1, index);
    } catch (...) {
      uncopied = std::current_exception();
    }
    if (unsaved && uncopied) RunGuarded([&] { std::rethrow_exception(unsaved); });  // told beside the other
    if (uncopied) std::rethrow_exception(uncopied);
    if (unsaved) std::rethrow_exception(unsaved);
  }

  void ItemDelete() override {
    if (FConfirm(kDeleteQuestion) != mrOk) return;
    const int index = ItemIndex();
    if (!FProjects || index < 0) return;
    FProjects->ProjectDelete(index);
    DeleteRow(index);
    ShowSelected(index - 1);
    SaveToFile();
  }

  void ItemReName() override { BeginEdit(ItemIndex()); }
  void ItemUp() override { MoveSelected(-1); }
  void ItemDown() override { MoveSelected(+1); }

  void SaveToFile() override {
    if (FProjects) FProjects->SaveToFile();
  }

 protected:
  // Every ending keeps the typed name, Escape included.
  void DoEndEdit(int index, bool) override {
    if (!FIsEditing) return;
    const std::string text = CloseEditor();
    if (index < 0 || index >= count()) return;
    SetRowText(index, text);
    if (FProjects && index < FProjects->Count()) FProjects->GetProjects(index)->ProjectName = text;
    SaveToFile();
  }

  // The list's own keys (Ctrl+C copies text, Ctrl+Up moves the cursor)
  // would shadow the table, so the table goes first.
  void keyPressEvent(QKeyEvent* event) override {
    bool handled = false;
    if (!RunGuarded([&] { handled = DispatchShortcut(FShortcuts, *event); })) handled = true;
    if (!handled) TProjectManagerListBoxBase::keyPressEvent(event);
  }

 private:
  void ShowSelected(int index) {
    SetItemIndex(index);
    if (index >= 0) SetTopIndex(index);
  }

  void MoveSelected(int delta) {
    const int index = ItemIndex();
    const auto target = MoveTarget(index, count(), delta);
    if (!FProjects || !target) return;
    FProjects->Exchange(index, *target);
    ExchangeRows(index, *target);
    ShowSelected(*target);
    SaveToFile();
  }

  TProjectManager<T>* FProjects = nullptr;
  TFormConfirmDialog* FDialog = nullptr;
  TConfirmFunction FConfirm;
  TShortcutAction FShortcuts;
};

}  // namespace p2
