/*
 * Plays one timeline frame by running the effects of every object covering it and recording each
 * script call or filter run as an event. Effect names are matched first against the added filters,
 * then against handlers registered by name; the constructor registers the script effects. A filter
 * effect first plays the object on the layer its 参照レイヤー item names, so that object's events come
 * before the filter's. A per-frame set of played objects keeps any object from running twice in
 * one frame.
 */
#include "host/FramePlayer.h"

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// The item's text, or the fallback when the effect has no such item.
std::string ItemOr(const TTimelineEffect& effect, const char* key, std::string fallback = {}) {
  const std::string* value = effect.FindItem(key);
  return value ? *value : fallback;
}

// Items like 表情 = "0,0,瞬間移動,0" carry their value first.
double LeadingNumber(const std::string& value) {
  const std::vector<std::string> parts = Split(value, ',');
  // "0,0,瞬間移動,0" gives 0.0; a first part that is not a number also gives 0.0.
  return parts.empty() ? 0.0 : StrToFloatDef(parts.front(), 0.0);
}

// The function name with the arguments joined by ", " inside parentheses, each as
// FormatScriptValue writes it.
std::string FormatCall(const std::string& function, const std::vector<TScriptArg>& args) {
  std::string call = function + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) call += ", ";
    call += std::visit([](const auto& v) { return FormatScriptValue(v); }, args[i]);
  }
  return call + ")";
}

// Script effects that hand one text item to a module function.
struct TTextScript {
  const char* effect;
  const char* function;
  const char* item;
};

const TTextScript kTextScripts[] = {
    {"セリフ入力@Pelmora2_Script", "set_text", "セリフ"},
    {"服装設定@Pelmora2_Script", "set_dress", "服装"},
    {"表情設定@Pelmora2_Script", "set_face", "表情"},
};

}  // namespace

std::optional<int32_t> ScriptTextGetTextLayer(const std::string& text) {
  // Only text that calls get_text and declares "local layer=" counts; the number is what follows
  // that declaration.
  if (text.find("get_text(") == std::string::npos) return std::nullopt;
  static constexpr std::string_view kLayer = "local layer=";
  const size_t at = text.find(kLayer);
  if (at == std::string::npos) return std::nullopt;
  size_t end = at + kLayer.size();
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '-')) ++end;
  const auto layer = ParseInt32(std::string_view(text).substr(at + kLayer.size(), end - at - kLayer.size()));
  return layer;
}

TFramePlayer::TFramePlayer(TTimeline& timeline, TScriptModuleDriver* module) : FTimeline(timeline), FModule(module) {
  // Each text script passes frame rate, frame within the object, script layer and the item's text,
  // with an empty string if the item is missing.
  for (const TTextScript& script : kTextScripts) {
    SetEffectHandler(script.effect, [this, script](const TPlayContext& c, const TTimelineObject&,
                                                   const TTimelineEffect& effect, std::vector<TEvent>& events) {
      CallScript(c, script.effect, script.function,
                 {c.FramesPerSecond, c.ObjectFrame, c.ScriptLayer, ItemOr(effect, script.item)}, events);
    });
  }
  // The track argument is an integer when the effect has a トラック item and nil when it does not.
  SetEffectHandler("ソング入力@Pelmora2_Script", [this](const TPlayContext& c, const TTimelineObject&,
                                                        const TTimelineEffect& effect, std::vector<TEvent>& events) {
    const std::string* track = effect.FindItem("トラック");
    CallScript(c, effect.Name, "set_song",
               {c.FramesPerSecond, c.ObjectFrame, c.ScriptLayer, ItemOr(effect, "ファイル"),
                track ? TScriptArg(StrToIntDef(*track, 0)) : TScriptArg(TScriptNil{})},
               events);
  });
  SetEffectHandler("テキスト", [this](const TPlayContext& c, const TTimelineObject&, const TTimelineEffect& effect,
                                      std::vector<TEvent>& events) {
    const std::optional<int32_t> layer = ScriptTextGetTextLayer(ItemOr(effect, "テキスト"));
    // Only a text that names a layer produces a get_text call; any other text effect adds no
    // event.
    if (layer) CallScript(c, effect.Name, "get_text", {*layer}, events);
  });
}

void TFramePlayer::AddFilter(TFilterDriver* filter) {
  // Null is ignored. The pointer is stored, so the filter must outlive the player.
  if (filter != nullptr) FFilters.push_back(filter);
}

void TFramePlayer::SetEffectHandler(const std::string& effect, THandler handler) {
  // A later handler for the same effect name replaces the earlier one.
  FHandlers[effect] = std::move(handler);
}

