#pragma once
// Sending dialogue messages to the editor's timeline: an audio object with the
// voice and a dialogue-input object with the line per message, laid out one
// after another from the frame after the cursor.

#include <cstdint>
#include <string>

#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"

namespace p2 {

struct TSerifSendResult {
  std::string AliasFile;  // the saved alias file, when not sent to the editor
  bool Created = false;   // the editor created the objects
  std::string Error;      // why nothing was placed
};

// Lays out the messages of `msgs` in order and, with toEditor, has the editor
// create them (only inside the editor) and moves the cursor behind them;
// without it, saves the alias file for a drag. Messages whose speaker is not
// in the cast are skipped. A message is marked as placed (IsOutput, Layer,
// FrameStart) only when its objects were really created or saved.
TSerifSendResult MakeSerifAlias(const std::string& projectFolder, const TSerifSceneMsgListEx& msgs,
                                const TSerifCharaList& charas, const TSerifConfigItem& config, bool toEditor);
// An alias file with one dialogue output object showing the line of `layerView`.
std::string MakeSerifOutputAlias(int32_t layerView);
bool SerifMsgObjectExists(const TSerifSceneMsgItem& msg);
// The editor's answer to writing the line of the dialogue-input object at (layer, frame).
bool SetSerifObjectText(int32_t layer, int32_t frame, const std::string& text);
std::string GetSerifObjectText(int32_t layer, int32_t frame);

}  // namespace p2
