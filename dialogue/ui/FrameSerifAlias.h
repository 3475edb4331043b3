#pragma once
// The "表示" page: the dialogue display object, dragged into the editor as an
// alias file showing the line of a chosen layer.

#include <QWidget>

#include "foundation/RTTIPersistent.h"

namespace p2 {

class TDragShellFile;
class TListBoxEditColor;
class TListViewRTTI;

class TSerifAliasItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifAliasItem, TRTTIPersistentIni)
  int32_t LayerSerif = 1;  // the layer whose line the display object shows
};

class TFrameSerifAlias : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameSerifAlias(QWidget* parent = nullptr);
  void ShowList();

  TSerifAliasItem& Item() { return FItem; }
  TListBoxEditColor* ListBox() const { return FListBox; }
  TListViewRTTI* Grid() const { return FGrid; }
  TDragShellFile* Drag() const { return FDrag; }

 private:
  TSerifAliasItem FItem;
  TListBoxEditColor* FListBox = nullptr;
  TListViewRTTI* FGrid = nullptr;
  TDragShellFile* FDrag = nullptr;
};

}  // namespace p2
