#pragma once
// The explorer's list of one folder, shown as one of four kinds (normal
// files, pictures, sounds, alias files). The view keeps the folder's entry
// list in step with the folder through a folder watch, lets the user reorder
// and rename entries (the list file only, never the files) and drags
// entries out: the file itself, or for pictures and sounds an alias file.

#include <QAbstractItemView>

#include <functional>
#include <memory>
#include <string>

#include "explorer/ExplorerFileList.h"
#include "foundation/BitmapCache.h"
#include "foundation/FileUtils.h"
#include "foundation/FolderWatch.h"
#include "foundation/ImageLoader.h"
#include "foundation/ui/DragAgent.h"
#include "foundation/ui/ListViewThumbnail.h"
#include "foundation/ui/ReportedOnce.h"
#include "foundation/ui/ShortcutAction.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

// Fills the bitmap with squares of `side` pixels: light grey where column +
// row of the square is even, darker grey where it is odd.
void FillCheckerboard(Bitmap& bitmap, int side);

// What went wrong with one entry-list file: a failure to read it and one to
// save it are each shown once, until reading or saving it works again. The
// list page keeps them for every folder it showed, so that a new view of the
// same folder does not tell them again.
struct TExplorerListReports {
  TReportedOnce Read;
  TReportedOnce Save;
};

class TExplorerListViewBase : public TListViewThumbnail {
  Q_OBJECT

 public:
  using TExplorerListViewZoomChangeEvent = std::function<void(TExplorerListViewBase* sender, int zoomIndex)>;
  using TExplorerListViewEntryEvent = std::function<void(TExplorerListViewBase* sender, TExplorerFileItem* entry)>;

  explicit TExplorerListViewBase(QWidget* parent = nullptr);
  ~TExplorerListViewBase() override;

  // Lists the folder of the folder entry from its entry-list file and the
  // folder itself, then watches the folder.
  virtual void ShowList(const TExplorerFolderItem& item) = 0;
  virtual std::string GetFileNames(int index) const = 0;
  virtual void SetFileNames(int index, const std::string& value) = 0;
  virtual void DoZoomChange();
  virtual void ItemUp() = 0;
  virtual void ItemDown() = 0;
  virtual void ItemPaste() = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void SaveToFile() = 0;
  virtual void SetZoomIndex(int value) {}
  virtual bool IsItemPaste() const { return false; }

  // Saves the entry list. A list that cannot be saved keeps what changed, and
  // the view goes on (the folder is still watched); the failure is shown.
  void SaveEntries();
  // Where the failures of the entry-list file are counted (not owned); without
  // them each one is shown.
  void SetReports(TExplorerListReports* reports) { FReports = reports; }

  // The entries, row for row.
  virtual int EntryCount() const = 0;
  virtual TExplorerFileItem* Entry(int index) const = 0;

  int ZoomIndex() const { return FZoomIndex; }
  const std::string& Folder() const { return FFolder; }
  const std::string& ListFileName() const { return FListFileName; }
  // Whether the folder listed is still where it was.
  bool FolderExists() const;
  TFolderWatch& Watch() { return *FWatch; }
  TDragShellFile& DragSource() { return FDrag; }
  // The item view taking the mouse now (report or icons).
  QAbstractItemView* ActiveView() const;

  TExplorerListViewZoomChangeEvent OnZoomChange;
  // A row was clicked.
  TExplorerListViewEntryEvent OnListClick;
  // The entry is about to be freed (its file left the folder).
  TExplorerListViewEntryEvent OnEntryRemoving;
  // The folder left its path or can no longer be watched: the view is about
  // to show nothing and stops following the folder.
  std::function<void(TExplorerListViewBase* sender)> OnFolderGone;

 protected:
  bool ViewKeyPress(QKeyEvent& event) override;
  void ViewDoubleClick(const QPoint& pos) override;
  // The payload of a drag of the selected row; "" for none.
  virtual std::string DragFileName(int index) = 0;
  // Deletes a row and keeps the pictures of the rows after it in place.
  void DeleteRowKeepingPictures(int index);
  // The row becomes selected and is scrolled to the top.
  void SelectAtTop(int index);
  // The drag source follows the view that shows the rows.
  void AttachDragSource();
  // Reads the entry list; false when it could not be read (the failure is shown).
  bool ReadEntries(const std::function<void()>& read);

