#pragma once
// The scenario: a script of lines, each with the cast member who speaks it,
// and a cast whose members carry a one-character key. One per user, kept in
// the dialogue data folder (ScenarioChara.ini, ScenarioMsg.ini).

#include <string>

#include "dialogue/CharaAnalyzer.h"
#include "dialogue/SerifCharaList.h"
#include "foundation/RTTIPersistent.h"

namespace p2 {

inline constexpr const char* kScenarioCharaFile = "ScenarioChara.ini";
inline constexpr const char* kScenarioMsgFile = "ScenarioMsg.ini";

class TSerifScenarioCharaItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifScenarioCharaItem, TRTTIPersistentIni)
  std::string Name;
  std::string Key;  // "0".."9" or "A".."Z"; empty until assigned
  bool Enabled = false;
  TColor Color = 0xFFFFFF;
};

class TSerifScenarioCharaList : public TRTTIPersistentIniList<TSerifScenarioCharaItem> {
 public:
  TSerifScenarioCharaItem* GetCharas(int index) const { return CheckedItems(index); }
  // First member whose name equals `name` ignoring letter case; -1 when none.
  int IndexOfName(const std::string& name) const;
  // First member keyed `key` (letter case ignored); -1 when none.
  int IndexOfKey(char key) const;
};

class TSerifScenarioMsgItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifScenarioMsgItem, TRTTIPersistentIni)
  std::string Chara;
  std::string Serif;
  TColor Color = 0xFFFFFF;
};

class TSerifScenarioMsgList : public TRTTIPersistentIniList<TSerifScenarioMsgItem> {
 public:
  TSerifScenarioMsgItem* GetMsgs(int index) const { return CheckedItems(index); }
};

// Adds the speakers of clipboard text (the part before the first ">" or "＞"
// of each line) that the cast lacks; returns how many were added.
int PasteScenarioCharas(TSerifScenarioCharaList& charas, const std::string& text,
                        const TSerifAnalyzerCharaList& colors);
// Replaces the lines by those of clipboard text (the part after "＞" when a
// line holds one). Text that yields no line leaves the lines as they were
// and returns false.
bool PasteScenarioMsgs(TSerifScenarioMsgList& msgs, const std::string& text);
// "speaker＞line", one per line, each followed by a line break.
std::string CopyScenarioMsgs(const TSerifScenarioMsgList& msgs);
// The key character of a key code ("0".."9", "A".."Z"); 0 for other keys.
char ScenarioKeyOf(int keyCode);
// Gives line `index` the speaker keyed `key`; false when no member has it.
bool AssignScenarioSpeaker(TSerifScenarioMsgList& msgs, int index, const TSerifScenarioCharaList& charas, char key);

}  // namespace p2
