#pragma once
// The "監視" page: the watched output folders by name and the settings of the
// selected one. Edits are checked, saved to Watchers.ini at once and reported.

#include <QWidget>

#include <functional>
#include <string>

#include "dialogue/SerifWatcherList.h"

namespace p2 {

class TListBoxExColor;
class TListViewRTTI;

class TFrameSerifWatcherList : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TFrameSerifWatcherList* sender)>;

  explicit TFrameSerifWatcherList(QWidget* parent = nullptr);

  void ShowList(TSerifWatcherList* watchers);
  void ShowWatcher(int index);
  // Folders inside it are refused: the analyser would read its own copies.
  void SetDataFolder(const std::string& folder) { FDataFolder = folder; }

  TListBoxExColor* ListBox() const { return FListBox; }
  TListViewRTTI* Grid() const { return FGrid; }
  // Why the last edit was refused or changed; empty when it was taken as typed.
  const std::string& LastCorrection() const { return FLastCorrection; }

  TNotifyEvent OnChange;

 private:
  void Edited();
  TSerifWatcherItem* Shown() const;

  TListBoxExColor* FListBox = nullptr;
  TListViewRTTI* FGrid = nullptr;
  TSerifWatcherList* FWatchers = nullptr;
  int FShownIndex = -1;
  std::string FShownFolder;
  std::string FDataFolder;
  std::string FLastCorrection;
};

// True when `folder` is `parent` or lies below it.
bool SerifFolderInside(const std::string& folder, const std::string& parent);

}  // namespace p2
