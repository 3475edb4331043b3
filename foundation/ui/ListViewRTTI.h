#pragma once
// The property grid: a two-column report ("名称", "値") whose rows the tool
// declares, each bound by name to a published property of one settings
// object. Edits are written straight into the object.

#include "foundation/ui/ListViewEdit.h"
#include "foundation/ui/RTTIPropertyList.h"

namespace p2 {

class TListViewRTTI : public TListViewEdit {
  Q_OBJECT

 public:
  explicit TListViewRTTI(QWidget* parent = nullptr);

  // The row bound to `name` (exact case), appended when missing.
  TListViewRowItem* GetRTTINames(const std::string& name);
  void LoadFromObject(TRTTIPersistent* object);
  void Refresh();
  void Clear() override;
  TRTTIPropertyList& Propertys() { return FPropertys; }

  int FixedWidth() const { return FFixedWidth; }
  void SetFixedWidth(int width);

  // A value was written into the object.
  std::function<void(TListViewRTTI* sender)> OnDataChange;

 protected:
  void DoChanging(std::string& editStr, int column, int index) override;
  void DoChange(const std::string& editStr, int column, int index) override;
  void DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) override;

 private:
  void RebuildColumns();
  void RebuildVisibleRows();
  TListViewRowItem* ShownSetting(int position);

  TRTTIPropertyList FPropertys;
  int FFixedWidth = 160;
};

}  // namespace p2
