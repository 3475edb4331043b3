#pragma once
// The alias object kinds for audio, explorer sounds and pictures, video files,
// dialogue input and display, and song input; the escapes of script texts; and
// the alias files made for a dragged explorer sound or picture.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/AliasManager.h"

namespace p2 {

// Borrowed from the explorer and the music tool; only their fields are read.
class TExplorerFileSoundItem;
class TExplorerFilePicturelItem;
class TMusicLipSyncItem;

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

// An explorer sound with its volume, speed and fades.
class TAliasManagerObjectSound : public TAliasManagerObjectItem {
 public:
  const TExplorerFileSoundItem* Sound = nullptr;
  // Throws std::logic_error without a sound entry.
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
};

// An explorer picture with its placement.
class TAliasManagerObjectPicture : public TAliasManagerObjectItem {
 public:
  const TExplorerFilePicturelItem* Picture = nullptr;
  // Throws std::logic_error without a picture entry.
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

// Hands a song data file (and the lip-sync entry's track) to the script module.
class TAliasManagerScriptSong : public TAliasManagerObjectItem {
 public:
  std::string FileName;
  const TMusicLipSyncItem* LipSync = nullptr;
  void SaveSectionsToAlias(TAliasStringList& strings) const override;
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

// Builds the alias file of a dragged explorer sound (its length from the
// file, fade key frames from its settings) with the global writer; returns
// the file name.
std::string MakeSoundAlias(const TExplorerFileSoundItem& sound);
// The same for a picture shown for three seconds.
std::string CreatePictureAlias(const TExplorerFilePicturelItem& picture);

}  // namespace p2
