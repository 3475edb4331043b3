#pragma once
// The entry list of the lip-sync page: entries by caption with new, copy,
// delete, up and down (the list file is saved after each), and a drag that
// hands the editor a song-input object for the selected entry.

#include <QWidget>

#include <functional>
#include <string>

#include "foundation/ui/ListBoxRTTIEdit.h"
#include "music/MusicLipSync.h"

namespace p2 {

class TDragShellFile;
class TMusicToolBar;

class TFrameListViewMusicLipSync : public QWidget {
  Q_OBJECT

 public:
  // (sender, entry); entry is null when nothing is selected.
  using TFrameListViewMusicListClick = std::function<void(QObject* sender, TMusicLipSyncItem* entry)>;

  explicit TFrameListViewMusicLipSync(QWidget* parent = nullptr);

  int ItemIndex() const { return FListBox->ItemIndex(); }
  void SetItemIndex(int index);
  // The song cache file the dragged objects name.
  void SetMusicFileName(const std::string& fileName) { FMusicFileName = fileName; }
  // Keeps the list, shows it and selects the first entry.
  void ShowList(TMusicLipSyncList* lipSyncs);
  // The selected entry, null for none.
  TMusicLipSyncItem* Selected() const;
  // The files a drag of the selected entry offers: the song object's alias file.
  std::vector<std::string> DragFiles();

  TListBoxRTTIEditColor<TMusicLipSyncItem>* ListBox() const { return FListBox; }
  TMusicToolBar* ToolBar() const { return FToolBar; }
  TDragShellFile* Drag() const { return FDrag; }

  TFrameListViewMusicListClick OnListClick;

 private:
  void FireListClick();

  TMusicToolBar* FToolBar = nullptr;
  TListBoxRTTIEditColor<TMusicLipSyncItem>* FListBox = nullptr;
  TDragShellFile* FDrag = nullptr;
  TMusicLipSyncList* FLipSyncs = nullptr;
  std::string FMusicFileName;
};

}  // namespace p2