  std::unique_ptr<TFolderWatch> FWatch;
  TShortcutAction FShortcuts;
  TDragShellFile FDrag;
  std::string FFolder;
  std::string FListFileName;
  int FZoomIndex = 0;
  TExplorerListReports* FReports = nullptr;
};

template <class T>
class TExplorerListView : public TExplorerListViewBase {
 public:
  explicit TExplorerListView(std::unique_ptr<TExplorerFileList<T>> files, QWidget* parent = nullptr)
      : TExplorerListViewBase(parent), FFiles(std::move(files)) {
    FWatch->OnFileAdd = [this](TFolderWatch&, const TStringList& names) { FilesAdded(names); };
    FWatch->OnFileDelete = [this](TFolderWatch&, const TStringList& names) { FilesDeleted(names); };
    FWatch->OnFileUpdate = [this](TFolderWatch&, const TStringList& names) { FilesUpdated(names); };
    FWatch->OnFolderGone = [this](TFolderWatch&) { FolderGone(); };
  }

  void ShowList(const TExplorerFolderItem& item) override {
    FListFileName = TExplorerFolderList::ListFilePath(item, GetExplorerFolder());
    FFiles->Clear();
    FFiles->Filename = FListFileName;
    // An entry list that cannot be read is reported; the folder is listed and
    // watched all the same, and the list file is not saved over.
    const bool read = FListFileName.empty() || ReadEntries([this] { FFiles->LoadFromFile(); });
    FFolder = WithTrailingSlash(item.FolderName);
    FWatch->Stop();
    Clear();
    ClearColumns();
    AddColumn("", 50);
    std::error_code error;
    if (!fs::is_directory(PathFromUtf8(FFolder), error)) return;
    FFiles->AddFiles(ListFolderEntries(FFolder));
    BeginItems(-1);
    for (const auto& entry : *FFiles) AddFileItem(entry->Name, -1);
    EndItems();
    if (read) SaveEntries();
    FWatch->SetFolderPath(FFolder);
    FWatch->SetFirstScanDone(true);
    FWatch->Start();
  }

  std::string GetFileNames(int index) const override { return FFiles->GetFiles(index)->FileName; }
  void SetFileNames(int index, const std::string& value) override { FFiles->GetFiles(index)->FileName = value; }
  void ItemUp() override { MoveSelected(-1); }
  void ItemDown() override { MoveSelected(1); }
  void ItemPaste() override {}
  void ZoomIn() override {}
  void ZoomOut() override {}
  void SaveToFile() override {
    if (!FFiles->Filename.empty()) FFiles->SaveToFile();
  }
  int EntryCount() const override { return FFiles->Count(); }
  T* Entry(int index) const override { return index >= 0 && index < FFiles->Count() ? FFiles->Items(index) : nullptr; }
  TExplorerFileList<T>& Files() { return *FFiles; }

 protected:
  void DoCaptionEdited(int item, const std::string& newCaption, bool& accept) override {
    TExplorerListViewBase::DoCaptionEdited(item, newCaption, accept);
    // An entry keeps a caption: an empty one is refused.
    T* entry = Entry(item);
    if (!accept || !entry || newCaption.empty()) {
      accept = false;
      return;
    }
    entry->Name = newCaption;
    SaveEntries();
  }

  std::string DragFileName(int index) override {
    T* entry = Entry(index);
    return entry ? DragPayload(*entry) : std::string();
  }
  virtual std::string DragPayload(T& entry) { return entry.FileName; }
  // The row's file changed on disk.
  virtual void EntryUpdated(T& entry) {}

  std::unique_ptr<TExplorerFileList<T>> FFiles;

