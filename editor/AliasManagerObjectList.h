#pragma once
// The alias object kinds for audio, video files, and dialogue input and
// display; the escapes of script texts; frame counts; and the single-object
// alias file made for one dragged entry. Kinds that read a tool's data live
// beside it (explorer/, music/, character/).

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/AliasManager.h"

namespace p2 {

// An audio file played from StartPos to EndPos (seconds).
class TAliasManagerNormalAudio : public TAliasManagerObjectItem {
 public:
  std::string FileName;
  double StartPos = 0;
  double EndPos = 0;
  double Volume = 100;
  double Pan = 0;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

// A video file (the lyric-caption documents).
class TAliasManagerObjectVideoFile : public TAliasManagerObjectItem {
 public:
  std::string FileName;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

// Hands a dialogue line to the script module through the editor's script.
class TAliasManagerScriptSerifInput : public TAliasManagerObjectItem {
 public:
  P2_PUBLISHED(TAliasManagerScriptSerifInput, TAliasManagerObjectItem)
  std::string Serif;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

// A text object that shows the line stored for layer LayerView.
class TAliasManagerScriptSerifOutput : public TAliasManagerObjectItem {
 public:
  P2_PUBLISHED(TAliasManagerScriptSerifOutput, TAliasManagerObjectItem)
  int32_t LayerView = 0;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
  // The one-line script of the text item.
  static std::string ScriptText(int32_t layerView);
};

// The section that plays the whole of a video file (also the start of a PSD character object).
void AddVideoFileSection(TAliasStringList& strings, const std::string& fileName);

// Backslash escapes of texts in script items: "\" -> "\\", '"' -> '\"', and
// every line break (CR LF, CR or LF) -> "\n".
std::string EscapeScriptText(std::string_view text);
// "\n" -> CR LF, '\"' -> '"', "\\" -> "\", each replaced everywhere in that order.
std::string UnescapeScriptText(std::string_view text);

// Frame counts from seconds, immune to floating-point noise (2.5 s at 30 fps
// is 75 frames, not 76). Halves of FramesNearest go to the even neighbour.
int32_t FramesCeil(double seconds, double frameSeconds);
int32_t FramesNearest(double seconds, double frameSeconds);

// The suffix of a play-position key value.
inline constexpr const char* kAliasPlayRange = ",再生範囲,0";

// Empties the global writer (no object name) and gives it one object of kind
// T, `frames` long at the start of the first layer.
template <class T>
T& OnlyAliasObject(int32_t frames) {
  TAliasManager& writer = AliasManager();
  writer.SetObjectName("");
  writer.Clear();
  T& object = *writer.Add<T>();
  object.Layer = 0;
  object.FrameStart = 0;
  object.SetFrameLength(frames);
  return object;
}
// Saves the global writer's objects to its alias file; returns the file name.
std::string SaveAliasFile();

}  // namespace p2
