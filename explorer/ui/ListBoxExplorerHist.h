#pragma once
// The rows of the explorer's history: the kind icon of each folder in a
// square at the left, then the entry's caption.

#include "explorer/ExplorerHistList.h"
#include "foundation/ui/ImageList.h"
#include "foundation/ui/ListBoxEdit.h"

namespace p2 {

class TListBoxExplorerHist : public TListBoxEditColor {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 24;

  explicit TListBoxExplorerHist(QWidget* parent = nullptr);

  // Icon Style - 1 is drawn for kinds 1 and up.
  void SetImages(TImageList* images) { FImages = images; }
  TExplorerHistItem* Hist(int index) const { return static_cast<TExplorerHistItem*>(RowObject(index)); }

 protected:
  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override;

 private:
  TImageList* FImages = nullptr;
};

}  // namespace p2
