#pragma once
// The base of the character tool's thumbnail lists: rows of one item list
// with a crop editor over a row's thumbnail, the row operations shared by the
// lists (add, copy, delete, move, rename), zoom steps and keyboard shortcuts.
// Which picture a row shows and its cache live in TThumbnailRenderer.

#include <functional>
#include <memory>
#include <string>

#include "character/PSDImageAviUtl2.h"
#include "character/ThumbnailRenderer.h"
#include "foundation/ThumbnailScale.h"
#include "foundation/ui/ListViewThumbnail.h"
#include "foundation/ui/ShortcutAction.h"

namespace p2 {

class TFramePsdFileImageScale;

// The item list behind the rows, seen through its thumbnail items.
class TThumbnailRows {
 public:
  virtual ~TThumbnailRows() = default;
  virtual int Count() const = 0;
  virtual ThumbnailScaleItem* Item(int index) const = 0;
  virtual ThumbnailScaleItem* AddNew() = 0;
  virtual ThumbnailScaleItem* InsertNew(int index) = 0;
  virtual void Delete(int index) = 0;
  virtual void Exchange(int index1, int index2) = 0;
  virtual void Save() = 0;
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
};

template <class TList>
class TThumbnailRowsOf : public TThumbnailRows {
 public:
  explicit TThumbnailRowsOf(TList* list) : FList(list) {}
  TList* List() const { return FList; }
  int Count() const override { return FList->Count(); }
  ThumbnailScaleItem* Item(int index) const override { return (*FList)[index]; }
  ThumbnailScaleItem* AddNew() override { return FList->AddNew(); }
  ThumbnailScaleItem* InsertNew(int index) override { return FList->InsertNew(index); }
  void Delete(int index) override { FList->Delete(index); }
  void Exchange(int index1, int index2) override { FList->Exchange(index1, index2); }
  void Save() override { FList->SaveToFile(); }

 private:
  TList* FList;
};

class TListViewThumbnailEditScale : public TListViewThumbnail {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;
  using TZoomChangeEvent = std::function<void(QObject* sender, int zoomIndex)>;
  // Fired before the list's own shortcuts; set `handled` to keep the key.
  using TKeyDownEvent = std::function<void(QObject* sender, QKeyEvent& event, bool& handled)>;

  // Thumbnail edges of the zoom steps.
  static constexpr int kZoomSizes[] = {32, 64, 100, 128};
  static constexpr int kZoomCount = 4;
  static constexpr int kDefaultZoomIndex = 2;

  explicit TListViewThumbnailEditScale(QWidget* parent = nullptr);
  ~TListViewThumbnailEditScale() override;

  void BeginEditThumbnail(ThumbnailScaleItem* item);
  void EndEditThumbnail();
  bool Edited() const { return FEdited; }
  int EditIndex() const { return FEditIndex; }
  TFramePsdFileImageScale* FrameScale() const { return FFrameScale; }
  TPSDImageAviUtl2& PSDImage() { return *FPSDImage; }
  TBitmapCache& Cache() { return FRenderer->Cache(); }
  TShortcutAction& Shortcuts() { return FShortcuts; }
  // The cache key of a row: the list's key with the crop, so a new crop never finds an old picture.
  std::string CacheKey(int index) { return FRenderer->CacheKey(index); }

  // Row operations of the set-up and expression lists.
  // The shared click of the item buttons: 0 add, 1 copy, 2 delete, 3 up, 4 down.
  void ItemByTag(int tag);
  void ItemAdd();
  void ItemCopy();
  void ItemDelete();
  void ItemUp();
  void ItemDown();
  void ItemEditName();

  void ZoomIn();
  void ZoomOut();
  void SetZoomIndex(int index);
  int ZoomIndex() const { return FZoomIndex; }

  // The row's picture and those after it made anew; the selection stays
  // (the thumbnail list's own reload rebuilds its column and drops it).
  void ReloadRow(int index);
  // A row whose picture could not be drawn (its PSD is missing or broken).
  bool ThumbnailError(int index) const;
  bool PictureLoaded() const { return FPictureLoaded; }
  std::string PictureFileName() const;

  TNotifyEvent OnDblClick;
  TKeyDownEvent OnKeyDown;
  // Set-up and expression lists: the zoom step changed by the user.
  TZoomChangeEvent OnZoomChange;

 protected:
  // The list's cache key of a row, with the picture's visibility brought to
  // that row; empty when the row cannot be drawn (its PSD is missing).
  virtual std::string RowKey(int index) = 0;
  // The row's picture is loaded and can be rendered.
  virtual bool LoadRowPicture(int index) = 0;
  // After a row's picture was drawn from the rendering: by default the
  // rendering is kept for the next row.
  virtual void PictureDrawn() {}
  // The rendering freed; the planes stay with the picture.
  void ReleaseRendering() { FPSDImage->ReleaseBitmap(); }
  // The picture freed, planes and all.
  void UnloadPicture();
  // The list's shortcuts are on.
  virtual bool ShortcutsEnabled() const { return true; }
  virtual void DoThumbnailChanged();
  // Whether a move first clears the selection.
  virtual bool ClearSelectionOnMove() const { return false; }

  void SetRows(std::unique_ptr<TThumbnailRows> rows);
  TThumbnailRows* Rows() const { return FRows.get(); }
  ThumbnailScaleItem* RowItem(int index) const;
  void SetCacheFolder(const std::string& sub);
  // Fills the rows from the items; `caption` gives a row's text.
  void FillRows(const std::function<std::string(ThumbnailScaleItem&)>& caption);
  // Drops the cached pictures of a row (every crop and size) and draws it again.
  void ForgetThumbnail(int index);
  // Drops the cached pictures of a row: every crop and size.
  void DropCachedRow(int index);
  void SaveRows();
  // Loads the list's picture; a missing or broken file leaves an empty
  // picture, never the previous one. True when loaded.
  bool LoadPicture(const std::string& fileName);
  // Every cached picture of the list dropped and every row drawn again.
  void ClearAndRefresh();

  // Ctrl+Up, Ctrl+Down, Ctrl+D, Ctrl+C, Delete and, when asked, F2.
  void AddEditShortcuts(bool withRename);
  bool Zoomable() const { return FZoomable; }
  void SetZoomable(bool zoomable) { FZoomable = zoomable; }

  void DoGetDisplayBitmap(int index, Bitmap& bitmap) override;
  void DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) override;
  void DoCaptionEdited(int item, const std::string& newCaption, bool& accept) override;
  bool ViewKeyPress(QKeyEvent& event) override;
  void ViewDoubleClick(const QPoint& pos) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<TPSDImageAviUtl2> FPSDImage;
  TShortcutAction FShortcuts;
  int FEditIndex = -1;
  bool FPictureLoaded = false;

 private:
  class TRendererRows;
  class TRendererCanvas;

  bool OnThumbnailSquare(const QPoint& viewportPos) const;
  void MoveRow(int delta);
  void ApplyZoomSize();
  void SelectRow(int index);

  std::unique_ptr<TThumbnailRows> FRows;
  std::unique_ptr<TRendererRows> FRendererRows;
  std::unique_ptr<TRendererCanvas> FRendererCanvas;
  std::unique_ptr<TThumbnailRenderer> FRenderer;
  TFramePsdFileImageScale* FFrameScale = nullptr;
  bool FEdited = false;
  bool FZoomable = false;
  int FZoomIndex = kDefaultZoomIndex;
};

}  // namespace p2
