#pragma once
// What the alias-sync page does for a project: its song from the song cache
// file, its settings from "AliasSync.Ini", and the execute that replaces the
// copies it placed before with copies on the beats of the song. A project
// without these files starts from an empty song and default settings.

#include <string>

#include "music/AliasControl.h"
#include "music/AliasList.h"
#include "music/MusicAliasSync.h"
#include "music/MusicAliasSyncBuilder.h"
#include "music/SongData.h"

namespace p2 {

class TMusicProjectItem;

class TMusicAliasSyncPage {
 public:
  TMusicAliasSyncPage() { FControl.SetAlias(&FPlaced); }

  TSongData& Song() { return FSong; }
  TMusicAliasSync& Config() { return FConfig; }
  // The copies placed by the last execute.
  const TALiasList& Placed() const { return FPlaced; }
  const TAliasControl& Control() const { return FControl; }

  // Reloads song and settings of the project from disk. A settings file that
  // cannot be read leaves the defaults, its error in Config().ReadError(), and
  // is not saved over.
  void ShowItem(const std::string& projectsFolder, const TMusicProjectItem& project);
  // Builds new copies and, when they can be placed, deletes the copies
  // placed before and sends the new ones on the chosen layer. True when the
  // editor created them. With nothing to place, or an object of someone
  // else's on their frames, nothing is deleted and Refusal() says why; when
  // the editor refuses them after all, no copy is kept as placed.
  bool Execute();
  const std::string& Refusal() const { return FRefusal; }
  // Saves "AliasSync.Ini" (nothing before a project was shown).
  void Save();

 private:
  TSongData FSong;
  TALiasList FPlaced;
  TMusicAliasSync FConfig;
  TAliasControl FControl;
  TMusicAliasSyncBuilder FBuilder;
  std::string FRefusal;
};

}  // namespace p2
