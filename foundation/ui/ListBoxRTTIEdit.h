#pragma once
// List boxes bound to a list of captioned items: one row per item showing
// its Caption, with new, copy, delete (after asking), up and down; the list
// is saved after every change, once rows and selection show it: a list that
// cannot be saved keeps the change and the failure reaches the caller.

#include <functional>
#include <string>

#include "foundation/ListBoxRTTIList.h"
#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ListBoxOperations.h"
#include "foundation/ui/StripedRows.h"

namespace p2 {

// Suffix of a copied item's caption.
inline constexpr const char* kCopySuffix = "(コピー)";
inline constexpr const char* kDeleteQuestion = "削除しますか？";

template <class T>
class TListBoxRTTIEdit : public TListBoxEdit {
 public:
  using TListBoxRTTIEditDeleteEvent = std::function<void(TListBoxRTTIEdit<T>* sender, T* item)>;
  using TListBoxRTTIEditNewEvent = std::function<void(TListBoxRTTIEdit<T>* sender, T* item)>;

  explicit TListBoxRTTIEdit(QWidget* parent = nullptr) : TListBoxEdit(parent) {
    FDialog = new TFormConfirmDialog(this);
    FConfirm = [this](const std::string& caption) { return FDialog->Execute(caption); };
  }

  void ShowList(TListBoxRTTIList<T>* list) {
    FList = list;
    setUpdatesEnabled(false);
    clear();
    if (FList)
      for (int i = 0; i < FList->Count(); ++i) AddRow(FList->Items(i)->Caption, FList->Items(i));
    setUpdatesEnabled(true);
  }
  TListBoxRTTIList<T>* List() const { return FList; }

  // Inserts a new item before the selected row, or appends one; the
  // selection stays as it was. OnNewItem may fill it in before it is saved.
  T* ItemNew() {
    if (!FList) return nullptr;
    const int index = NewRowIndex(ItemIndex(), count());
    T* item = index >= FList->Count() ? FList->AddNew() : FList->InsertNew(index);
    item->Caption = FDefaultCaption;
    if (OnNewItem) OnNewItem(this, item);
    InsertRow(index, item->Caption, item);
    Save();
    return item;
  }

  // A copy of the selected item right below it; null without a selection.
  // Rows and list can differ: a row without an item throws std::out_of_range.
  T* ItemCopy() {
    const int index = ItemIndex();
    if (!FList || index < 0) return nullptr;
    T* source = FList->CheckedItems(index);
    T* item = FList->InsertNew(index + 1);
    item->Assign(*source);
    item->Caption = source->Caption + kCopySuffix;
    InsertRow(index + 1, item->Caption, item);
    Save();
    return item;
  }

  virtual void ItemDelete() {
    if (FConfirm(kDeleteQuestion) != mrOk || !FList) return;
    const TDeletePlan plan = PlanDelete(SelectedRows(), count(), FMinItemCount);
    if (plan.Order.empty()) return;
    // Every row is checked before anything is deleted.
    for (int index : plan.Order) FList->CheckedItems(index);
    for (int index : plan.Order) {
      T* item = FList->Items(index);
      item->DeleteItem();
      if (OnDeleteItem) OnDeleteItem(this, item);
      DeleteRow(index);
      FList->Delete(index);
    }
    if (plan.Selection >= 0) {
      SetItemIndex(plan.Selection);
      SetTopIndex(plan.Selection);
    }
    Save();
  }

  virtual void ItemUp() { MoveSelected(-1); }
  void ItemDown() { MoveSelected(+1); }

  void SetDefaultCaption(const std::string& caption) { FDefaultCaption = caption; }
  int MinItemCount() const { return FMinItemCount; }
  void SetMinItemCount(int count) { FMinItemCount = count; }
  TFormConfirmDialog* Dialog() const { return FDialog; }
  // Puts an answer in place of the confirmation box (tests, scripted use).
  void SetConfirmFunction(TConfirmFunction confirm) { FConfirm = std::move(confirm); }

  TListBoxRTTIEditDeleteEvent OnDeleteItem;
  TListBoxRTTIEditNewEvent OnNewItem;

 protected:
  void Save() {
    if (FList && !FList->Filename.empty()) FList->SaveToFile();
  }

  TFormConfirmDialog* FDialog = nullptr;
  TConfirmFunction FConfirm;
  TListBoxRTTIList<T>* FList = nullptr;
  int FMinItemCount = 0;
  std::string FDefaultCaption;

 private:
  void MoveSelected(int delta) {
    const int index = ItemIndex();
    const auto target = MoveTarget(index, count(), delta);
    if (!FList || !target) return;
    FList->Exchange(index, *target);
    ExchangeRows(index, *target);
    SetItemIndex(*target);
    SetTopIndex(*target);
    Save();
  }
};

template <class T>
class TListBoxRTTIEditColor : public TListBoxRTTIEdit<T> {
 public:
  explicit TListBoxRTTIEditColor(QWidget* parent = nullptr) : TListBoxRTTIEdit<T>(parent) {}

 protected:
  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override {
    PaintStripedRow(canvas, rect, index, selected, QString::fromStdString(this->RowText(index)));
  }
};

}  // namespace p2