std::vector<TFramePlayer::TEvent> TFramePlayer::PlayFrame(int32_t frame) {
  TFrameRun run;
  run.Frame = frame;
  for (const TTimelineObject* object : FTimeline.ObjectsAt(frame)) PlayObject(run, *object);
  return std::move(run.Events);
}

void TFramePlayer::PlayObject(TFrameRun& run, const TTimelineObject& object) {
  // An object already played this frame, e.g. one both covering the frame and named by a 参照レイヤー,
  // runs only once. This also ends reference loops.
  if (!run.Played.insert(&object).second) return;
  TPlayContext context;
  context.Frame = run.Frame;
  // The frame counted from the object's start: frame 40 of an object starting at 30 gives 10.
  context.ObjectFrame = run.Frame - object.FrameStart;
  // Script layers count from 1, so timeline layer 0 is script layer 1.
  context.ScriptLayer = object.Layer + 1;
  context.FramesPerSecond = FTimeline.FramesPerSecond();
  for (const TTimelineEffect& effect : object.Effects) PlayEffect(run, context, object, effect);
}

void TFramePlayer::PlayEffect(TFrameRun& run, const TPlayContext& context, const TTimelineObject& object,
                              const TTimelineEffect& effect) {
  // A filter whose name matches takes precedence over any handler of the same name; only the first
  // matching filter runs.
  for (TFilterDriver* filter : FFilters) {
    if (filter->Name() == effect.Name) {
      PlayReferencedLayer(run, effect);
      RunFilter(*filter, context, effect, run.Events);
      return;
    }
  }
  const auto handler = FHandlers.find(effect.Name);
  if (handler != FHandlers.end()) handler->second(context, object, effect, run.Events);
}

void TFramePlayer::PlayReferencedLayer(TFrameRun& run, const TTimelineEffect& effect) {
  const std::string* item = effect.FindItem("参照レイヤー");
  if (item == nullptr) return;
  const double scriptLayer = LeadingNumber(*item);
  // Accepts script layers 1 to 1000000; the negated test also rejects NaN.
  if (!(scriptLayer >= 1 && scriptLayer <= 1000000)) return;
  // Script layer 3 looks up timeline layer 2 at the current frame; a fraction such as 2.7 is
  // truncated to 2, giving timeline layer 1.
  const TTimelineObject* source = FTimeline.Find(static_cast<int32_t>(scriptLayer) - 1, run.Frame);
  if (source != nullptr) PlayObject(run, *source);
}

void TFramePlayer::CallScript(const TPlayContext& context, const std::string& effect, const std::string& function,
                              const std::vector<TScriptArg>& args, std::vector<TEvent>& events) {
  // Without a loaded module, script effects record no event.
  if (FModule == nullptr || !FModule->IsLoaded()) return;
  TEvent event;
  event.Layer = context.ScriptLayer;
  event.Effect = effect;
  event.Call = FormatCall(function, args);
  // A call to a function the module lacks still records an event, with no results and a note
  // appended to the call text.
  if (auto results = FModule->Call(function, args))
    event.Results = std::move(*results);
  else
    event.Call += " (その関数はありません)";
  events.push_back(std::move(event));
}

void TFramePlayer::RunFilter(TFilterDriver& filter, const TPlayContext& context, const TTimelineEffect& effect,
                             std::vector<TEvent>& events) {
  // Each effect is an instance of its own: what its alias leaves out is the default.
  filter.ResetItemValues();
  // Each item's leading number goes to the filter item of the same key. Keys the filter does not
  // have are ignored, since SetItemValue then returns false.
  for (const TAliasItem& item : effect.Items) filter.SetItemValue(item.Key, LeadingNumber(item.Value));
  TEvent event;
  event.Layer = context.ScriptLayer;
  event.Effect = effect.Name;
  event.Call = "filter(" + std::to_string(context.Frame) + ")";
  // The callback's boolean answer is the event's only result.
  event.Results.emplace_back(filter.ProcessVideo(context.Frame, context.ScriptLayer));
  events.push_back(std::move(event));
}

std::string FormatPlayEvent(int64_t frame, const TFramePlayer::TEvent& event) {
  std::string line = "フレーム " + std::to_string(frame) + " レイヤー " + std::to_string(event.Layer) + ": " +
                     event.Effect + ": " + event.Call;
  // Results follow " -> " and are separated by ", "; with no results the line ends at the call.
  for (size_t i = 0; i < event.Results.size(); ++i) line += (i ? ", " : " -> ") + FormatScriptValue(event.Results[i]);
  return line;
}

}  // namespace p2
