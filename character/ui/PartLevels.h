#pragma once
// Which part of a character stands for each eye-blink level, talk-mouth
// level and song-mouth shape of a set-up. A level holds a part by its
// ElementPartIndex (0: none); a part holds at most one level of each
// setting. Qt-free.

#include <cstdint>

namespace p2 {

class TCharaPSDItem;

class TPartLevels {
 public:
  enum class TSetting { Eye, Talk, Song };
  static constexpr int kEyeLevels = 6;   // Eye0 .. Eye5
  static constexpr int kTalkLevels = 6;  // Mouth0 .. Mouth5
  static constexpr int kSongLevels = 7;  // MouthNon, A, I, U, E, O, N

  static int LevelCount(TSetting setting);
  static int32_t Level(const TCharaPSDItem& config, TSetting setting, int level);
  static void SetLevel(TCharaPSDItem& config, TSetting setting, int level, int32_t part);
  // The first level (from 0) holding `part`; -1 when none.
  static int LevelOf(const TCharaPSDItem& config, TSetting setting, int32_t part);
  // Moves `part` to the level of the menu tag: eye and talk tags are the
  // level numbers 1..5, song tags 1..7 stand for song indexes 0..6; tag 0
  // only takes the part out of the setting. A tag above 0 switches the
  // setting on.
  static void Assign(TCharaPSDItem& config, TSetting setting, int tag, int32_t part);
  // Every level of the setting cleared and the setting switched off.
  static void Reset(TCharaPSDItem& config, TSetting setting);
  // The part a test strip entry shows: eye and talk entries i are levels
  // i + 1, song entries i are indexes i.
  static int32_t TestPart(const TCharaPSDItem& config, TSetting setting, int entry);
};

}  // namespace p2