 private:
  void MoveSelected(int delta) {
    const int from = ItemIndex();
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= FFiles->Count() || to >= ItemCount()) return;
    const bool fromReady = ThumbReady(from), toReady = ThumbReady(to);
    FFiles->Exchange(from, to);
    Exchange(from, to);
    // Ready flags stay with the row number; a row whose picture was still
    // to come gets it made anew.
    if (fromReady != toReady) {
      ResetThumbnail(from);
      ResetThumbnail(to);
    }
    SaveEntries();
    SelectAtTop(to);
  }

  void FilesAdded(const TStringList& names) {
    BeginItems(0);
    for (const auto& name : names) {
      if (FFiles->IndexOfFileName(name) != -1) continue;
      T* entry = FFiles->InsertNew(0);
      entry->FileName = name;
      entry->Name = LastPathComponent(name);
      AddFileItem(name, 0);
    }
    EndItems();
    SaveEntries();
  }

  void FilesDeleted(const TStringList& names) {
    // A folder that left its path takes its files along: the notice of its
    // end follows, and the list file keeps their settings for its return.
    if (!FolderExists()) return;
    BeginItems(0);
    for (const auto& name : names) {
      const int index = FFiles->IndexOfFileName(name);
      if (index == -1) continue;
      if (OnEntryRemoving) OnEntryRemoving(this, FFiles->Items(index));
      FFiles->Delete(index);
      DeleteRowKeepingPictures(index);
    }
    EndItems();
    SaveEntries();
  }

  // Nothing of the folder stays shown. The list file is left as it is, so the
  // entries' settings come back with the folder.
  void FolderGone() {
    FWatch->Stop();
    if (OnFolderGone) OnFolderGone(this);
    BeginItems(0);
    Clear();
    FFiles->Clear();
    EndItems();
  }

  void FilesUpdated(const TStringList& names) {
    BeginItems(0);
    for (const auto& name : names) {
      const int index = FFiles->IndexOfFileName(name);
      if (index == -1) continue;
      EntryUpdated(*FFiles->Items(index));
      ResetThumbnail(index);
    }
    EndItems();
    SaveEntries();
  }
};

// Report rows 24 pixels high without pictures; drags the entry's file.
class TExplorerListViewNormal : public TExplorerListView<TExplorerFileNormalItem> {
 public:
  explicit TExplorerListViewNormal(QWidget* parent = nullptr);
};

// Drags the entry's alias file.
class TExplorerListViewAlias : public TExplorerListView<TExplorerFileAliasItem> {
 public:
  explicit TExplorerListViewAlias(QWidget* parent = nullptr);
};

// Drags an audio object made from the entry's settings.
class TExplorerListViewSound : public TExplorerListView<TExplorerFileSoundItem> {
 public:
  explicit TExplorerListViewSound(QWidget* parent = nullptr);

 protected:
  std::string DragPayload(TExplorerFileSoundItem& entry) override;
};

// Thumbnails at six zoom steps, kept in the explorer's thumbnail cache;
// pastes a clipboard picture into the folder; drags a picture object.
class TExplorerListViewPicture : public TExplorerListView<TExplorerFilePicturelItem> {
 public:
  explicit TExplorerListViewPicture(QWidget* parent = nullptr);

  void ItemPaste() override;
  void ZoomIn() override;
  void ZoomOut() override;
  void SetZoomIndex(int value) override;
  bool IsItemPaste() const override { return true; }
  TBitmapCache& Cache() { return FCache; }
  // Why the thumbnail cache is not used; empty while it is.
  const std::string& CacheError() const { return FCacheError; }

  // The cache failed (when it is made, or while thumbnails are kept in it)
  // and is no longer used: thumbnails are made without it.
  std::function<void(TExplorerListViewPicture* sender, const std::string& message)> OnCacheError;

 protected:
  void DoGetDisplayBitmap(int index, Bitmap& bitmap) override;
  void DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) override;
  std::string DragPayload(TExplorerFilePicturelItem& entry) override;
  void EntryUpdated(TExplorerFilePicturelItem& entry) override;

 private:
  void ApplyZoom(int index);
  void OpenCache();
  // Runs an operation on the cache; when it throws, the cache is given up.
  void CacheGuarded(const std::function<void()>& operation);
  void GiveUpCache(const std::string& why);

  TImageLoader FImageLoader;
  TBitmapCache FCache;
  std::string FCacheError;
};

}  // namespace p2
