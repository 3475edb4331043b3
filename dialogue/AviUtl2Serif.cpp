/*
 * Builds alias text through the shared AliasManager for dialogue messages, and reads or writes the
 * line of a dialogue-input object in the editor. MakeSerifAlias walks the messages with a running
 * frame position. For each message it adds one audio object and one dialogue-input object with the
 * same start and length. It then either has the editor create them at the cursor or saves an alias
 * file. Only on success are the messages stamped with their frame and layer, which the other
 * functions later use to find the object.
 */
#include "dialogue/AviUtl2Serif.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "editor/AliasManager.h"
#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"

namespace p2 {
namespace {

const char* const kSerifEffect = "セリフ入力@Pelmora2_Script";
const char* const kSerifItem = "セリフ";

struct TPlacement {
  TSerifSceneMsgItem* Msg;
  int32_t Layer;
  int32_t FrameStart;
};

// Voice lengths and gaps come from files anyone can edit: a NaN, negative or
// absurd value must not reach the frame arithmetic.
constexpr double kMaxVoiceSeconds = 24 * 60 * 60;
constexpr int64_t kLastFrame = std::numeric_limits<int32_t>::max();

double BoundedSeconds(double seconds) {
  // NaN and infinities become 0; other values are clamped to 0 through 24 hours.
  return std::isfinite(seconds) ? std::clamp(seconds, 0.0, kMaxVoiceSeconds) : 0;
}

int64_t FramesUp(double seconds, double frameSeconds) { return FramesCeil(BoundedSeconds(seconds), frameSeconds); }

// The frame after the cursor, found from the cursor time as the editor gives it.
int64_t PositionAfterCursor(double frameSeconds) {
  const double frame = GetCursorTime() / frameSeconds;
  // A zero frame time gives a non-finite quotient, and the position then falls back to frame 1.
  return std::isfinite(frame) ? static_cast<int64_t>(std::clamp(std::round(frame), 0.0, double(kLastFrame))) + 1 : 1;
}

}  // namespace

TSerifSendResult MakeSerifAlias(const std::string& projectFolder, const TSerifSceneMsgListEx& msgs,
                                const TSerifCharaList& charas, const TSerifConfigItem& config, bool toEditor) {
  TSerifSendResult result;
  if (toEditor && !InsideEditorFlag) return result;
  const double frameSeconds = GetFrameSeconds();
  // The creation frame is the cursor frame plus one, capped at the last int32 frame.
  const int32_t firstFrame = static_cast<int32_t>(std::min(int64_t{GetCursorFrame()} + 1, kLastFrame));
  int64_t position = PositionAfterCursor(frameSeconds);
  const int64_t startGap = FramesUp(config.SecStart, frameSeconds);
  const int64_t endGap = FramesUp(config.SecEnd, frameSeconds);

  TAliasManager& alias = AliasManager();
  alias.Clear();
  int32_t lowestLayer = -1;
  std::vector<TPlacement> placed;
  for (int i = 0; i < msgs.Count(); ++i) {
    TSerifSceneMsgItem* msg = msgs.GetMsgs(i);
    // A message whose speaker is not a keyword of the cast is skipped and leaves the position
    // unchanged.
    const int chara = charas.indexOfKeyword(msg->Chara);
    if (chara < 0) continue;
    const TSerifCharaItem* member = charas.GetCharas(chara);
    const double seconds = BoundedSeconds(msg->WaveLength);
    const int64_t length = FramesUp(seconds, frameSeconds);
    // With position 101, start gap 3, length 30 and end gap 6, the objects start at 104 and the
    // next message at 104 + 30 + 6 + 1 = 141.
    const int64_t start = position + startGap;
    // All later messages are dropped too, so every placed frame and the final position fit in
    // int32.
    if (start + length + endGap + 1 > kLastFrame) break;  // the timeline ends here

    TAliasManagerNormalAudio* audio = alias.Add<TAliasManagerNormalAudio>();
    audio->FileName = projectFolder + msg->FileNameWave;
    audio->Layer = member->LayerWave;
    audio->StartPos = 0;
    // The audio plays from 0 to the bounded voice length.
    audio->EndPos = seconds;
    audio->FrameStart = static_cast<int32_t>(start);
    audio->SetFrameLength(static_cast<int32_t>(length));
    audio->Group = 1;
    audio->Volume = member->Volume;
    audio->Pan = member->Pan;

    TAliasManagerScriptSerifInput* line = alias.Add<TAliasManagerScriptSerifInput>();
    line->Serif = msg->Voice;
    line->Layer = member->LayerSerif;
    line->FrameStart = static_cast<int32_t>(start);
    line->SetFrameLength(static_cast<int32_t>(length));
    line->Group = 1;

    placed.push_back({msg, member->LayerSerif, static_cast<int32_t>(start)});
    const int32_t lowest = std::min(member->LayerWave, member->LayerSerif);
    // -1 means no message has been placed yet; after that it holds the smallest of both layers
    // over all placed messages.
    lowestLayer = lowestLayer < 0 ? lowest : std::min(lowestLayer, lowest);
    position = start + length + endGap + 1;
  }

  try {
    if (toEditor) {
      const std::string text = alias.SaveToText();
      // The alias is created at the first frame on the lowest layer used, and any non-null handle
      // counts as created.
      result.Created = CreateObjectFromAlias(firstFrame, firstFrame, lowestLayer, text) != nullptr;
      // When no message was placed, a failed creation is not an error, and the cursor still moves
      // to the frame after the cursor.
      if (!result.Created && !placed.empty()) {
        result.Error = "エディタがオブジェクトを作成しませんでした。";
        return result;  // nothing placed: the cursor stays
      }
      SetCursorFrame(static_cast<int32_t>(std::min(position, kLastFrame)));
    } else {
      alias.SaveToAlias();
      result.AliasFile = alias.FileName;
    }
  } catch (const std::exception& e) {
    result.Error = e.what();
    return result;
  }
  for (const TPlacement& p : placed) {
    p.Msg->FrameStart = p.FrameStart;
    p.Msg->Layer = p.Layer;
    p.Msg->IsOutput = true;
  }
  return result;
}

std::string MakeSerifOutputAlias(int32_t layerView) {
  const double frameSeconds = GetFrameSeconds();
  TAliasManager& alias = AliasManager();
  alias.SetObjectName("");
  alias.Clear();
  TAliasManagerScriptSerifOutput* output = alias.Add<TAliasManagerScriptSerifOutput>();
  output->LayerView = layerView;
  output->FrameStart = 0;
  // The output object lasts 5 seconds, rounded to the nearest frame count.
  output->SetFrameLength(FramesNearest(5.0, frameSeconds));
  alias.SaveToAlias();
  return alias.FileName;
}

// The object is looked up by the Layer and FrameStart stamped when the message was placed.
bool SerifMsgObjectExists(const TSerifSceneMsgItem& msg) { return FindObject(msg.Layer, msg.FrameStart) != nullptr; }

bool SetSerifObjectText(int32_t layer, int32_t frame, const std::string& text) {
  const TObjectHandle object = FindObject(layer, frame);
  if (!object) return false;
  return SetObjectItemValue(object, kSerifEffect, kSerifItem, text);
}

std::string GetSerifObjectText(int32_t layer, int32_t frame) {
  const TObjectHandle object = FindObject(layer, frame);
  std::string value;
  // A missing object and a failed read both give an empty string.
  if (!object || !GetObjectItemValue(object, kSerifEffect, kSerifItem, value)) return {};
  return value;
}

}  // namespace p2
