#pragma once
// The alias-sync page: the settings of the project (template object, track,
// mode, layer) under the button that replaces the copies placed before with
// copies on the beats of the song.

#include <QWidget>

#include <string>

#include "music/MusicAliasSyncPage.h"

class QPushButton;

namespace p2 {

class TConfigPanel;
class TMusicProjectItem;

class TFrameMusicAliasSync : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameMusicAliasSync(QWidget* parent = nullptr);

  void ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project);
  // The button's work: throws, for the user, why no copy was placed.
  void Execute();

  TMusicAliasSyncPage& Page() { return FPage; }
  QPushButton* ExecuteButton() const { return FExecute; }
  TConfigPanel* Config() const { return FConfig; }

 private:
  void PrepareGrid();

  TMusicAliasSyncPage FPage;
  QPushButton* FExecute = nullptr;
  TConfigPanel* FConfig = nullptr;
};

}  // namespace p2
