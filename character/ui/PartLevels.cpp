/*
 * Maps the eye, talk and song settings of a TCharaPSDItem onto indexed levels. Level and SetLevel
 * check the index against LevelCount and pass it to the item's eye-blink, talk or song accessor.
 * Assign, Reset and TestPart build on them, and StyleOf picks the Base style flag of each setting,
 * which Assign switches on and Reset off.
 */
#include "character/ui/PartLevels.h"

#include "character/CharaPSDList.h"

namespace p2 {

int TPartLevels::LevelCount(TSetting setting) {
  switch (setting) {
    case TSetting::Eye:
      return kEyeLevels;
    case TSetting::Talk:
      return kTalkLevels;
    case TSetting::Song:
      return kSongLevels;
  }
  // A value outside the enum has no levels, so Level reads 0 and SetLevel does nothing for it.
  return 0;
}

int32_t TPartLevels::Level(const TCharaPSDItem& config, TSetting setting, int level) {
  // A level out of range reads as 0, the same as a level holding no part.
  if (level < 0 || level >= LevelCount(setting)) return 0;
  switch (setting) {
    case TSetting::Eye:
      return config.EyeSyncBlink().GetEyes(level);
    case TSetting::Talk:
      return config.LipSyncTalk().GetMouths(level);
    case TSetting::Song:
      return config.LipSyncSong().GetMouths(level);
  }
  return 0;
}

void TPartLevels::SetLevel(TCharaPSDItem& config, TSetting setting, int level, int32_t part) {
  if (level < 0 || level >= LevelCount(setting)) return;
  switch (setting) {
    case TSetting::Eye:
      config.EyeSyncBlink().SetEyes(level, part);
      break;
    case TSetting::Talk:
      config.LipSyncTalk().SetMouths(level, part);
      break;
    case TSetting::Song:
      config.LipSyncSong().SetMouths(level, part);
      break;
  }
}

int TPartLevels::LevelOf(const TCharaPSDItem& config, TSetting setting, int32_t part) {
  // Asking for part 0 finds the first empty level.
  for (int level = 0; level < LevelCount(setting); ++level)
    if (Level(config, setting, level) == part) return level;
  return -1;
}

namespace {

int32_t& StyleOf(TCharaPSDItem& config, TPartLevels::TSetting setting) {
  switch (setting) {
    case TPartLevels::TSetting::Eye:
      return config.Base().EyeStyle;
    case TPartLevels::TSetting::Talk:
      return config.Base().LipStyle;
    case TPartLevels::TSetting::Song:
      break;
  }
  // Song falls out of the switch to here, as does any value outside the enum.
  return config.Base().SongStyle;
}

}  // namespace

void TPartLevels::Assign(TCharaPSDItem& config, TSetting setting, int tag, int32_t part) {
  // Every level holding the part is cleared first, so the part never ends up on two levels of a
  // setting.
  for (int level = 0; level < LevelCount(setting); ++level)
    if (Level(config, setting, level) == part) SetLevel(config, setting, level, 0);
  if (tag <= 0) return;
  // Song tag 1 goes to index 0, while eye tag 3 goes to level 3.
  SetLevel(config, setting, setting == TSetting::Song ? tag - 1 : tag, part);
  StyleOf(config, setting) = 1;
}

void TPartLevels::Reset(TCharaPSDItem& config, TSetting setting) {
  for (int level = 0; level < LevelCount(setting); ++level) SetLevel(config, setting, level, 0);
  StyleOf(config, setting) = 0;
}

int32_t TPartLevels::TestPart(const TCharaPSDItem& config, TSetting setting, int entry) {
  if (entry < 0) return 0;
  // Eye entry 0 shows level 1, song entry 0 index 0; a negative entry shows no part.
  return Level(config, setting, setting == TSetting::Song ? entry : entry + 1);
}

}  // namespace p2
