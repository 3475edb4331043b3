#pragma once
// The cast of a dialogue project (Charas.ini) and its settings (Config.ini).

#include <cstdint>
#include <string>

#include "foundation/RTTIPersistent.h"

namespace p2 {

using TColor = int32_t;  // 0x00BBGGRR

class TSerifCharaItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifCharaItem, TRTTIPersistentIni)

  std::string Name;  // the key messages find their speaker by
  std::string Keyword;
  std::string Emotion;  // of the first message that brought the speaker in
  int32_t LayerSerif = 0;
  int32_t LayerWave = 1;
  TColor ColorFont = 0;
  TColor ColorBack = 0;
  double Volume = 100;
  double Pan = 0;
};

class TSerifCharaList : public TRTTIPersistentIniList<TSerifCharaItem> {
 public:
  TSerifCharaItem* GetCharas(int index) const;
  TSerifCharaItem* AddChara(const std::string& chara);
  // First member whose Name (not its Keyword) equals `keyword` once blanks
  // (half and full width) are removed, ignoring the case of ASCII letters
  // only; -1 when none.
  int indexOfKeyword(const std::string& keyword) const;
};

class TSerifConfigItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifConfigItem, TRTTIPersistentIni)
  double SecStart = 0;   // gap before each sent message, seconds
  double SecEnd = 0.05;  // gap after each sent message, seconds
  int32_t EnterPos = 0;  // characters before the line break, 0 for none
};

// Blanks (U+0020, U+3000) removed and ASCII letters lower-cased.
std::string NormalizeSpeakerName(const std::string& text);

}  // namespace p2
