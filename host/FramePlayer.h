#pragma once
// Plays frames of the timeline the way the editor evaluates them for the
// outside script effects and drawing filters: every object covering the
// frame, lowest layer first, its effects in order. A filter with a
// "参照レイヤー" item (the mouth filters) reads what the object on that layer
// stores for the frame, so that object is played before the filter runs,
// also when it lies on a later layer; no object is played twice per frame.
//
// What the editor's scripts see: the layer as shown to the user (timeline
// layer + 1), the frame counted from the object's start, and the frame rate
// as a whole number of frames per second. Effects handled out of the box:
//   "セリフ入力@Pelmora2_Script"  set_text(framerate, frame, layer, セリフ)
//   "服装設定@Pelmora2_Script"    set_dress(framerate, frame, layer, 服装)
//   "表情設定@Pelmora2_Script"    set_face(framerate, frame, layer, 表情)
//   "ソング入力@Pelmora2_Script"  set_song(framerate, frame, layer, ファイル, トラック)
//   "テキスト" whose text calls get_text: get_text(layer given in the text)
//   an effect named like an added filter: its items written (those it leaves
//     out at their defaults), the video callback run
// SetEffectHandler adds or replaces the handling of an effect name.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/FilterDriver.h"
#include "host/ScriptModuleDriver.h"
#include "host/Timeline.h"

namespace p2 {

class TFramePlayer {
 public:
  // What one effect did during a frame.
  struct TEvent {
    int32_t Layer = 0;  // as the scripts see it
    std::string Effect;
    std::string Call;  // e.g. set_text(30, 12, 3, "a")
    std::vector<TScriptValue> Results;
  };
  struct TPlayContext {
    int32_t Frame = 0;        // timeline frame
    int32_t ObjectFrame = 0;  // frame counted from the object's start
    int32_t ScriptLayer = 0;  // timeline layer + 1
    int32_t FramesPerSecond = 0;
  };
  using THandler =
      std::function<void(const TPlayContext&, const TTimelineObject&, const TTimelineEffect&, std::vector<TEvent>&)>;

  TFramePlayer(TTimeline& timeline, TScriptModuleDriver* module);

  void AddFilter(TFilterDriver* filter);
  void SetEffectHandler(const std::string& effect, THandler handler);

  std::vector<TEvent> PlayFrame(int32_t frame);

  // A script call through the module, recorded as an event.
  void CallScript(const TPlayContext& context, const std::string& effect, const std::string& function,
                  const std::vector<TScriptArg>& args, std::vector<TEvent>& events);

 private:
  // One frame being played.
  struct TFrameRun {
    int32_t Frame = 0;
    std::set<const TTimelineObject*> Played;
    std::vector<TEvent> Events;
  };

  void PlayObject(TFrameRun& run, const TTimelineObject& object);
  void PlayEffect(TFrameRun& run, const TPlayContext& context, const TTimelineObject& object,
                  const TTimelineEffect& effect);
  void PlayReferencedLayer(TFrameRun& run, const TTimelineEffect& effect);
  void RunFilter(TFilterDriver& filter, const TPlayContext& context, const TTimelineEffect& effect,
                 std::vector<TEvent>& events);

  TTimeline& FTimeline;
  TScriptModuleDriver* FModule;
  std::vector<TFilterDriver*> FFilters;
  std::map<std::string, THandler> FHandlers;
};

// "<?...local layer=3...get_text(layer)...?>" → 3; nullopt when the text
// does not show a line through get_text.
std::optional<int32_t> ScriptTextGetTextLayer(const std::string& text);

// One event as --play prints it: "frame F layer L: effect: call -> results".
std::string FormatPlayEvent(int64_t frame, const TFramePlayer::TEvent& event);

}  // namespace p2
