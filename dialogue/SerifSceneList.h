#pragma once
// The scenes of a dialogue project and their messages (one received line with
// its voice file each), kept in the project's Scene.ini.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/RTTIPersistent.h"

namespace p2 {

// Received lines read "speaker＞line".
inline constexpr std::string_view kFullWidthGreater = "\xEF\xBC\x9E";  // ＞

// `text` without one CR LF at its end.
std::string WithoutTrailingCrLf(std::string text);

// The exchange sort of received order: equal keys never swap, so messages
// without numbers keep the order they came in.
template <class T, class Key>
void ExchangeSort(std::vector<T>& items, Key key) {
  for (size_t i = 0; i + 1 < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (key(items[j]) < key(items[i])) std::swap(items[i], items[j]);
}

class TSerifSceneMsgItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifSceneMsgItem, TRTTIPersistentIni)

  std::string FileNameWave;  // voice file name inside the project folder
  std::string FileNameText;  // text file name inside the project folder
  std::string Chara;         // speaker as received
  std::string Voice;         // the line; may hold one CR LF
  int32_t Index = 0;         // order number from the received file name
  std::string Emotion;
  double WaveLength = 0;   // seconds
  bool IsOutput = false;   // placed in the editor
  int32_t Layer = 0;       // editor layer of the dialogue-input object
  int32_t FrameStart = 0;  // editor start frame of that object

  const std::string& GetText() const { return FText; }
  // Stores the raw text and splits "speaker＞line" into Chara and Voice.
  void SetText(const std::string& value);
  // Leaves at most one line break in Voice, after `lineIndex` characters.
  void SetLinePosition(int lineIndex);
  // Deletes the voice and text files from the project folder; quiet on failure.
  void DeleteItemFile(const std::string& projectFolder) const;

 private:
  std::string FText;
};

class TSerifSceneMsgList : public TRTTIPersistentIniList<TSerifSceneMsgItem> {
 public:
  // Throws std::out_of_range outside 0..Count-1.
  TSerifSceneMsgItem* GetMsgs(int index) const;
  void SetLinePosition(int lineIndex);
  // Exchange sort by Index: messages with equal numbers never swap.
  void SortByIndex();
};

// A selection of messages; owns none of them.
class TSerifSceneMsgListEx {
 public:
  void Add(TSerifSceneMsgItem* msg) { FItems.push_back(msg); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TSerifSceneMsgItem* GetMsgs(int index) const;

 private:
  std::vector<TSerifSceneMsgItem*> FItems;
};

class TSerifSceneItem : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TSerifSceneItem, TRTTIPersistentIni)

  int32_t Version = 0;  // 1 for scenes read from the nested format
  std::string Name;
  TSerifSceneMsgList& Msgs() { return FMsgs; }
  const TSerifSceneMsgList& Msgs() const { return FMsgs; }

  // The messages as item-list text while Version is 0; empty otherwise.
  std::string GetMsgsStr() const;
  void SetMsgsStr(const std::string& text);

 private:
  TSerifSceneMsgList FMsgs;
};

class TSerifSceneList : public TRTTIPersistentIniList<TSerifSceneItem> {
 public:
  int32_t Version = 0;

  TSerifSceneItem* GetScenes(int index) const;
  // Reads the nested format (a "Root" section) or else the item-list format.
  // A missing file leaves the list empty.
  void LoadFromFile() override;
  // Writes the nested format, UTF-8 with a signature, through a temporary file.
  void SaveToFile() const override;
};

}  // namespace p2
