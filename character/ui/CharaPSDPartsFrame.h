#pragma once
// The parts of one element: clicking one shows it on the character picture;
// parts are given to eye-blink, talk-mouth and song-mouth levels, and each
// row shows small icons of the levels its part holds.

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "character/ui/PartLevels.h"
#include "foundation/ui/ListBoxEdit.h"
#include "foundation/ui/ShortcutAction.h"

namespace p2 {

class TCharaToolBar;

class TCharaPSDItem;
class TPSDElementPart;
class TPSDElementParts;
class TPSDImageAviUtl2;

// The parts list box: level icons in two squares in front of the caption.
class TListBoxEditPart : public TListBoxEditColor {
  Q_OBJECT

 public:
  explicit TListBoxEditPart(QWidget* parent = nullptr);
  TCharaPSDItem* FConfig = nullptr;
  // One icon per level index of each setting.
  std::vector<QPixmap> FImageListEye, FImageListTalk, FImageListSong;

 protected:
  void DrawItem(QPainter& canvas, const QRect& rect, int index, bool selected) override;
};

class TFramePSDElementPartsList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 24;

  explicit TFramePSDElementPartsList(QWidget* parent = nullptr);

  // Lists the element's parts (null: none).
  void ShowList(TCharaPSDItem* config, const std::string& element, TPSDElementParts* parts);
  void SetPSDImage(TPSDImageAviUtl2* image) { FPSDImage = image; }
  TPSDImageAviUtl2* PSDImage() const { return FPSDImage; }
  TListBoxEditPart* ListBox() const { return FListBox; }
  TCharaToolBar* ToolBar() const { return ToolBar1; }
  int ItemHeight() const;

  void ItemUp();
  void ItemDown();
  void Reverse();
  // Gives the selected part the level of the menu tag (0: out of the setting).
  void EyeBlinkChange(int tag) { LevelChange(TPartLevels::TSetting::Eye, tag); }
  void LipTalkChange(int tag) { LevelChange(TPartLevels::TSetting::Talk, tag); }
  void LipSongChange(int tag) { LevelChange(TPartLevels::TSetting::Song, tag); }
  void EyeBlinkReset() { LevelReset(TPartLevels::TSetting::Eye); }
  void LipTalkReset() { LevelReset(TPartLevels::TSetting::Talk); }
  void LipSongReset() { LevelReset(TPartLevels::TSetting::Song); }

  std::function<void(QObject* sender)> OnListClick;
  std::function<void(QObject* sender)> OnChange;
  std::function<void(QObject* sender)> OnPSDChange;
  // A caption or the order of the parts changed (before OnChange).
  std::function<void(QObject* sender)> OnPartsChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPSDElementPart* PartAt(int row) const;
  void Move(int delta);
  void LevelChange(TPartLevels::TSetting setting, int tag);
  void LevelReset(TPartLevels::TSetting setting);
  void RowClicked();
  void FireChange();
  void FirePartsChange();

  TCharaToolBar* ToolBar1 = nullptr;
  TListBoxEditPart* FListBox = nullptr;
  TPSDElementParts* FParts = nullptr;
  TCharaPSDItem* FConfig = nullptr;
  std::string FElement;
  TPSDImageAviUtl2* FPSDImage = nullptr;
  TShortcutAction FShortcuts;
};

}  // namespace p2
